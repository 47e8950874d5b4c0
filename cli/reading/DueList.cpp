#include "cli/reading/DueList.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "store/files/TemporaryFile.h"
#include "cli/text/TerminalLines.h"
#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/files/PageAlignedArray.h"
#include "store/records/StateTable.h"

namespace vocatrek::cli {

namespace {

// Two-digit years are 1969 to 2068: every real date is one of these days.
const long kFirstDay = DaysFromEpoch({.year = 1969, .month = 1, .day = 1});
const long kLastDay = DaysFromEpoch({.year = 2068, .month = 12, .day = 31});
// Day slots: 0 for "not a date", then one a day from kFirstDay.
const std::size_t kDaySlots = static_cast<std::size_t>(kLastDay - kFirstDay) + 2;

// A run is written a quarter of a megabyte at a time, each piece at an
// offset of the file that is a multiple of its size (every run begins at
// one): the system keeps pieces so placed in large pages of its cache,
// which it fills, reads and frees at close much faster than small ones
// (with writes of 48 kilobytes at any offset, the temporary files cost
// half as much again).
constexpr std::size_t kRunWriteBytes = std::size_t{1} << 18;
// Read back at a time from each run: 48 kilobytes, less when the runs are
// many, so that all of them together are read back through at most two
// megabytes.
constexpr std::size_t kRunBufferBytes = 49152;
constexpr std::size_t kReadBackBytes = std::size_t{2} << 20;

// YYYY-MM-DD.
constexpr std::size_t kDateBytes = 10;

// Before a sorted block's lines: the bytes and the number of the lines
// kept.
struct SortedHead {
    std::uint32_t keptBytes = 0;
    std::uint32_t keptLines = 0;
};

// Before each line, sorted or kept: its day slot and its length, two
// bytes each.
struct LineHead {
    std::uint16_t day = 0;
    std::uint16_t bytes = 0;
};
constexpr std::size_t kHeadBytes = sizeof(LineHead);
static_assert(kHeadBytes == 4);
LineHead HeadAt(const char* at) {
    LineHead head;
    std::memcpy(&head, at, sizeof head);
    return head;
}

// Before each day's lines in a run: the day slot and the bytes of its
// lines, which follow as they are written out.
struct DayHead {
    std::uint32_t day = 0;
    std::uint32_t bytes = 0;
};
constexpr std::size_t kDayHeadBytes = sizeof(DayHead);
static_assert(kDayHeadBytes == 8 && kDayHeadBytes + DueList::kMaxLineBytes <= kRunBufferBytes);
static_assert(kDayHeadBytes >= kHeadBytes);
DayHead DayHeadAt(const char* at) {
    DayHead head;
    std::memcpy(&head, at, sizeof head);
    return head;
}

const std::string kSpoolName = "a temporary file of the due list";

// Where the lines of a run are read into: a boundary the system's copy is
// fast to (store/files/PageAlignedArray.h).
constexpr std::size_t kReadAlignment = 64;

}  // namespace

DueList::DueList(FileIo& io, const CalendarDate& today, int days, OutputBuffer& out, Spilling spilling,
                 std::size_t memoryShops, const LastContacts* contacts)
    : io_(io), rule_(today, days, contacts), out_(out), memoryShops_(std::max<std::size_t>(memoryShops, 1)),
      memoryBytes_(std::min(kMemoryBytes / kMemoryParts, memoryShops_ * (kHeadBytes + kMaxLineBytes))) {
    // Every day's text, from 1969-01-01 on, a day after the other.
    dates_.resize(kDaySlots);
    CalendarDate date{.year = 1969, .month = 1, .day = 1};
    for (std::size_t slot = 1; slot < kDaySlots; ++slot) {
        char* at = dates_[slot].data();
        at = WriteDigits(at, static_cast<unsigned>(date.year), 4);
        *at++ = '-';
        at = WriteDigits(at, static_cast<unsigned>(date.month), 2);
        *at++ = '-';
        WriteDigits(at, static_cast<unsigned>(date.day), 2);
        ++date.day;
        if (!IsRealDate(date)) date = {.year = date.year + date.month / 12, .month = date.month % 12 + 1, .day = 1};
    }
    for (Memory& memory : memories_) {
        // Pages are the system's only once written.
        memory.text.reset(new char[memoryBytes_]);
    }
    if (spilling == Spilling::Beside) {
        try {
            spiller_ = std::thread([this] { SpillBeside(); });
        } catch (const std::system_error&) {
            // No thread to be had: the runs are written in turn.
        }
    }
}

DueList::~DueList() {
    if (spiller_.joinable()) {
        {
            const std::lock_guard lock(spillMutex_);
            stopSpilling_ = true;
        }
        spillHanded_.notify_one();
        spiller_.join();
    }
    for (Memory& memory : memories_)
        if (memory.spool >= 0) io_.Close(memory.spool);
}

void DueList::Take(int state, std::int32_t number, const RecordBytes& record) {
    char sorted[kSortedBytesPerRecord];
    TakeSorted(std::string_view(sorted, static_cast<std::size_t>(
                                            SortBlock(state, number, std::span(&record, 1), sorted) - sorted)));
}

// A sorted block: the bytes and the number of the shops kept (4 bytes
// each), those shops' lines each after its head, then the lines of the
// shops never sent.
// Those are written after room for every record's line and moved down
// once the block is done.
char* DueList::SortBlock(int state, std::int32_t first, std::span<const RecordBytes> records, char* out) const {
    const std::string_view code = kStateTable[static_cast<std::size_t>(state)].code();
    char* const keptStart = out + sizeof(SortedHead);
    std::uint32_t keptLines = 0;
    char* kept = keptStart;
    char* const neverStart = keptStart + records.size() * (kHeadBytes + kMaxLineBytes);
    char* never = neverStart;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const RecordBytes& record = records[r];
        const std::optional<FollowUp> due = rule_.Due(code, record);
        if (!due) continue;
        const bool neverSent = due->kind == FollowUp::Kind::NeverSent;
        char* const line = neverSent ? never : kept + kHeadBytes;
        char* at = WriteText(line, code);
        *at++ = '\t';
        at = WriteNumber(at, first + static_cast<std::int32_t>(r));
        *at++ = '\t';
        at = WriteTerminalField(at, record, Field::Name);
        *at++ = '\t';
        LineHead head;
        switch (due->kind) {
            case FollowUp::Kind::NeverSent:
                never = WriteText(at, "\tnever\n");
                continue;
            case FollowUp::Kind::NotADate: {
                head.day = 0;
                char sent[kLastSentBytes];
                at = WriteTerminalBytes(at, sent, LastSentBytes(record, sent));
                at = WriteText(at, "\tnot a date\n");
                break;
            }
            case FollowUp::Kind::Sent: {
                head.day = static_cast<std::uint16_t>(due->day - kFirstDay + 1);
                std::memcpy(at, dates_[head.day].data(), kDateBytes);
                at += kDateBytes;
                *at++ = '\t';
                at = WriteNumber(at, rule_.DaysAgo(*due));
                *at++ = '\n';
                break;
            }
        }
        head.bytes = static_cast<std::uint16_t>(at - line);
        std::memcpy(kept, &head, sizeof head);
        kept = at;
        ++keptLines;
    }
    const SortedHead sorted{.keptBytes = static_cast<std::uint32_t>(kept - keptStart), .keptLines = keptLines};
    std::memcpy(out, &sorted, sizeof sorted);
    std::memmove(kept, neverStart, static_cast<std::size_t>(never - neverStart));
    return kept + (never - neverStart);
}

void DueList::TakeSorted(std::string_view sorted) {
    SortedHead head;
    std::memcpy(&head, sorted.data(), sizeof head);
    sorted.remove_prefix(sizeof head);
    Keep(sorted.substr(0, head.keptBytes), head.keptLines);
    out_.Append(sorted.substr(head.keptBytes));
}

void DueList::Keep(std::string_view kept, std::uint32_t lines) {
    while (!kept.empty()) {
        Memory& memory = memories_[filling_];
        // As many lines as fit, copied at once: most often all of them.
        std::size_t bytes = kept.size();
        std::size_t taken = lines;
        if (memory.lines + lines > memoryShops_ || memoryBytes_ - memory.used < bytes) {
            bytes = taken = 0;
            while (bytes < kept.size() && memory.lines + taken < memoryShops_) {
                const std::size_t next = kHeadBytes + HeadAt(kept.data() + bytes).bytes;
                if (memoryBytes_ - memory.used < bytes + next) break;
                bytes += next;
                ++taken;
            }
        }
        std::memcpy(memory.text.get() + memory.used, kept.data(), bytes);
        memory.used += bytes;
        memory.lines += taken;
        kept_ += taken;
        kept.remove_prefix(bytes);
        lines -= static_cast<std::uint32_t>(taken);
        if (!kept.empty()) Spill();
    }
}

void DueList::Order(Memory& memory) {
    if (memory.perDay.empty()) memory.perDay.assign(kDaySlots, 0);
    const char* text = memory.text.get();
    // The lines lie one after the other, each after its head.
    auto eachLine = [&](auto visit) {
        for (std::size_t at = 0; at < memory.used; at += kHeadBytes + HeadAt(text + at).bytes)
            visit(static_cast<std::uint32_t>(at), HeadAt(text + at).day);
    };
    eachLine([&](std::uint32_t, std::uint16_t day) { ++memory.perDay[day]; });
    // The counts become where each day's shops begin, and then, as the
    // shops are placed, where the next one of that day goes.
    std::uint32_t place = 0;
    for (std::uint32_t& count : memory.perDay) {
        const std::uint32_t shops = count;
        count = place;
        place += shops;
    }
    memory.order.resize(memory.lines);
    eachLine([&](std::uint32_t at, std::uint16_t day) { memory.order[memory.perDay[day]++] = at; });
    std::fill(memory.perDay.begin(), memory.perDay.end(), 0);
}

std::uint64_t DueList::WriteRun(Memory& memory, std::uint64_t at, std::vector<char>& buffer) const {
    Order(memory);
    // The run in order, each day's lines after its head, through the
    // buffer: every piece but the last fills it whole, a line cut where it
    // ends, so that each begins on a multiple of its size.
    buffer.resize(kRunWriteBytes);
    std::size_t filled = 0;
    auto flush = [&] {
        WriteAll(io_, memory.spool, kSpoolName, buffer.data(), filled, static_cast<off_t>(at));
        at += filled;
        filled = 0;
    };
    auto put = [&](const char* bytes, std::size_t n) {
        while (n > 0) {
            const std::size_t piece = std::min(n, buffer.size() - filled);
            std::memcpy(buffer.data() + filled, bytes, piece);
            filled += piece;
            bytes += piece;
            n -= piece;
            if (filled == buffer.size()) flush();
        }
    };
    const char* const text = memory.text.get();
    const std::vector<std::uint32_t>& order = memory.order;
    for (std::size_t first = 0; first < order.size();) {
        // The day's lines are together in the order.
        DayHead head{.day = HeadAt(text + order[first]).day, .bytes = 0};
        std::size_t end = first;
        for (; end < order.size(); ++end) {
            const LineHead line = HeadAt(text + order[end]);
            if (line.day != head.day) break;
            head.bytes += line.bytes;
        }
        put(reinterpret_cast<const char*>(&head), sizeof head);
        for (; first < end; ++first) {
            const char* line = text + order[first];
            put(line + kHeadBytes, HeadAt(line).bytes);
        }
    }
    if (filled > 0) flush();
    memory.lines = 0;
    memory.used = 0;
    return at;
}

void DueList::Spill() {
    Memory& full = memories_[filling_];
    if (full.lines == 0) return;
    if (full.spool < 0) full.spool = OpenTemporaryFile(io_, kSpoolName);
    // The run's room in its file, before it is written: its lines and a
    // day head for each of them at most (it has as many as it has days),
    // the next run of the file after it on a multiple of a piece. The
    // room it does not take is a hole of the file, which holds nothing.
    const std::uint64_t at = full.spooled;
    const std::uint64_t room = full.used + full.lines * (kDayHeadBytes - kHeadBytes);
    full.spooled += (room + kRunWriteBytes - 1) / kRunWriteBytes * kRunWriteBytes;
    runs_.push_back({.spool = full.spool, .begin = at, .end = at});
    // The next part takes the next lines once its own run is written.
    filling_ = (filling_ + 1) % kMemoryParts;
    WaitForSpill(memories_[filling_]);
    if (spiller_.joinable()) {
        {
            const std::lock_guard lock(spillMutex_);
            full.spilling = true;
            full.run = runs_.size() - 1;
            full.runAt = at;
            toSpill_.push_back(&full);
        }
        spillHanded_.notify_one();
        return;
    }
    runs_.back().end = WriteRun(full, at, runBuffer_);
}

void DueList::WaitForSpill(Memory& memory) {
    if (!spiller_.joinable()) return;
    std::unique_lock lock(spillMutex_);
    spillDone_.wait(lock, [&] { return !memory.spilling; });
    if (memory.failure) std::rethrow_exception(std::exchange(memory.failure, nullptr));
    if (memory.run < runs_.size()) runs_[memory.run].end = memory.runEnd;
    memory.run = kNoRun;
}

void DueList::SpillBeside() {
    std::vector<char> buffer;
    std::unique_lock lock(spillMutex_);
    while (true) {
        spillHanded_.wait(lock, [this] { return stopSpilling_ || !toSpill_.empty(); });
        if (stopSpilling_) return;
        Memory& memory = *toSpill_.front();
        toSpill_.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        std::uint64_t end = 0;
        try {
            end = WriteRun(memory, memory.runAt, buffer);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        memory.runEnd = end;
        memory.failure = failure;
        memory.spilling = false;
        spillDone_.notify_one();
    }
}

// One run of the temporary file read back in order, a block at a time.
class DueList::Run {
public:
    // Pre: room holds a day head and a line.
    Run(FileIo& io, const RunPlace& place, std::size_t room)
        : io_(io), spool_(place.spool), next_(place.begin), end_(place.end),
          block_(static_cast<std::size_t>(std::min<std::uint64_t>(room, place.end - place.begin)) + kReadAlignment) {}

    // The day of the run's next lines; none past its end.
    std::optional<std::uint32_t> NextDay() {
        if (!Holds(kDayHeadBytes)) return std::nullopt;
        return DayHeadAt(block_.data() + at_).day;
    }

    // The run's next lines onto out, if they are of day.
    void TakeOn(std::uint32_t day, OutputBuffer& out) {
        if (!Holds(kDayHeadBytes)) return;
        const DayHead head = DayHeadAt(block_.data() + at_);
        if (head.day != day) return;
        at_ += kDayHeadBytes;
        // The day's lines as they lie in the block, a block after the
        // other: the run holds them whole.
        for (std::size_t left = head.bytes; left > 0;) {
            if (!Holds(1)) throw FatalError{"read", kSpoolName, 0, "it was shortened"};
            const std::size_t piece = std::min(left, filled_ - at_);
            out.Append(std::string_view(block_.data() + at_, piece));
            at_ += piece;
            left -= piece;
        }
    }

private:
    // Whether the next n bytes of the run are in the block, the rest of
    // the block moved to its start and the block filled up when they are
    // not; false past the end of the run. The rest is moved to just before
    // a boundary of kReadAlignment, so that the read goes into aligned
    // memory (the block itself starts on a page).
    bool Holds(std::size_t n) {
        if (filled_ - at_ >= n) return true;
        if (next_ == end_) return false;
        const std::size_t rest = filled_ - at_;
        const std::size_t start = (kReadAlignment - rest % kReadAlignment) % kReadAlignment;
        std::memmove(block_.data() + start, block_.data() + at_, rest);
        at_ = start;
        filled_ = start + rest;
        const auto more = static_cast<std::size_t>(std::min<std::uint64_t>(block_.size() - filled_, end_ - next_));
        if (ReadFully(io_, spool_, kSpoolName, block_.data() + filled_, more, static_cast<off_t>(next_)) != more)
            throw FatalError{"read", kSpoolName, 0, "it was shortened"};
        next_ += more;
        filled_ += more;
        return filled_ - at_ >= n;
    }

    FileIo& io_;
    int spool_;
    std::uint64_t next_, end_;  // in bytes, of the file
    // Room for the run's bytes, and for the rest moved up to a boundary.
    PageAlignedArray<char> block_;
    std::size_t at_ = 0, filled_ = 0;
};

void DueList::Finish() {
    for (Memory& part : memories_) WaitForSpill(part);
    if (kept_ == 0) return;
    Memory& memory = memories_[filling_];
    Order(memory);
    // The other parts are written out and empty: their room goes back
    // first (their temporary files stay open).
    for (Memory& part : memories_) {
        if (&part == &memory) continue;
        part.text.reset();
        part.order = {};
        part.perDay = {};
    }
    std::vector<Run> runs;
    runs.reserve(runs_.size());
    const std::size_t room = std::clamp(kReadBackBytes / std::max<std::size_t>(runs_.size(), 1),
                                        kDayHeadBytes + kMaxLineBytes, kRunBufferBytes);
    for (const RunPlace& place : runs_) runs.emplace_back(io_, place, room);
    // A day at a time, the earliest any run or memory holds next: the runs
    // in the order they were kept, then the shops still in memory, the
    // last to come.
    std::size_t placed = 0;
    auto memoryDay = [&]() -> std::optional<std::uint32_t> {
        if (placed == memory.order.size()) return std::nullopt;
        return HeadAt(memory.text.get() + memory.order[placed]).day;
    };
    while (true) {
        std::optional<std::uint32_t> day = memoryDay();
        for (Run& run : runs)
            if (const std::optional<std::uint32_t> next = run.NextDay(); next && (!day || *next < *day)) day = next;
        if (!day) return;
        for (Run& run : runs) run.TakeOn(*day, out_);
        for (; placed < memory.order.size(); ++placed) {
            const char* at = memory.text.get() + memory.order[placed];
            const LineHead head = HeadAt(at);
            if (head.day != *day) break;
            out_.Append(std::string_view(at + kHeadBytes, head.bytes));
        }
    }
}

}  // namespace vocatrek::cli
