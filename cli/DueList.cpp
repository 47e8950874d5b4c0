#include "cli/DueList.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/TerminalLines.h"
#include "platform/FatalError.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

namespace {

// Two-digit years are 1969 to 2068: every real date is one of these days.
const long kFirstDay = DaysFromEpoch({.year = 1969, .month = 1, .day = 1});
const long kLastDay = DaysFromEpoch({.year = 2068, .month = 12, .day = 31});
// Day slots: 0 for "not a date", then one a day from kFirstDay.
const std::size_t kDaySlots = static_cast<std::size_t>(kLastDay - kFirstDay) + 2;

constexpr std::size_t kNameBytes = 32;
// A line: code, number, the name's glyphs, the date or its text, days.
constexpr std::size_t kMaxLineBytes = 256;
// Shops written to the temporary file at a time, and read back at a time
// from each run (48 kilobytes).
constexpr std::size_t kRunWriteShops = 1024;
constexpr std::size_t kReadBackShops = 1024;

const std::string kSpoolName = "a temporary file of the due list";

std::string TemporaryDirectory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A file of no name in the temporary directory: it goes when closed, on
// every way out, crash included.
int OpenSpool() {
    const std::string dir = TemporaryDirectory();
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string pattern = dir + "/vocatrek-due-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw FatalError{"write", kSpoolName + " in " + dir, errno, {}};
    ::unlink(name.data());
    return fd;
}

}  // namespace

struct DueList::Kept {
    std::uint16_t day = 0;  // slot of perDay_
    std::uint8_t state = 0;
    std::uint8_t sentBytes = 0;  // of sent, for a date that is not one
    std::int32_t number = 0;
    char name[kNameBytes];
    char sent[kLastSentBytes];
};
static_assert(sizeof(DueList::Kept) == 48);

DueList::DueList(const CalendarDate& today, int days, OutputBuffer& out, std::size_t memoryShops)
    : rule_(today, days), out_(out), memoryShops_(std::max<std::size_t>(memoryShops, 1)), perDay_(kDaySlots, 0) {
    // Room for all at once: pages are the system's only once written, and
    // a vector that grew would copy itself into new ones each time.
    memory_.reserve(memoryShops_);
}

DueList::~DueList() {
    if (spool_ >= 0) ::close(spool_);
}

void DueList::Take(int state, std::int32_t number, const RecordBytes& record) {
    const std::optional<FollowUp> due = rule_.Due(record);
    if (!due) return;
    if (due->kind == FollowUp::Kind::NeverSent) {
        char* at = out_.Reserve(kMaxLineBytes);
        at = WriteText(at, kStateTable[static_cast<std::size_t>(state)].code());
        *at++ = '\t';
        at = WriteNumber(at, number);
        *at++ = '\t';
        at = WriteTerminalField(at, record, Field::Name);
        at = WriteText(at, "\t\tnever\n");
        out_.Commit(at);
        return;
    }
    Kept shop;
    shop.state = static_cast<std::uint8_t>(state);
    shop.number = number;
    std::memcpy(shop.name, record.data() + Spec(Field::Name).offset, kNameBytes);
    if (due->kind == FollowUp::Kind::NotADate) {
        shop.day = 0;
        shop.sentBytes = static_cast<std::uint8_t>(LastSentBytes(record, shop.sent));
    } else {
        shop.day = static_cast<std::uint16_t>(due->day - kFirstDay + 1);
    }
    Keep(shop);
}

void DueList::Keep(const Kept& shop) {
    if (memory_.size() == memoryShops_) Spill();
    memory_.push_back(shop);
    ++perDay_[shop.day];
    ++kept_;
}

namespace {

void WriteSpool(int fd, const void* data, std::size_t n, off_t at) {
    const auto* bytes = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t written = ::pwrite(fd, bytes, n, at);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            throw FatalError{"write", kSpoolName, written < 0 ? errno : ENOSPC, {}};
        }
        bytes += written, at += written, n -= static_cast<std::size_t>(written);
    }
}

void ReadSpool(int fd, void* data, std::size_t n, off_t at) {
    auto* bytes = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t got = ::pread(fd, bytes, n, at);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            throw FatalError{"read", kSpoolName, got < 0 ? errno : 0, "it was shortened"};
        }
        bytes += got, at += got, n -= static_cast<std::size_t>(got);
    }
}

}  // namespace

std::vector<std::uint32_t> DueList::OrderInMemory() {
    if (memoryPerDay_.empty()) memoryPerDay_.assign(kDaySlots, 0);
    for (const Kept& shop : memory_) ++memoryPerDay_[shop.day];
    // The counts become where each day's shops begin, and then, as the
    // shops are placed, where the next one of that day goes.
    std::uint32_t place = 0;
    for (std::uint32_t& count : memoryPerDay_) {
        const std::uint32_t shops = count;
        count = place;
        place += shops;
    }
    std::vector<std::uint32_t> order(memory_.size());
    for (std::size_t k = 0; k < memory_.size(); ++k) order[memoryPerDay_[memory_[k].day]++] = static_cast<std::uint32_t>(k);
    std::fill(memoryPerDay_.begin(), memoryPerDay_.end(), 0);
    return order;
}

void DueList::Spill() {
    if (memory_.empty()) return;
    if (spool_ < 0) spool_ = OpenSpool();
    // The run in order, through a small buffer of shops.
    std::vector<Kept> buffer(std::min(kRunWriteShops, memory_.size()));
    std::size_t filled = 0;
    auto flush = [&] {
        WriteSpool(spool_, buffer.data(), filled * sizeof(Kept), static_cast<off_t>(spilled_ * sizeof(Kept)));
        spilled_ += filled;
        filled = 0;
    };
    for (const std::uint32_t k : OrderInMemory()) {
        buffer[filled++] = memory_[k];
        if (filled == buffer.size()) flush();
    }
    flush();
    runEnds_.push_back(spilled_);
    memory_.clear();
}

// One run of the temporary file read back in order, a block at a time.
class DueList::Run {
public:
    Run(int spool, std::uint64_t first, std::uint64_t end)
        : spool_(spool), next_(first), end_(end),
          block_(static_cast<std::size_t>(std::min<std::uint64_t>(kReadBackShops, end - first))) {}

    // The next shop of the run, if it is one of day; taken.
    const Kept* TakeOn(std::uint16_t day) {
        if (at_ == filled_) {
            if (next_ == end_) return nullptr;
            filled_ = static_cast<std::size_t>(std::min<std::uint64_t>(block_.size(), end_ - next_));
            ReadSpool(spool_, block_.data(), filled_ * sizeof(Kept), static_cast<off_t>(next_ * sizeof(Kept)));
            next_ += filled_;
            at_ = 0;
        }
        if (block_[at_].day != day) return nullptr;
        return &block_[at_++];
    }

private:
    int spool_;
    std::uint64_t next_, end_;  // in shops, of the file
    std::vector<Kept> block_;
    std::size_t at_ = 0, filled_ = 0;
};

void DueList::WriteKept(const Kept& shop) {
    char* at = out_.Reserve(kMaxLineBytes);
    at = WriteText(at, kStateTable[shop.state].code());
    *at++ = '\t';
    at = WriteNumber(at, shop.number);
    *at++ = '\t';
    std::size_t n = kNameBytes;
    while (n > 0 && shop.name[n - 1] == ' ') --n;
    at = WriteTerminalBytes(at, shop.name, n);
    *at++ = '\t';
    if (shop.day == 0) {
        at = WriteTerminalBytes(at, shop.sent, shop.sentBytes);
        at = WriteText(at, "\tnot a date\n");
    } else if (shop.day == lastDay_) {
        at = WriteText(at, std::string_view(lastDate_, sizeof lastDate_));
        *at++ = '\t';
        at = WriteNumber(at, rule_.today() - (kFirstDay + shop.day - 1));
        *at++ = '\n';
    } else {
        const long day = kFirstDay + shop.day - 1;
        char* date = at;
        const CalendarDate sent = DateFromDays(day);
        at = WriteDigits(at, static_cast<unsigned>(sent.year), 4);
        *at++ = '-';
        at = WriteDigits(at, static_cast<unsigned>(sent.month), 2);
        *at++ = '-';
        at = WriteDigits(at, static_cast<unsigned>(sent.day), 2);
        // The list goes by day: the next line most often has the same.
        std::memcpy(lastDate_, date, sizeof lastDate_);
        lastDay_ = shop.day;
        *at++ = '\t';
        at = WriteNumber(at, rule_.today() - day);
        *at++ = '\n';
    }
    out_.Commit(at);
}

void DueList::Finish() {
    if (kept_ == 0) return;
    const std::vector<std::uint32_t> order = OrderInMemory();
    std::vector<Run> runs;
    runs.reserve(runEnds_.size());
    for (std::size_t r = 0; r < runEnds_.size(); ++r) runs.emplace_back(spool_, r == 0 ? 0 : runEnds_[r - 1], runEnds_[r]);
    // A day at a time: the runs in the order they were kept, then the
    // shops still in memory, the last to come.
    std::size_t placed = 0;
    for (std::size_t d = 0; d < perDay_.size(); ++d) {
        if (perDay_[d] == 0) continue;
        const auto day = static_cast<std::uint16_t>(d);
        for (Run& run : runs)
            while (const Kept* shop = run.TakeOn(day)) WriteKept(*shop);
        while (placed < order.size() && memory_[order[placed]].day == day) WriteKept(memory_[order[placed++]]);
    }
}

}  // namespace vocatrek::cli
