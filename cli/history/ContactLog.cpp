#include "cli/history/ContactLog.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "store/records/FieldRules.h"
#include "text/Cp437.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kLineWidth = 78;
constexpr std::size_t kLabelWidth = 10;
// What a line holds of a value after its label; the rest goes on below.
constexpr std::size_t kValueRoom = kLineWidth - kLabelWidth;
// A blank line and the footer and a blank line at the bottom.
constexpr int kBottomLines = 3;

constexpr std::string_view kTitle = "WORK-SEARCH CONTACT LOG";
constexpr std::string_view kNoEmployer = "(a work-search activity, no employer)";

constexpr std::array<std::string_view, 7> kWeekdays = {"Thursday", "Friday",   "Saturday", "Sunday",
                                                       "Monday",   "Tuesday", "Wednesday"};

// Left and right parts on one line of kLineWidth.
std::string Spread(std::string_view left, std::string_view right) {
    const std::size_t used = left.size() + right.size();
    return std::string(left) + std::string(used < kLineWidth ? kLineWidth - used : 1, ' ') + std::string(right);
}

// A byte of a shop's field as printed: none may act on the printer or
// the terminal.
char Printable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F ? ' ' : c;
}

std::string Printable(std::string_view cp437) {
    std::string text(cp437);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return Printable(c); });
    return text;
}

// "12/25/2026" appended to text.
void AppendUsDate(std::string& text, const CalendarDate& date) {
    auto digits = [&](int value, int count) {
        char part[4];
        for (int k = count - 1; k >= 0; --k, value /= 10) part[k] = static_cast<char>('0' + value % 10);
        text.append(part, static_cast<std::size_t>(count));
    };
    // Each part as its last digits: no date read or typed has more.
    digits(std::abs(date.month) % 100, 2);
    text.push_back('/');
    digits(std::abs(date.day) % 100, 2);
    text.push_back('/');
    digits(std::abs(date.year) % 10000, 4);
}

std::string UsDate(const CalendarDate& date) {
    std::string text;
    AppendUsDate(text, date);
    return text;
}

// "Monday 05/04/2026" into text.
void AssignLongDate(std::string& text, const CalendarDate& date) {
    // 1970-01-01 was a Thursday.
    const long days = DaysFromEpoch(date);
    text.assign(kWeekdays[static_cast<std::size_t>(((days % 7) + 7) % 7)]);
    text.push_back(' ');
    AppendUsDate(text, date);
}

// The lines on top of every page: the title and range, the claim when it
// has a claimant or an id, a rule, the claim week and a blank line.
std::vector<std::string> PageTop(const LogRange& range, const Settings& claim, const std::string& week) {
    std::vector<std::string> top = {Spread(kTitle, UsDate(range.from) + " to " + UsDate(range.to))};
    if (!claim.claimant.empty() || !claim.claimId.empty())
        top.push_back(Spread(claim.claimant.empty() ? "" : "Claimant: " + Printable(Utf8ToCp437(claim.claimant)),
                             claim.claimId.empty() ? "" : "Claim: " + Printable(Utf8ToCp437(claim.claimId))));
    top.push_back(std::string(kLineWidth, '-'));
    top.push_back(week);
    top.emplace_back();
    return top;
}

// The labelled values of a contact's block, in order: visit(label,
// value). The values made of parts are made in room kept from one
// contact to the next.
struct BlockTexts {
    std::string date, place, method, next;

    template <typename Visit>
    void ForEach(const Contact& contact, Visit visit) {
        AssignLongDate(date, contact.date);
        visit("Date:", date);
        if (contact.shop.name.empty()) {
            visit("Employer:", kNoEmployer);
        } else {
            place.clear();
            if (!contact.city.empty()) place.append(contact.city).append(", ");
            place.append(contact.shop.state).append(" ").append(contact.shop.zip);
            visit("Employer:", contact.shop.name);
            visit("Address:", contact.address);
            visit("", place);
            visit("Phone:", contact.phone);
        }
        visit("Contact:", contact.person.empty() ? contact.attention : contact.person);
        method.assign(MethodName(contact.method));
        // The number a fax went to, unless the shop had none ("None").
        const std::string_view noNumber = kDefaultNumber.substr(0, kDefaultNumber.find(' '));
        if (contact.method == ContactMethod::Fax && !contact.fax.empty() && contact.fax != noNumber)
            method.append(" to ").append(contact.fax);
        visit("Method:", method);
        visit("Position:", contact.position);
        visit("Result:", ResultName(contact.result));
        visit("Job ref.:", contact.reference);
        next.clear();
        if (contact.next) AssignLongDate(next, *contact.next);
        visit("Next:", next);
        visit("Note:", contact.note);
    }
};

// The lines a value takes after its label: as many as its room needs, one
// at least.
std::size_t LabelledLines(std::string_view value) {
    return value.empty() ? 1 : (value.size() + kValueRoom - 1) / kValueRoom;
}

}  // namespace

struct LogPageWriter::Room {
    BlockTexts texts;
    std::string line;
};

std::vector<Contact> ContactsInRange(const ContactHistory& history, const LogRange& range,
                                     const std::vector<std::string>& states) {
    std::vector<Contact> chosen;
    for (const Contact& contact : history.contacts) {
        if (contact.date < range.from || range.to < contact.date) continue;
        if (!states.empty() && !contact.shop.state.empty() &&
            std::find(states.begin(), states.end(), contact.shop.state) == states.end())
            continue;
        chosen.push_back(contact);
    }
    std::stable_sort(chosen.begin(), chosen.end(), [](const Contact& a, const Contact& b) { return a.date < b.date; });
    return chosen;
}

std::string LongDate(const CalendarDate& date) {
    std::string text;
    AssignLongDate(text, date);
    return text;
}

namespace {

std::size_t LinesOf(BlockTexts& texts, const Contact& contact) {
    std::size_t lines = 1;  // the blank line after it
    texts.ForEach(contact, [&](std::string_view, std::string_view value) { lines += LabelledLines(value); });
    return lines;
}

}  // namespace

struct BlockLineCounter::Texts : BlockTexts {};

BlockLineCounter::BlockLineCounter() : texts_(std::make_unique<Texts>()) {}
BlockLineCounter::~BlockLineCounter() = default;
std::size_t BlockLineCounter::operator()(const Contact& contact) { return LinesOf(*texts_, contact); }

std::size_t BlockLines(const Contact& contact) { return BlockLineCounter()(contact); }

LogPaging::LogPaging(const Settings& claim)
    : room_(static_cast<std::size_t>(kLogPageLines - kBottomLines) - PageTop({}, claim, {}).size()) {}

bool LogPaging::Place(const CalendarDate& ends, std::size_t lines, bool& continued) {
    const bool newWeek = pages_ == 0 || ends != week_;
    const bool newPage = newWeek || used_ + lines > room_;
    if (newPage) {
        continued = !newWeek;
        ++pages_;
        week_ = ends;
        used_ = 0;
    }
    used_ += lines;
    return newPage;
}

LogPageWriter::LogPageWriter(const LogRange& range, const Settings& claim, std::size_t contacts, std::size_t pages,
                             LogSink& sink)
    : range_(range), claim_(claim), paging_(claim), count_(Counted(contacts, "contact")), pages_(pages),
      sink_(sink), room_(std::make_unique<Room>()) {}

LogPageWriter::~LogPageWriter() = default;

void LogPageWriter::Write(std::string_view line) {
    sink_.Line(line);
    ++written_;
}

void LogPageWriter::EndPage() {
    if (pageNumber_ == 0) return;
    // A page of a block longer than a page holds runs on past its footer's
    // place, and the page after is filled only to where it would be.
    const std::size_t footer = pageNumber_ * kLogPageLines - 2;
    while (written_ < footer) Write({});
    Write(Spread(count_, "Page " + std::to_string(pageNumber_) + " of " + std::to_string(pages_)));
    Write({});
    sink_.EndPage();
}

void LogPageWriter::Add(const Contact& contact) {
    const CalendarDate ends = WeekEnding(contact.date, claim_.weekEnds);
    bool continued = false;
    if (paging_.Place(ends, LinesOf(room_->texts, contact), continued)) {
        EndPage();
        ++pageNumber_;
        std::string title = "Week ending " + std::string(WeekdayName(claim_.weekEnds)) + " " + UsDate(ends);
        if (continued) title += " (continued)";
        for (const std::string& line : PageTop(range_, claim_, title)) Write(line);
    }
    std::string& line = room_->line;
    room_->texts.ForEach(contact, [&](std::string_view label, std::string_view value) {
        // The value after its label, on as many lines as it takes.
        std::size_t at = 0;
        do {
            const std::string_view part = value.substr(at, kValueRoom);
            line.resize(kLabelWidth + part.size());
            std::fill_n(line.begin(), kLabelWidth, ' ');
            if (at == 0) std::copy_n(label.begin(), std::min(label.size(), kLabelWidth), line.begin());
            std::transform(part.begin(), part.end(), line.begin() + kLabelWidth, [](char c) { return Printable(c); });
            Write(line);
            at += kValueRoom;
        } while (at < value.size());
    });
    Write({});
}

void LogPageWriter::Finish() { EndPage(); }

std::vector<std::string> LogPages(const std::vector<Contact>& contacts, const LogRange& range,
                                  const Settings& claim) {
    LogPaging paging(claim);
    bool continued = false;
    for (const Contact& contact : contacts)
        paging.Place(WeekEnding(contact.date, claim.weekEnds), BlockLines(contact), continued);
    struct Lines final : LogSink {
        std::vector<std::string> lines;
        void Line(std::string_view cp437) override { lines.emplace_back(cp437); }
    } sink;
    LogPageWriter writer(range, claim, contacts.size(), paging.pages(), sink);
    for (const Contact& contact : contacts) writer.Add(contact);
    writer.Finish();
    return sink.lines;
}

}  // namespace vocatrek::cli
