#pragma once
// Reading vCards (2.1, 3.0, 4.0) into checked records, a card at a time,
// each card checked as every imported shop is (ImportCheck.h):
//   ORG (its first part), else FN         -> Name
//   the work ADR, else the first ADR      -> Address (street), City, State (region), Zip
//   the work TEL not a fax, else the first not a fax -> Phone
//   the work fax TEL, else the first fax  -> Fax
//   NOTE: its first "Attention:" line     -> Attention
//         its last "Last sent:" line      -> LastSent
//         the rest, lines made spaces     -> Misc
//   X-VOCATREK-STATE                      -> the state file (List), else the ADR's region
//   X-VOCATREK-STATUS                     -> Status
// Other properties are passed over. Values are read as written: the
// escapes \, \; \n and \\, quoted-printable, and a CHARSET parameter (of
// a quoted-printable value, or of any value of a file read as UTF-8). A
// card's problems name the line of the property, or of its BEGIN:VCARD.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input/ByteSource.h"
#include "cli/input/ImportCheck.h"

namespace vocatrek::cli {

// Reads the whole input; its lines are numbered from firstLine (so the
// files of a folder can be told apart by their lines). The tally's lines
// is the number of the last line. FatalError when the source cannot be
// read.
ImportTally ReadVcardImport(ByteSource& source, const ImportSettings& settings, const ImportSink& sink,
                            std::int64_t firstLine = 1);

// The same on a text in memory, everything gathered (tests, fuzzing).
ImportPlan ReadImportVcards(std::string_view text, ImportSettings settings = {});

// One card's text (a file of a folder of cards) read as a shop, with
// settings, as an import reads it; and which of the shop's columns the
// card carries: those it has a property for (ORG or FN the Name; ADR the
// Address, City, State and Zip; a TEL the Phone, a fax TEL the Fax; NOTE
// the Attention, Misc and Last sent; X-VOCATREK-STATUS the Status;
// X-VOCATREK-STATE the List), given a value or not. A field the card has
// no property for is the import's default, not the card's word.
struct CardShop {
    std::optional<ImportRow> shop;         // none: problems says why
    std::vector<ImportProblem> problems;   // in the order of the text
    std::array<bool, kCsvColumns.size()> carried{};
    bool deleted = false;  // its Status is Y: a shop an import would not take
    int cards = 0;         // cards begun in the text
    std::string region;    // of its address, as written: the State it gives
};
CardShop ReadCardShop(std::string_view text, const ImportSettings& settings = {});

// The state code of X-VOCATREK-STATE in a card's text (upper case), the
// mark of a card Vocatrek wrote; none when it has none.
std::optional<std::string> CardStateMark(std::string_view text);

}  // namespace vocatrek::cli
