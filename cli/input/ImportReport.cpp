#include "cli/input/ImportReport.h"

#include "cli/text/FieldText.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

// "added 3 shops (IL 2, TX 1)", or "would add" for a dry run.
std::string AddedPerState(const ImportCounts& counts, bool dryRun) {
    std::string perState;
    std::int64_t added = 0;
    for (const auto& [code, count] : counts.addedPerState) {
        if (count == 0) continue;
        perState += (perState.empty() ? " (" : ", ") + code + " " + std::to_string(count);
        added += count;
    }
    if (!perState.empty()) perState += ")";
    return std::string(dryRun ? "would add " : "added ") + Counted(added, "shop") + perState;
}

// What the reading left out or mended, each part after ", "; "" when
// nothing.
std::string MendedParts(const ImportTally& tally, std::int64_t deletedRows) {
    std::string parts;
    if (deletedRows > 0) parts += ", " + Counted(deletedRows, "row") + " marked deleted skipped";
    if (tally.zipsGivenZeros > 0)
        parts += ", " + Counted(tally.zipsGivenZeros, "zip code") + " given back " +
                 std::string(ByCount(tally.zipsGivenZeros, "its", "their")) + " leading zeros";
    if (tally.breaksMadeSpaces > 0)
        parts += ", " + Counted(tally.breaksMadeSpaces, "tab or line break", "tabs and line breaks") + " made " +
                 std::string(ByCount(tally.breaksMadeSpaces, "a space", "spaces"));
    return parts;
}

std::string Shop(std::string_view code, const std::string& name) { return std::string(code) + " " + name + ": "; }

}  // namespace

std::vector<std::string> ToldLines(std::string_view code, const ShopTold& told) {
    std::vector<std::string> lines;
    const std::string shop = Shop(code, told.name);
    if (told.kind == ShopTold::Kind::Deleted) lines.push_back(shop + "marked deleted");
    for (const FieldChange& change : told.changed) lines.push_back(shop + ChangeText(change));
    for (const FieldKept& kept : told.kept) lines.push_back(shop + KeptText(kept));
    return lines;
}

std::string AddedLine(std::string_view code, const RecordBytes& shop) {
    return Shop(code, FieldToUtf8(shop, Field::Name)) + "added";
}

std::string SummaryLine(const ImportCounts& counts, const ImportTally& tally, bool dryRun) {
    std::string line = AddedPerState(counts, dryRun);
    if (counts.updated + counts.deleted + counts.unchanged > 0) {
        line += std::string(dryRun ? ", would update " : ", updated ") + Counted(counts.updated, "shop");
        line += dryRun ? ", would mark " + Counted(counts.deleted, "shop") + " deleted"
                       : ", " + Counted(counts.deleted, "shop") + " marked deleted";
        line += ", " + std::to_string(counts.unchanged) + " unchanged";
        if (counts.duplicates > 0) line += ", " + Counted(counts.duplicates, "duplicate") + " skipped";
    } else {
        line += ", " + Counted(counts.duplicates, "duplicate") + " skipped";
    }
    line += MendedParts(tally, tally.deletedRows + counts.deletedRowsSkipped);
    if (counts.linesFollowed > 0)
        line += ", " + Counted(counts.linesFollowed, "contact") + " moved with " +
                std::string(ByCount(counts.linesFollowed, "its shop", "their shops"));
    return line;
}

}  // namespace vocatrek::cli
