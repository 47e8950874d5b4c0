#pragma once
// What an import tells of what it did (or, for a dry run, would do): a
// line for each field of a listed shop it changes, for each shop it marks
// deleted and each field it keeps against the row; with --verbose each
// shop added; and the last line that counts it all. An import none of
// whose rows named a listed shop to update (no Id column, no --update, or
// none found) says its last line in the words it always has: "added 3
// shops (IL 2, TX 1), 2 duplicates skipped".

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/input/ImportCheck.h"
#include "cli/input/ImportDecision.h"

namespace vocatrek::cli {

// How many of each an import made, for its last line.
struct ImportCounts {
    std::vector<std::pair<std::string, std::int64_t>> addedPerState;  // state code, shops; in state-list order
    std::int64_t updated = 0, deleted = 0, unchanged = 0, duplicates = 0;
    std::int64_t deletedRowsSkipped = 0;  // rows of Status Y of no shop
    int linesFollowed = 0;                // history lines given a renamed shop's new Id
};

// "CA ALDERWICK TECHNICAL SVCS: Phone (408) 555-0142 → (408) 555-7777",
// one line a field; "…: marked deleted"; "…: Phone … kept, changed since
// the export (the sheet has …)". code: the state file's.
std::vector<std::string> ToldLines(std::string_view code, const ShopTold& told);
// "IL NEW ONE: added" (--verbose).
std::string AddedLine(std::string_view code, const RecordBytes& shop);

// The last line.
std::string SummaryLine(const ImportCounts& counts, const ImportTally& tally, bool dryRun);

}  // namespace vocatrek::cli
