#include "cli/history/ContactLog.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "store/records/FieldRules.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kLineWidth = 78;
// A title, a rule and a blank line on top; a blank line, the footer and a
// blank line at the bottom.
constexpr int kTopLines = 3;
constexpr int kBottomLines = 3;
constexpr int kBlockLines = 9;
constexpr int kBlocksPerPage = (kLogPageLines - kTopLines - kBottomLines) / kBlockLines;
static_assert(kBlocksPerPage >= 1);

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

std::string Labelled(std::string_view label, std::string_view value) {
    std::string line(label);
    line.resize(10, ' ');
    line += Printable(value);
    return line;
}

std::string UsDate(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month % 100, date.day % 100, date.year % 10000);
    return text;
}

std::vector<std::string> Block(const Contact& contact) {
    std::string cityLine = contact.city.empty() ? std::string() : contact.city + ", ";
    cityLine += contact.shop.state + " " + contact.shop.zip;
    std::string method(MethodName(contact.method));
    // The number a fax went to, unless the shop had none ("None").
    const std::string_view noNumber = kDefaultNumber.substr(0, kDefaultNumber.find(' '));
    if (contact.method == ContactMethod::Fax && !contact.fax.empty() && contact.fax != noNumber)
        method += " to " + contact.fax;
    return {
        Labelled("Date:", LongDate(contact.date)),
        Labelled("Employer:", contact.shop.name),
        Labelled("Address:", contact.address),
        Labelled("", cityLine),
        Labelled("Phone:", contact.phone),
        Labelled("Contact:", contact.attention),
        Labelled("Method:", method),
        Labelled("Note:", contact.note),
        "",
    };
}

}  // namespace

std::vector<Contact> ContactsInRange(const ContactHistory& history, const LogRange& range,
                                     const std::vector<std::string>& states) {
    std::vector<Contact> chosen;
    for (const Contact& contact : history.contacts) {
        if (contact.date < range.from || range.to < contact.date) continue;
        if (!states.empty() && std::find(states.begin(), states.end(), contact.shop.state) == states.end()) continue;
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

std::vector<std::string> LogPages(const std::vector<Contact>& contacts, const LogRange& range) {
    const std::size_t pages = (contacts.size() + kBlocksPerPage - 1) / kBlocksPerPage;
    const std::string count = Counted(contacts.size(), "contact");
    std::vector<std::string> lines;
    for (std::size_t page = 0; page < pages; ++page) {
        lines.push_back(Spread(kTitle, UsDate(range.from) + " to " + UsDate(range.to)));
        lines.push_back(std::string(kLineWidth, '-'));
        lines.push_back("");
        const std::size_t first = page * kBlocksPerPage;
        for (std::size_t k = first; k < std::min(contacts.size(), first + kBlocksPerPage); ++k)
            for (std::string& line : Block(contacts[k])) lines.push_back(std::move(line));
        const std::size_t footer = (page + 1) * kLogPageLines - 2;
        while (lines.size() < footer) lines.push_back("");
        lines.push_back(Spread(count, "Page " + std::to_string(page + 1) + " of " + std::to_string(pages)));
        lines.push_back("");
    }
    return lines;
}

}  // namespace vocatrek::cli
