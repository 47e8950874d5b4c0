#pragma once
// The record form that the edit, add and delete screens share: a window
// with a title, the record line on its bottom edge, the labels and the
// twelve shown fields.

#include <array>
#include <cstdint>
#include <string_view>

#include "app/widgets/ScreenColours.h"
#include "app/EntryPoint.h"
#include "app/widgets/Sorting.h"
#include "store/records/JobShopRecord.h"
#include "store/changes/RecordChanges.h"
#include "tui/Toolkit.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

// Where a field of the record stands on the form (1-based) and its
// colour there. Width is the field's own (kFieldSpecs).
struct FormField {
    Field field;
    int row;
    int col;
    int attr;
};

// In screen order, which is also the order the field editor visits them:
// Misc comes before the three date parts, which stand right of it on the
// same row.
inline constexpr std::array<FormField, 12> kFormFields = {{
    {Field::Name, 8, 19, kRecordAttr},
    {Field::Address, 9, 19, kRecordFieldAttr},
    {Field::City, 10, 19, kRecordFieldAttr},
    {Field::State, 10, 42, kRecordFieldAttr},
    {Field::Zip, 10, 45, kRecordFieldAttr},
    {Field::Attention, 12, 19, kRecordFieldAttr},
    {Field::Phone, 15, 19, kRecordAttr},
    {Field::Fax, 16, 19, kRecordFieldAttr},
    {Field::Misc, 18, 19, kRecordFieldAttr},
    {Field::LastSent1, 18, 55, kRecordDateAttr},
    {Field::LastSent2, 18, 58, kRecordDateAttr},
    {Field::LastSent3, 18, 61, kRecordDateAttr},
}};

// Opens the form window (rows 5..21, columns 5..76, light red on blue,
// double border) and writes title on its top edge from titleCol; the form
// stays while the returned guard lives.
[[nodiscard]] WindowGuard OpenRecordForm(Toolkit& tk, std::string_view title, int titleCol);
// " Record n of count " on the form's bottom edge.
void WriteFormRecordLine(Toolkit& tk, std::int16_t current, std::int16_t count);
// The captions and the two slashes of the date.
void WriteFormLabels(Toolkit& tk);
// Each of the twelve fields at full width in its form colour.
void WriteFormFields(Toolkit& tk, const JobShopRecord& record);
// The whole form over a record: window, title, record line, labels and
// fields, while the returned guard lives.
[[nodiscard]] WindowGuard ShowRecordForm(Toolkit& tk, std::string_view title, int titleCol,
                                         std::int16_t current, std::int16_t count,
                                         const JobShopRecord& record);
// The "Saving..." box over the form while a record is written, for as long
// as the returned guard lives.
[[nodiscard]] WindowGuard OpenSavingBox(Toolkit& tk);

// How a save step ended; quitAsked when F10 during a wait for another
// copy gave up the save to leave the program.
struct SaveResult {
    ChangeOutcome outcome = ChangeOutcome::Saved;
    bool quitAsked = false;
};

// Where a save that changed nothing goes, with its forms closed: the quit
// path when asked for, else the viewer after the status row said why
// (another copy changed the shop, or the wait for it was given up).
EntryPoint AfterUnsavedChange(Toolkit& tk, const SaveResult& save);
// Where the re-sort after a save goes.
EntryPoint AfterSorting(SortingEnd end);

}  // namespace vocatrek
