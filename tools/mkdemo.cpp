// mkdemo: writes the demo directory of invented job shops, or one large
// state file for benchmarks.
//
//   mkdemo <dir>                         the demo's state files in <dir>
//   mkdemo --large <count> <file> [seed] <count> (0..32767) random shops,
//                                         in no order, a few marked deleted

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "store/demo/DemoDirectory.h"
#include "store/demo/DemoRecords.h"
#include "store/records/StateFile.h"

namespace {

using vocatrek::Field;
using vocatrek::JobShopRecord;
using vocatrek::demo::StateSample;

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

// The very files `vocatrek demo` writes (store/demo/DemoDirectory.h).
int WriteDemo(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "mkdemo: cannot make %s: %s\n", dir.c_str(), std::strerror(errno));
        return 1;
    }
    for (const vocatrek::DemoStateFile& state : vocatrek::DemoStateFiles())
        if (!WriteFile(dir + "/" + state.name, {state.bytes})) return 1;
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
