/*
 * Turns printouts into lines and back, scripts menu choices, and records the screen while printing
 * goes on. PrinterProbe notes two screen rows at a write before it decides whether that write
 * fails, so refused writes are noted too. Present() stores a copy of the screen with its time, and
 * ScreenBefore() searches those copies.
 */
#include "tests/support/Printouts.h"

#include "ListDate.h"
#include "platform/KeyCodes.h"
#include "tests/support/ScreenText.h"

namespace vocatrek::testing {

std::vector<std::string> PrintedLines(std::string_view printout) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\r\nb" gives "a" and "b<no CR LF>"; "a\r\n" gives just "a", as start then equals the size.
    // An empty printout gives no lines.
    while (start < printout.size()) {
        const std::size_t end = printout.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(std::string(printout.substr(start)) + "<no CR LF>");
            break;
        }
        lines.emplace_back(printout.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

std::string EmptyLines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\r\n";
    return out;
}

std::string PrintedText(const HeadlessMachine& machine) {
    return std::string(machine.printed.begin(), machine.printed.end());
}

std::string PageFooter() {
    return CrLfLines({"This List was Compiled on: " + std::string(kListDate), ""});
}

void ChooseFromHelp(HeadlessMachine& machine, int help, int item, std::int64_t atMs) {
    // At most one of the two loops runs: from help 3 to item 1 takes two Ups, and equal indexes
    // take none.
    for (int i = help; i > item; --i) machine.Key(kKeyUp, atMs);
    for (int i = help; i < item; ++i) machine.Key(kKeyDown, atMs);
    machine.Key(kKeyReturn, atMs);
}

bool PrinterProbe::PrinterWrite(std::span<const std::uint8_t> bytes) {
    ++writeAttempts;
    printingRows.push_back(RowText(Screen(), 12, 29, 52));
    counterRows.push_back(RowText(Screen(), 14, 29, 52));
    // With writesBeforeFailure at 2, attempts 1 and 2 pass and the third and later ones fail; at 0
    // the first already fails.
    if (writesBeforeFailure >= 0 && writeAttempts > writesBeforeFailure) return false;
    return HeadlessMachine::PrinterWrite(bytes);
}

void PrinterProbe::Present() {
    HeadlessMachine::Present();
    presented.emplace_back(nowMs, Screen());
}

const TextScreen* PrinterProbe::ScreenBefore(std::int64_t atMs) const {
    const TextScreen* last = nullptr;
    for (const auto& [at, screen] : presented)
        if (at < atMs) last = &screen;
    // Points into presented, so a later Present() may leave it dangling when the vector grows.
    return last;
}

}  // namespace vocatrek::testing
