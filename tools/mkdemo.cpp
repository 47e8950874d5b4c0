// mkdemo: writes the demo directory of invented job shops, or one large
// state file for benchmarks.
//
//   mkdemo <dir>                         the demo's state files in <dir>
//   mkdemo --large <count> <file> [seed] <count> (0..32767) random shops,
//                                         in no order, a few marked deleted

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "store/records/StateFile.h"
#include "tools/DemoRecords.h"

namespace {

using vocatrek::Field;
using vocatrek::JobShopRecord;
using vocatrek::demo::StateSample;

// What one demo state holds; every state not listed has no file, so the
// demo also shows a state being created empty on first use.
struct DemoState {
    StateSample sample;
    int records;
    int deleted;       // Status "Y": dropped by the next compaction
    int locked;        // Status "D": refused by edit and delete
    bool emptyAddress; // one shop without a street address
};

const DemoState kDemoStates[] = {
    {{"CA", {"SAN JOSE", "FRESNO", "OAKLAND"}, "951", "408"}, 140, 4, 3, false},
    {{"TX", {"HOUSTON", "AUSTIN", "EL PASO"}, "770", "713"}, 60, 3, 2, false},
    {{"MA", {"WORCESTER", "LOWELL", "BOSTON"}, "016", "508"}, 35, 1, 1, true},
    {{"IL", {"PEORIA", "ROCKFORD", "CHICAGO"}, "616", "309"}, 24, 0, 1, false},
    {{"WA", {"SPOKANE", "TACOMA", "EVERETT"}, "992", "509"}, 12, 1, 0, false},
    {{"OH", {"DAYTON", "AKRON", "TOLEDO"}, "454", "937"}, 8, 1, 0, false},
    {{"CO", {"PUEBLO", "BOULDER", "GREELEY"}, "810", "719"}, 5, 0, 0, false},
    {{"VT", {"BURLINGTON", "", ""}, "054", "802"}, 1, 0, 0, false},
};

std::string Bytes(const JobShopRecord& r) {
    vocatrek::RecordBytes b = vocatrek::PackRecord(r);
    return std::string(b.begin(), b.end());
}

bool WriteFile(const std::string& path, const std::vector<std::string>& records) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& r : records) out.write(r.data(), static_cast<std::streamsize>(r.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "mkdemo: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Distinct names, a few records marked, then in the order compaction
// leaves a file (whole records, byte by byte).
std::vector<std::string> DemoRecords(const DemoState& state, std::mt19937& random) {
    std::vector<JobShopRecord> shops;
    std::set<std::string> names;
    while (static_cast<int>(shops.size()) < state.records) {
        JobShopRecord r = vocatrek::demo::InventShop(random, state.sample);
        if (names.insert(r[Field::Name]).second) shops.push_back(r);
    }
    int next = 0;
    for (int i = 0; i < state.deleted; ++i) shops[static_cast<std::size_t>(next++)][Field::Status] = "Y";
    for (int i = 0; i < state.locked; ++i) shops[static_cast<std::size_t>(next++)][Field::Status] = "D";
    if (state.emptyAddress) shops[static_cast<std::size_t>(next++)][Field::Address] = "";
    std::vector<std::string> bytes;
    for (const JobShopRecord& r : shops) bytes.push_back(Bytes(r));
    std::sort(bytes.begin(), bytes.end(), [](const std::string& a, const std::string& b) {
        return std::memcmp(a.data(), b.data(), a.size()) < 0;
    });
    return bytes;
}

int WriteDemo(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "mkdemo: cannot make %s: %s\n", dir.c_str(), std::strerror(errno));
        return 1;
    }
    std::mt19937 random(1990);
    for (const DemoState& state : kDemoStates) {
        const std::string path = dir + "/" + std::string(state.sample.code) + ".DAT";
        if (!WriteFile(path, DemoRecords(state, random))) return 1;
    }
    return 0;
}

int WriteLarge(long count, const std::string& path, unsigned seed) {
    if (count < 0 || count > vocatrek::kMaxRecords) {
        std::fprintf(stderr, "mkdemo: a state file holds 0 to %d records\n", vocatrek::kMaxRecords);
        return 2;
    }
    const StateSample sample{"TX", {"HOUSTON", "AUSTIN", "EL PASO"}, "770", "713"};
    std::mt19937 random(seed);
    std::vector<std::string> records;
    records.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        JobShopRecord r = vocatrek::demo::InventShop(random, sample);
        if (vocatrek::demo::Draw(random, 50) == 0) r[Field::Status] = "Y";
        records.push_back(Bytes(r));
    }
    return WriteFile(path, records) ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr, "usage: mkdemo <dir>\n       mkdemo --large <count> <file> [seed]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1][0] != '-') return WriteDemo(argv[1]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--large") == 0) {
        char* end = nullptr;
        long count = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0') return Usage();
        unsigned seed = argc == 5 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 1u;
        return WriteLarge(count, argv[3], seed);
    }
    return Usage();
}
