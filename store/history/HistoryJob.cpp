#include "store/history/HistoryJob.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/files/OpenFile.h"
#include "store/history/HistoryFile.h"
#include "store/records/StateFile.h"

namespace vocatrek {

namespace {

constexpr std::string_view kFirstLine = "Vocatrek history job 1";
constexpr std::string_view kEndLine = "end";
constexpr int kNeverBlock = O_NONBLOCK | O_NOCTTY;
// A job is a few lines per shop; a file far larger is none of ours.
constexpr off_t kLargestJob = off_t{64} << 20;

// "x" and two hexadecimal digits a byte: never empty, never a blank.
std::string Hex(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "x";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

std::optional<std::string> FromHex(std::string_view text) {
    if (text.empty() || text.front() != 'x' || text.size() % 2 != 1) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 1; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (error != std::errc() || end != text.data() + i + 2) return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

template <typename Number>
std::optional<Number> NumberOf(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::optional<RecordBytes> RecordFromHex(std::string_view text) {
    const auto bytes = FromHex(text);
    if (!bytes || bytes->size() != kRecordBytes) return std::nullopt;
    RecordBytes record{};
    std::copy(bytes->begin(), bytes->end(), record.begin());
    return record;
}

std::string_view View(const RecordBytes& record) { return {record.data(), record.size()}; }

std::optional<JobRecord> ParseRecordLine(const std::vector<std::string_view>& w) {
    if (w.size() != 5) return std::nullopt;
    const auto at = NumberOf<std::int16_t>(w[2]);
    const auto before = RecordFromHex(w[3]), after = RecordFromHex(w[4]);
    if (w[1].empty() || !at || !before || !after) return std::nullopt;
    return JobRecord{std::string(w[1]), *at, *before, *after};
}

std::optional<IdChange> ParseIdLine(const std::vector<std::string_view>& w) {
    if (w.size() != 3) return std::nullopt;
    const auto from = FromHex(w[1]), to = FromHex(w[2]);
    if (!from || !to) return std::nullopt;
    return IdChange{*from, *to};
}

// The record of a job at its place or wherever its bytes `from` are now,
// given the bytes `to`; nothing when it holds them already or is gone.
void PutRecord(FileIo& io, const JobRecord& change, const RecordBytes& from, const RecordBytes& to) {
    StateFileChannel channel;
    OpenStateFile(io, channel, change.stateFile);
    ChannelGuard guard(io, channel);
    RecordBytes now{};
    const bool done = ReadRecordBytes(io, channel, change.at, now) && now == to;
    if (!done) {
        if (const auto at = LocateRecordBytes(io, channel, change.at, from))
            WriteRecord(io, channel, *at, UnpackRecord(to));
    }
    CloseStateFile(io, channel);
}

// The job file as it stands: none when there is none; a job, or an
// empty optional inside when it is cut off (never finished being written).
std::optional<std::optional<HistoryJob>> ReadJob(FileIo& io) {
    OpenFile file(io, kHistoryJobFile);
    if (!file.OpenIfPresent(O_RDONLY | O_NOFOLLOW | kNeverBlock)) return std::nullopt;
    FileStatus status;
    if (io.Status(file.fd(), status) != 0) throw FatalError{"read", kHistoryJobFile, errno, {}};
    if (!S_ISREG(status.mode) || status.size > kLargestJob)
        throw FatalError{"read", kHistoryJobFile, 0, "it is not a job of Vocatrek's"};
    std::string text(static_cast<std::size_t>(status.size), '\0');
    text.resize(ReadFully(io, file.fd(), kHistoryJobFile, text.data(), text.size(), 0));
    file.Close();
    return std::optional<std::optional<HistoryJob>>(ParseJobText(text));
}

void RemoveJob(FileIo& io, StateFileLock& lock) {
    if (io.Unlink(kHistoryJobFile) != 0 && errno != ENOENT) throw FatalError{"remove", kHistoryJobFile, errno, {}};
    lock.SyncDataDirectory();
}

// The job's state files not among names, in the job's order.
std::vector<std::string> OtherFiles(const HistoryJob& job, const std::vector<std::string>& names) {
    std::vector<std::string> other;
    for (const JobRecord& r : job.records)
        if (std::find(names.begin(), names.end(), r.stateFile) == names.end() &&
            std::find(other.begin(), other.end(), r.stateFile) == other.end())
            other.push_back(r.stateFile);
    return other;
}

}  // namespace

std::string JobText(const HistoryJob& job) {
    std::string text = std::string(kFirstLine) + "\n";
    if (job.kind == HistoryJob::Kind::Contacts) {
        text += "contacts " + std::to_string(job.historySize) + "\n";
    } else {
        text += "newkey " + std::to_string(job.device) + " " + std::to_string(job.inode) + "\n";
        for (const IdChange& k : job.ids) text += "id " + Hex(k.from) + " " + Hex(k.to) + "\n";
    }
    for (const JobRecord& r : job.records)
        text += "record " + r.stateFile + " " + std::to_string(r.at) + " " + Hex(View(r.before)) + " " +
                Hex(View(r.after)) + "\n";
    return text + std::string(kEndLine) + "\n";
}

std::optional<HistoryJob> ParseJobText(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;  // cut off
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 3 || lines.front() != kFirstLine || lines.back() != kEndLine) return std::nullopt;
    HistoryJob job;
    const std::vector<std::string_view> head = Words(lines[1]);
    if (head.size() == 2 && head[0] == "contacts") {
        const auto size = NumberOf<off_t>(head[1]);
        if (!size) return std::nullopt;
        job.historySize = *size;
    } else if (head.size() == 3 && head[0] == "newkey") {
        const auto device = NumberOf<dev_t>(head[1]);
        const auto inode = NumberOf<ino_t>(head[2]);
        if (!device || !inode) return std::nullopt;
        job.kind = HistoryJob::Kind::NewKey;
        job.device = *device;
        job.inode = *inode;
    } else {
        return std::nullopt;
    }
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        const std::vector<std::string_view> w = Words(lines[i]);
        if (w[0] == "record") {
            const auto record = ParseRecordLine(w);
            if (!record) return std::nullopt;
            job.records.push_back(*record);
        } else if (w[0] == "id" && job.kind == HistoryJob::Kind::NewKey) {
            const auto id = ParseIdLine(w);
            if (!id) return std::nullopt;
            job.ids.push_back(*id);
        } else {
            return std::nullopt;
        }
    }
    return job;
}

void StartJob(FileIo& io, StateFileLock& lock, const HistoryJob& job) {
    const std::string text = JobText(job);
    OpenFile file(io, kHistoryJobFile);
    bool made = false;
    try {
        file.Open(O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kNeverBlock, 0600);
        made = true;
        WriteAll(io, file.fd(), kHistoryJobFile, text.data(), text.size(), 0);
        file.Sync();
        file.Close();
        lock.SyncDataDirectory();
    } catch (const FatalError&) {
        // Nothing has been changed yet: the job goes with the failure.
        if (made) io.Unlink(kHistoryJobFile);
        throw;
    }
}

void EndJob(FileIo& io, StateFileLock& lock) { RemoveJob(io, lock); }

std::string HistoryWithNewIds(std::string_view bytes, const std::vector<IdChange>& ids, int& lines) {
    std::string rewritten;
    rewritten.reserve(bytes.size());
    lines = 0;
    ForEachHistoryLine(bytes, [&](std::string_view line, const Contact* contact) {
        const auto id = contact == nullptr || contact->shopId.empty()
                            ? ids.end()
                            : std::find_if(ids.begin(), ids.end(),
                                           [&](const IdChange& k) { return k.from == contact->shopId; });
        if (id == ids.end()) {
            rewritten += line;
            return;
        }
        Contact moved = *contact;
        moved.shopId = id->to;
        rewritten += HistoryLine(moved);
        ++lines;
    });
    return rewritten;
}

void SaveJobRecords(FileIo& io, const HistoryJob& job) {
    for (const JobRecord& r : job.records) PutRecord(io, r, r.before, r.after);
}

void RestoreJobRecords(FileIo& io, const HistoryJob& job) {
    for (const JobRecord& r : job.records) PutRecord(io, r, r.after, r.before);
}

bool HistoryIsJobFile(FileIo& io, const HistoryJob& job) {
    FileStatus status;
    OpenFile file(io, kHistoryFile);
    if (!file.OpenIfPresent(O_RDONLY | kNeverBlock)) return false;
    if (io.Status(file.fd(), status) != 0) throw FatalError{"read", kHistoryFile, errno, {}};
    file.Close();
    return status.device == job.device && status.inode == job.inode;
}

void CompleteNewKeyJob(FileIo& io, StateFileLock& lock, std::size_t historyIndex, const HistoryJob& job) {
    SaveJobRecords(io, job);
    const HeldHistory held = ReadHeldHistory(io);
    if (!held.present || held.status.device != job.device || held.status.inode != job.inode) return;
    if (!ParseContactHistory(held.bytes).ours) return;
    int lines = 0;
    const std::string rewritten = HistoryWithNewIds(held.bytes, job.ids, lines);
    if (lines > 0) ReplaceHistory(io, lock, historyIndex, held.status, rewritten);
}

void UndoContactsJob(FileIo& io, const HistoryJob& job) {
    RestoreJobRecords(io, job);
    CutHistoryBack(io, job.historySize);
}

LockOutcome TakeHistoryLocks(StateFileLock& lock, FileIo& io, const std::vector<std::string>& stateFiles,
                             LockWaiter* waiter) {
    std::vector<std::string> names = {kHistoryFile};
    for (const std::string& f : stateFiles)
        if (std::find(names.begin(), names.end(), f) == names.end()) names.push_back(f);
    for (;;) {
        if (lock.Take(names, waiter) == LockOutcome::GaveUp) return LockOutcome::GaveUp;
        const auto found = ReadJob(io);
        if (!found) {
            BringHistoryUpToDate(io, lock, 0);
            return LockOutcome::Held;
        }
        if (!*found) {
            RemoveJob(io, lock);
            BringHistoryUpToDate(io, lock, 0);
            return LockOutcome::Held;
        }
        const HistoryJob& job = **found;
        const std::vector<std::string> other = OtherFiles(job, names);
        if (!other.empty()) {
            // Its state files' locks too, then it is looked at again.
            lock.Release();
            names.insert(names.end(), other.begin(), other.end());
            continue;
        }
        if (job.kind == HistoryJob::Kind::NewKey)
            CompleteNewKeyJob(io, lock, 0, job);
        else
            UndoContactsJob(io, job);
        RemoveJob(io, lock);
        BringHistoryUpToDate(io, lock, 0);
        return LockOutcome::Held;
    }
}

LockOutcome FinishUnfinishedChange(FileIo& io, LockWaiter* waiter) {
    FileStatus status;
    if (io.LinkStatus(kHistoryJobFile, status) != 0) {
        // Nothing to finish that cannot be seen: a directory this user may
        // not search is told by whatever first needs it.
        if (errno == ENOENT || errno == EACCES) return LockOutcome::Held;
        throw FatalError{"open", kHistoryJobFile, errno, {}};
    }
    StateFileLock lock(io);
    if (TakeHistoryLocks(lock, io, {}, waiter) == LockOutcome::GaveUp) return LockOutcome::GaveUp;
    lock.Release();
    return LockOutcome::Held;
}

}  // namespace vocatrek
