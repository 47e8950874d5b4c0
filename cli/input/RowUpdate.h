#pragma once
// A listed shop updated from an imported row, field by field: the rule of
// what the row changes when the shop may have changed since the row was
// exported.
//
// The row of an exported sheet shows the shop as it was at the export,
// maybe edited. What the shop was at the export is known only in part,
// and each field is judged by what is known of it:
// - A field the input gives no value for (no column of its header) is
//   kept, and so is a blank field whose cell is empty (the export wrote a
//   field stored blank as an empty cell, which would otherwise take the
//   default of a blank field: an Attention, Phone or Fax of None).
// - Name and Zip: the row's. The shop was found by its Id, which is made
//   of them, so the shop still has the Name and Zip it was exported with:
//   a row that differs was edited.
// - LastSent never goes back: the row's date is taken only when it is a
//   later date than the shop's, or the shop has none that is a date. A
//   later date on the shop is a contact recorded since the export (the
//   one change other copies make every day), kept and told; an empty
//   cell never clears a date, and parts that are no date (a sheet brings
//   back a shop's as it holds them) never replace the shop's.
// - Address, City, Attention, Phone and Fax: the row's, unless the
//   contact history shows it stale. The shop's newest contact on or
//   before the row's LastSent was before the export, and it holds the
//   shop's fields of that day (the baseline). A row that holds the
//   baseline's value where the shop now holds another was left as
//   exported while the shop was changed since: the shop's value is kept
//   and told. Any other difference is the user's edit and is taken.
// - State, Misc and Status (N or D) have no baseline: the row's.
// A row found by --update (no Id) is judged the same way without a
// baseline.

#include <optional>
#include <string>
#include <vector>

#include "cli/input/ImportCheck.h"
#include "store/history/ContactHistory.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

// A field of a shop, or the three parts of its LastSent (by LastSent1),
// from one text to another, as the sheet shows them (UTF-8).
struct FieldChange {
    Field field = Field::Name;
    std::string from, to;
};

// A field the row would have changed, kept as the shop holds it.
// ChangedOnBothSides: a card of a folder changed it, and so did the shop
// since the card was written (sheet is then the card's).
struct FieldKept {
    enum class Why { ChangedSinceExport, LaterDate, NotADate, ChangedOnBothSides };
    Field field = Field::Name;
    std::string now, sheet;  // UTF-8
    Why why = Why::ChangedSinceExport;
};

struct RowUpdate {
    RecordBytes after{};
    std::vector<FieldChange> changed;  // in field order
    std::vector<FieldKept> kept;
};

// What a row (its record and what else it says) makes of the shop now.
// baseline: the shop's newest contact on or before the row's LastSent,
// when one is known (see above).
RowUpdate UpdateFromRow(const RecordBytes& now, const RecordBytes& row, const RowFacts& facts,
                        const Contact* baseline);

// Whether a and b hold the same in the field (LastSent1: all three date
// parts), the field of from copied into into, and its text (UTF-8; the
// date parts joined): the pieces of every field-by-field change, of a
// sheet's rows and of a folder's cards.
bool SameField(const RecordBytes& a, const RecordBytes& b, Field field);
void TakeField(RecordBytes& into, const RecordBytes& from, Field field);
std::string FieldText(const RecordBytes& record, Field field);

// The name of a field as a sheet's header says it ("Phone", "LastSent").
std::string_view FieldColumnName(Field field);

// "Phone (217) 555-0100 → (217) 555-0142"; an empty text is "(blank)".
std::string ChangeText(const FieldChange& change);
// "LastSent 06/02/24 kept, later than the sheet's 05/01/24"; "LastSent
// 06/02/24 kept, the sheet's 13/45/24 is no date"; "Phone (217)
// 555-0150 kept, changed here and on its card (the card has (217)
// 555-7777)".
std::string KeptText(const FieldKept& kept);

}  // namespace vocatrek::cli
