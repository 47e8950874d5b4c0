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
// Shops read back from the temporary file at a time, and written at a
// time to each window's stretch of it.
constexpr std::size_t kReadBackShops = 4096;
constexpr std::size_t kDealtShops = 1024;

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
    memory_.reserve(std::min<std::size_t>(memoryShops_, 1024));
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

void DueList::Spill() {
    if (memory_.empty()) return;
    if (spool_ < 0) spool_ = OpenSpool();
    WriteSpool(spool_, memory_.data(), memory_.size() * sizeof(Kept), static_cast<off_t>(spilled_ * sizeof(Kept)));
    spilled_ += memory_.size();
    memory_.clear();
}

template <typename Visit>
void DueList::EachKept(Visit visit) {
    std::vector<Kept> block(static_cast<std::size_t>(std::min<std::uint64_t>(kReadBackShops, spilled_)));
    for (std::uint64_t first = 0; first < spilled_; first += block.size()) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), spilled_ - first));
        ReadSpool(spool_, block.data(), count * sizeof(Kept), static_cast<off_t>(first * sizeof(Kept)));
        for (std::size_t k = 0; k < count; ++k) visit(block[k]);
    }
}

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
    // The rest goes to the file too. Then every shop is dealt to the
    // window of places it falls in, each window a stretch of the file
    // after the kept shops (its shops in file order, so each one's place
    // is counted again as it is read back), and the list is written a
    // window at a time.
    Spill();
    memory_ = std::vector<Kept>();
    const std::uint64_t window = std::min<std::uint64_t>(memoryShops_, kept_);
    const std::uint64_t windows = (kept_ + window - 1) / window;
    const auto dealt = static_cast<off_t>(kept_ * sizeof(Kept));
    {
        std::vector<std::vector<Kept>> pending(static_cast<std::size_t>(windows));
        std::vector<std::uint64_t> filled(static_cast<std::size_t>(windows), 0);
        auto flush = [&](std::size_t w) {
            const auto at = static_cast<off_t>((w * window + filled[w]) * sizeof(Kept));
            WriteSpool(spool_, pending[w].data(), pending[w].size() * sizeof(Kept), dealt + at);
            filled[w] += pending[w].size();
            pending[w].clear();
        };
        std::vector<std::uint64_t> next = start;
        EachKept([&](const Kept& shop) {
            const auto w = static_cast<std::size_t>(next[shop.day]++ / window);
            pending[w].push_back(shop);
            if (pending[w].size() == kDealtShops) flush(w);
        });
        for (std::size_t w = 0; w < pending.size(); ++w) flush(w);
    }
    std::vector<Kept> places(static_cast<std::size_t>(window));
    std::vector<Kept> block(kReadBackShops);
    std::vector<std::uint64_t> next = start;
    for (std::uint64_t low = 0; low < kept_; low += window) {
        const std::uint64_t count = std::min<std::uint64_t>(window, kept_ - low);
        for (std::uint64_t first = 0; first < count; first += block.size()) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), count - first));
            ReadSpool(spool_, block.data(), n * sizeof(Kept), dealt + static_cast<off_t>((low + first) * sizeof(Kept)));
            for (std::size_t k = 0; k < n; ++k) places[static_cast<std::size_t>(next[block[k].day]++ - low)] = block[k];
        }
        for (std::uint64_t at = 0; at < count; ++at) WriteKept(places[static_cast<std::size_t>(at)]);
    }
}

}  // namespace vocatrek::cli
