#pragma once
// One line of HISTORY.CSV read into a contact (ContactHistory.h): its
// fields split (HistoryCsv.h) and each checked, a problem named by the
// first check the line fails, in this order: the quoting, the number of
// fields, the date, the method, the state, the result and the next step,
// each text as code page 437 (column by column), the lengths of the note,
// position, reference and person, the shop's Id.
//
// Every reader of the history parses its lines through one parser, which
// keeps its room (the fields, the contact's texts) from one line to the
// next: once the first lines have made it grow, a line costs no
// allocation, and a text of plain ASCII is taken as it stands.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/history/ContactHistory.h"
#include "store/history/HistoryCsv.h"
#include "store/history/HistoryReader.h"

namespace vocatrek {

// The columns of a line, in file order; a file of the earlier columns
// ends after kFaxColumn.
inline constexpr std::size_t kHistoryColumnCount = 17;
inline constexpr std::size_t kEarlierHistoryColumnCount = 11;

// The problems of lines that are no contact whatever they hold.
inline constexpr std::string_view kTornHeaderProblem = "cut off: the first write of the file was stopped half-way";
inline constexpr std::string_view kTornLineProblem = "cut off: the write of this line was stopped half-way";
inline constexpr std::string_view kTooLongLineProblem = "holds more than 65536 bytes";
static_assert(kLongestHistoryLine == 65536);

// What a line after the header holds.
enum class LineHolds {
    Contact,
    Problem,  // it is passed over, and named
    Nothing,  // an empty line: nothing, and nothing is wrong
};

class HistoryLineParser {
public:
    // What a line read holds: its contact into contact (its line number
    // too), or its problem into problem.
    LineHolds Read(const HistoryLineRead& line, std::size_t columns, Contact& contact, std::string& problem);

    // The contact the line (its line end taken off) of a file of that many
    // columns holds, into contact (every field of it set, but line, which
    // is the caller's); false, with the problem said in problem, when it
    // holds none.
    bool Parse(std::string_view line, std::size_t columns, Contact& contact, std::string& problem);

private:
    bool ReadTexts(bool plain, Contact& contact, std::string& problem);

    HistoryFieldSplit split_;
};

// visit(line, what it holds, its contact, its problem) for every line
// after the header the reader gives from where it stands, each parsed
// in room kept from one to the next. Pre: the history is ours.
template <typename Visit>
void ForEachLineHeld(HistoryReader& reader, Visit&& visit) {
    HistoryLineParser parser;
    HistoryLineRead line;
    Contact contact;
    std::string problem;
    while (reader.Next(line)) visit(line, parser.Read(line, reader.columns(), contact, problem), contact, problem);
}

}  // namespace vocatrek
