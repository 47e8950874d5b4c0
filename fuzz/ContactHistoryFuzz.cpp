// Reading a contact history, on arbitrary bytes.
// Properties:
//  - every contact and every problem names a line of the input (the
//    header being line 1), in file order, and no line is both;
//  - a contact's fields are what a line can hold: a real date, one of the
//    seven methods, a note of at most 40 characters, no field ending in a
//    blank;
//  - each contact written again as a line reads back as the same contact;
//  - the lines visited for a rewrite are the input, byte for byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "store/history/ContactHistory.h"

namespace {

using namespace vocatrek;

bool EndsInBlank(const std::string& text) { return !text.empty() && text.back() == ' '; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const long lines = 1 + static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
    const ContactHistory history = ParseContactHistory(bytes);
    std::set<long> seen;
    long previous = 1;
    for (const Contact& c : history.contacts) {
        FUZZ_CHECK(c.line > previous && c.line <= lines);
        previous = c.line;
        seen.insert(c.line);
        FUZZ_CHECK(IsRealDate(c.date));
        FUZZ_CHECK(MethodNamed(MethodName(c.method)) == c.method);
        FUZZ_CHECK(c.note.size() <= kNoteLength);
        for (const std::string* field : {&c.shop.name, &c.shop.zip, &c.note, &c.address, &c.city, &c.attention,
                                         &c.phone, &c.fax})
            FUZZ_CHECK(!EndsInBlank(*field));
        const ContactHistory again = ParseContactHistory(std::string(kHistoryHeader) + "\r\n" + HistoryLine(c));
        FUZZ_CHECK(again.contacts.size() == 1 && again.problems.empty());
        Contact expected = c;
        expected.line = 2;
        FUZZ_CHECK(again.contacts.front() == expected);
    }
    for (const HistoryProblem& p : history.problems) {
        FUZZ_CHECK(p.line >= 1 && p.line <= lines);
        FUZZ_CHECK(!p.what.empty());
        FUZZ_CHECK(seen.insert(p.line).second);
    }
    if (history.ours) {
        std::string visited;
        ForEachHistoryLine(bytes, [&](std::string_view line, const Contact*) { visited += line; });
        FUZZ_CHECK(visited == bytes);
    }
    return 0;
}
