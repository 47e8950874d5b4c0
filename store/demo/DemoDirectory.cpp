#include "store/demo/DemoDirectory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <set>

#include "platform/FatalError.h"
#include "store/changes/NewStateFile.h"
#include "store/demo/DemoRecords.h"
#include "store/files/FullIo.h"
#include "store/files/OpenFile.h"
#include "store/records/StateTable.h"

namespace vocatrek {

namespace {

using demo::StateSample;

// What one demo state holds.
struct DemoState {
    StateSample sample;
    int records;
    int deleted;        // Status "Y": dropped by the next compaction
    int locked;         // Status "D": refused by edit and delete
    bool emptyAddress;  // one shop without a street address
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

// The demo's one seed: the same shops on every machine and every run.
constexpr std::uint32_t kDemoSeed = 1990;

// Distinct names, a few records marked, then in the order compaction
// leaves a file (whole records, byte by byte).
std::string StateBytes(const DemoState& state, std::mt19937& random) {
    std::vector<JobShopRecord> shops;
    std::set<std::string> names;
    while (static_cast<int>(shops.size()) < state.records) {
        JobShopRecord r = demo::InventShop(random, state.sample);
        if (names.insert(r[Field::Name]).second) shops.push_back(r);
    }
    std::size_t next = 0;
    for (int i = 0; i < state.deleted; ++i) shops[next++][Field::Status] = "Y";
    for (int i = 0; i < state.locked; ++i) shops[next++][Field::Status] = "D";
    if (state.emptyAddress) shops[next++][Field::Address] = "";
    std::vector<RecordBytes> records;
    for (const JobShopRecord& r : shops) records.push_back(PackRecord(r));
    std::sort(records.begin(), records.end(), [](const RecordBytes& a, const RecordBytes& b) {
        return std::memcmp(a.data(), b.data(), a.size()) < 0;
    });
    std::string bytes;
    for (const RecordBytes& r : records) bytes.append(r.begin(), r.end());
    return bytes;
}

// The shops a state file's bytes hold: its records but those marked
// deleted.
std::int64_t ShopsIn(const std::string& bytes) {
    std::int64_t shops = 0;
    for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
        RecordBytes record;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kRecordBytes, record.begin());
        shops += MarkedDeleted(record) ? 0 : 1;
    }
    return shops;
}

// What stands under a state file's name: nothing, the demo's own file
// whole, or anything else.
enum class Standing { Missing, DemosOwn, Other };

Standing StandingOf(FileIo& io, const std::string& name, const std::string* demoBytes) {
    FileStatus status;
    if (io.LinkStatus(name, status) != 0) {
        if (errno == ENOENT) return Standing::Missing;
        throw FatalError{"read", name, errno, {}};
    }
    if (demoBytes == nullptr || !S_ISREG(status.mode) || status.size != static_cast<off_t>(demoBytes->size()))
        return Standing::Other;
    OpenFile file(io, name);
    file.Open(O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::string bytes(demoBytes->size() + 1, '\0');
    bytes.resize(ReadFully(io, file.fd(), name, bytes.data(), bytes.size(), 0));
    file.Close();
    return bytes == *demoBytes ? Standing::DemosOwn : Standing::Other;
}

// A demo file whole and durable under its work name.
void WriteWorkFile(FileIo& io, const DemoStateFile& state, const std::string& work, WorkFilesMade& made) {
    RemoveLeftover(io, work);
    OpenFile file(io, work);
    file.Open(O_WRONLY | kNewWorkFile, 0644);
    made.doneFiles.push_back(work);
    WriteAll(io, file.fd(), work, state.bytes.data(), state.bytes.size(), 0);
    file.Sync();
    file.Close();
}

}  // namespace

std::vector<DemoStateFile> DemoStateFiles() {
    std::mt19937 random(kDemoSeed);
    std::vector<DemoStateFile> files;
    for (const DemoState& state : kDemoStates)
        files.push_back({std::string(state.sample.code) + ".DAT", StateBytes(state, random)});
    return files;
}

DemoFilled FillWithDemo(FileIo& io, LockWaiter* waiter) {
    const std::vector<DemoStateFile> demo = DemoStateFiles();
    std::vector<std::string> names;
    for (const DemoStateFile& file : demo) names.push_back(file.name);
    DemoFilled filled;
    StateFileLock lock(io);
    if (lock.Take(names, waiter) == LockOutcome::GaveUp) {
        filled.outcome = DemoOutcome::GaveUp;
        return filled;
    }

    // What the directory holds, looked at under the lock.
    std::vector<const DemoStateFile*> missing;
    bool foreign = false;
    for (const StateRow& row : kStateTable) {
        const std::string name(row.file);
        const auto ours = std::find_if(demo.begin(), demo.end(), [&](const DemoStateFile& f) { return f.name == name; });
        const Standing standing = StandingOf(io, name, ours == demo.end() ? nullptr : &ours->bytes);
        if (standing == Standing::Missing) {
            if (ours != demo.end()) missing.push_back(&*ours);
            continue;
        }
        filled.present.push_back(name);
        foreign = foreign || standing == Standing::Other;
    }
    if (foreign || missing.empty()) {
        lock.Release();
        filled.outcome = DemoOutcome::Refused;
        return filled;
    }
    filled.present.clear();

    WorkFilesMade made;
    try {
        for (const DemoStateFile* file : missing) WriteWorkFile(io, *file, ImportWorkFile(file->name), made);
        for (const DemoStateFile* file : missing) {
            const std::string work = ImportWorkFile(file->name);
            if (io.Rename(work, file->name) != 0) throw FatalError{"rename", work + " to " + file->name, errno, {}};
            made.doneFiles.erase(std::find(made.doneFiles.begin(), made.doneFiles.end(), work));
            filled.written.push_back(file->name);
            filled.shops += ShopsIn(file->bytes);
        }
        lock.SyncDirectoryOf(0);
        lock.Release();
    } catch (const FatalError&) {
        RemoveWorkFilesQuietly(io, made);
        throw;
    }
    return filled;
}

}  // namespace vocatrek
