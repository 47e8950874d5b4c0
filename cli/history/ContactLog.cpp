#include "cli/history/ContactLog.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "store/records/FieldRules.h"
#include "text/Cp437.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kLineWidth = 78;
constexpr std::size_t kLabelWidth = 10;
// A blank line and the footer and a blank line at the bottom.
constexpr int kBottomLines = 3;

constexpr std::string_view kTitle = "WORK-SEARCH CONTACT LOG";

constexpr std::array<std::string_view, 7> kWeekdays = {"Thursday", "Friday",   "Saturday", "Sunday",
                                                       "Monday",   "Tuesday", "Wednesday"};

// Left and right parts on one line of kLineWidth.
std::string Spread(std::string_view left, std::string_view right) {
    const std::size_t used = left.size() + right.size();
    return std::string(left) + std::string(used < kLineWidth ? kLineWidth - used : 1, ' ') + std::string(right);
}

// A shop's field as printed: no byte of it may act on the printer or
// the terminal.
std::string Printable(std::string_view cp437) {
    std::string text(cp437);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return text;
}

// The value after its label, on as many lines as it takes.
void Labelled(std::vector<std::string>& lines, std::string_view label, std::string_view value) {
    std::string text = Printable(value);
    std::string head(label);
    head.resize(kLabelWidth, ' ');
    constexpr std::size_t room = kLineWidth - kLabelWidth;
    do {
        lines.push_back(head + text.substr(0, std::min(room, text.size())));
        text.erase(0, std::min(room, text.size()));
        head.assign(kLabelWidth, ' ');
    } while (!text.empty());
}

std::string UsDate(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month % 100, date.day % 100, date.year % 10000);
    return text;
}

std::vector<std::string> Block(const Contact& contact) {
    std::vector<std::string> lines;
    Labelled(lines, "Date:", LongDate(contact.date));
    if (contact.shop.name.empty()) {
        Labelled(lines, "Employer:", "(a work-search activity, no employer)");
    } else {
        std::string cityLine = contact.city.empty() ? std::string() : contact.city + ", ";
        cityLine += contact.shop.state + " " + contact.shop.zip;
        Labelled(lines, "Employer:", contact.shop.name);
        Labelled(lines, "Address:", contact.address);
        Labelled(lines, "", cityLine);
        Labelled(lines, "Phone:", contact.phone);
    }
    Labelled(lines, "Contact:", contact.person.empty() ? contact.attention : contact.person);
    std::string method(MethodName(contact.method));
    // The number a fax went to, unless the shop had none ("None").
    const std::string_view noNumber = kDefaultNumber.substr(0, kDefaultNumber.find(' '));
    if (contact.method == ContactMethod::Fax && !contact.fax.empty() && contact.fax != noNumber)
        method += " to " + contact.fax;
    Labelled(lines, "Method:", method);
    Labelled(lines, "Position:", contact.position);
    Labelled(lines, "Result:", ResultName(contact.result));
    Labelled(lines, "Job ref.:", contact.reference);
    Labelled(lines, "Next:", contact.next ? LongDate(*contact.next) : std::string());
    Labelled(lines, "Note:", contact.note);
    lines.emplace_back();
    return lines;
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

}  // namespace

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
    // 1970-01-01 was a Thursday.
    const long days = DaysFromEpoch(date);
    return std::string(kWeekdays[static_cast<std::size_t>(((days % 7) + 7) % 7)]) + " " + UsDate(date);
}

std::vector<std::string> LogPages(const std::vector<Contact>& contacts, const LogRange& range,
                                  const Settings& claim) {
    // Each page: its week and the blocks on it.
    struct Page {
        std::string week;
        std::vector<std::vector<std::string>> blocks;
    };
    std::vector<Page> pages;
    const std::size_t topLines = PageTop(range, claim, {}).size();
    const std::size_t room = static_cast<std::size_t>(kLogPageLines - kBottomLines) - topLines;
    CalendarDate week{};
    std::size_t used = 0;
    for (const Contact& contact : contacts) {
        std::vector<std::string> block = Block(contact);
        const CalendarDate ends = WeekEnding(contact.date, claim.weekEnds);
        const bool newWeek = pages.empty() || ends != week;
        if (newWeek || used + block.size() > room) {
            std::string title = "Week ending " + std::string(WeekdayName(claim.weekEnds)) + " " + UsDate(ends);
            if (!newWeek) title += " (continued)";
            pages.push_back({title, {}});
            week = ends;
            used = 0;
        }
        used += block.size();
        pages.back().blocks.push_back(std::move(block));
    }
    const std::string count = Counted(contacts.size(), "contact");
    std::vector<std::string> lines;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (std::string& line : PageTop(range, claim, pages[page].week)) lines.push_back(std::move(line));
        for (const std::vector<std::string>& block : pages[page].blocks)
            lines.insert(lines.end(), block.begin(), block.end());
        const std::size_t footer = (page + 1) * kLogPageLines - 2;
        while (lines.size() < footer) lines.push_back("");
        lines.push_back(Spread(count, "Page " + std::to_string(page + 1) + " of " + std::to_string(pages.size())));
        lines.push_back("");
    }
    return lines;
}

}  // namespace vocatrek::cli
