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
// Shops read back from the temporary file at a time.
constexpr std::size_t kReadBackShops = 4096;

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
    : today_(DaysFromEpoch(today)), days_(days), out_(out), memoryShops_(std::max<std::size_t>(memoryShops, 1)),
      perDay_(kDaySlots, 0) {
    memory_.reserve(std::min<std::size_t>(memoryShops_, 1024));
}

DueList::~DueList() {
    if (spool_ >= 0) ::close(spool_);
}

void DueList::Take(int state, std::int32_t number, const RecordBytes& record) {
    if (MarkedDeleted(record)) return;
    const LastSent sent = ReadLastSent(record);
    if (sent.kind == LastSent::Kind::Never) {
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
    if (sent.kind == LastSent::Kind::NotADate) {
        shop.day = 0;
        shop.sentBytes = static_cast<std::uint8_t>(LastSentBytes(record, shop.sent));
    } else {
        const long day = DaysFromEpoch(sent.date);
        if (today_ - day <= days_) return;
        shop.day = static_cast<std::uint16_t>(day - kFirstDay + 1);
    }
    Keep(shop);
}

void DueList::Keep(const Kept& shop) {
    if (memory_.size() == memoryShops_) Spill();
    memory_.push_back(shop);
    ++perDay_[shop.day];
    ++kept_;
}

void DueList::Spill() {
    if (memory_.empty()) return;
    if (spool_ < 0) spool_ = OpenSpool();
    const auto* bytes = reinterpret_cast<const char*>(memory_.data());
    std::size_t left = memory_.size() * sizeof(Kept);
    auto at = static_cast<off_t>(spilled_ * sizeof(Kept));
    while (left > 0) {
        const ssize_t n = ::pwrite(spool_, bytes, left, at);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            throw FatalError{"write", kSpoolName, n < 0 ? errno : ENOSPC, {}};
        }
        bytes += n, at += n, left -= static_cast<std::size_t>(n);
    }
    spilled_ += memory_.size();
    memory_.clear();
}

template <typename Visit>
void DueList::EachKept(Visit visit) {
    std::vector<Kept> block(static_cast<std::size_t>(std::min<std::uint64_t>(kReadBackShops, spilled_)));
    for (std::uint64_t first = 0; first < spilled_; first += block.size()) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), spilled_ - first));
        auto* bytes = reinterpret_cast<char*>(block.data());
        std::size_t left = count * sizeof(Kept);
        auto at = static_cast<off_t>(first * sizeof(Kept));
        while (left > 0) {
            const ssize_t n = ::pread(spool_, bytes, left, at);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                throw FatalError{"read", kSpoolName, n < 0 ? errno : 0, "it was shortened"};
            }
            bytes += n, at += n, left -= static_cast<std::size_t>(n);
        }
        for (std::size_t k = 0; k < count; ++k) visit(block[k]);
    }
    for (const Kept& shop : memory_) visit(shop);
}

void DueList::WriteKept(const Kept& shop) {
    char* at = out_.Reserve(kMaxLineBytes);
    at = WriteText(at, kStateTable[shop.state].code());
    *at++ = '\t';
    at = WriteNumber(at, shop.number);
    *at++ = '\t';
    std::size_t n = kNameBytes;
    while (n > 0 && shop.name[n - 1] == ' ') --n;
    at = WriteGlyphs(at, shop.name, n, kTerminalGlyphs);
    *at++ = '\t';
    if (shop.day == 0) {
        at = WriteGlyphs(at, shop.sent, shop.sentBytes, kTerminalGlyphs);
        at = WriteText(at, "\tnot a date\n");
    } else {
        const long day = kFirstDay + shop.day - 1;
        // The day back to its date through the same count: the year from
        // the days, then month and day (the inverse of DaysFromEpoch).
        const long z = day + 719468;
        const long era = (z >= 0 ? z : z - 146096) / 146097;
        const long doe = z - era * 146097;
        const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const long mp = (5 * doy + 2) / 153;
        const int dayOfMonth = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
        at = WriteText(at, IsoDate({.year = year, .month = month, .day = dayOfMonth}));
        *at++ = '\t';
        at = WriteNumber(at, today_ - day);
        *at++ = '\n';
    }
    out_.Commit(at);
}

void DueList::Finish() {
    if (kept_ == 0) return;
    // Where each day's shops begin in the list.
    std::vector<std::uint64_t> start(perDay_.size());
    std::uint64_t place = 0;
    for (std::size_t d = 0; d < perDay_.size(); ++d) {
        start[d] = place;
        place += perDay_[d];
    }
    if (spilled_ == 0) {
        // All in memory: an order of 4 bytes a shop, then the lines.
        std::vector<std::uint32_t> order(memory_.size());
        std::vector<std::uint64_t> next = start;
        for (std::size_t k = 0; k < memory_.size(); ++k) order[next[memory_[k].day]++] = static_cast<std::uint32_t>(k);
        for (const std::uint32_t k : order) WriteKept(memory_[k]);
        return;
    }
    // The rest goes to the file too, and the list is written a window of
    // places at a time, each a pass over the kept shops in their order.
    Spill();
    memory_ = std::vector<Kept>();
    std::vector<Kept> window(static_cast<std::size_t>(std::min<std::uint64_t>(memoryShops_, kept_)));
    for (std::uint64_t low = 0; low < kept_; low += window.size()) {
        const std::uint64_t high = std::min<std::uint64_t>(low + window.size(), kept_);
        std::vector<std::uint64_t> next = start;
        EachKept([&](const Kept& shop) {
            const std::uint64_t at = next[shop.day]++;
            if (at >= low && at < high) window[static_cast<std::size_t>(at - low)] = shop;
        });
        for (std::uint64_t at = low; at < high; ++at) WriteKept(window[static_cast<std::size_t>(at - low)]);
    }
}

}  // namespace vocatrek::cli
