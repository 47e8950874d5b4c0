#include "app/widgets/RecordForm.h"

#include "app/widgets/ScreenColours.h"
#include "app/screens/Viewer.h"
#include "tui/controls/StatusMessage.h"
#include "text/Cp437.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

// Rows 5..21, columns 5..76.
constexpr WindowSpec kFormWindow{.top = 5, .left = 5, .bottom = 21, .right = 76, .attr = kRecordAttr,
                                 .border = 2, .shadow = WindowShadow::Right};

constexpr int kRecordLineRow = 21;
constexpr int kRecordLineCol = 30;

struct Label {
    int row;
    int col;
    std::string_view text;
    int attr;
};

// The colons stand in column 17, one blank before the fields' column 19.
constexpr std::array<Label, 10> kLabels = {{
    {8, 13, "NAME:", kRecordLabelAttr},
    {9, 13, "ADDR:", kRecordLabelAttr},
    {12, 13, "ATTN:", kRecordLabelAttr},
    {15, 12, "PHONE:", kRecordLabelAttr},
    {15, 58, "Last", kRecordLabelAttr},
    {16, 14, "FAX:", kRecordLabelAttr},
    {16, 54, "Sent Resumè"_cp, kRecordLabelAttr},
    {18, 13, "MISC:", kRecordLabelAttr},
    {18, 57, "/", kRecordDateAttr},
    {18, 60, "/", kRecordDateAttr},
}};

}  // namespace

WindowGuard OpenRecordForm(Toolkit& tk, std::string_view title, int titleCol) {
    WindowGuard form(tk, kFormWindow);
    FastPrint(tk, kFormWindow.top, titleCol, title, kRecordLabelAttr);
    return form;
}

void WriteFormRecordLine(Toolkit& tk, std::int16_t current, std::int16_t count) {
    WriteRecordLine(tk,
                    {.row = kRecordLineRow, .col = kRecordLineCol, .shift = 1, .labelAttr = kRecordLabelAttr,
                     .numberAttr = kRecordDateAttr},
                    current, count);
}

void WriteFormLabels(Toolkit& tk) {
    for (const Label& label : kLabels) FastPrint(tk, label.row, label.col, label.text, label.attr);
}

void WriteFormFields(Toolkit& tk, const JobShopRecord& record) {
    // Values are fitted to the field's width, not written at their own length, so a short one also
    // covers what a longer one left.
    for (const FormField& f : kFormFields)
        FastPrint(tk, f.row, f.col, FitToWidth(record[f.field], Spec(f.field).width), f.attr);
}

WindowGuard ShowRecordForm(Toolkit& tk, std::string_view title, int titleCol,
                           std::int16_t current, std::int16_t count, const JobShopRecord& record) {
    WindowGuard form = OpenRecordForm(tk, title, titleCol);
    WriteFormRecordLine(tk, current, count);
    WriteFormLabels(tk);
    WriteFormFields(tk, record);
    return form;
}

WindowGuard OpenSavingBox(Toolkit& tk) {
    WindowGuard box(tk, {.top = 9, .left = 28, .bottom = 15, .right = 53, .attr = kNoticeBoxAttr,
                         .border = 2, .shadow = WindowShadow::Right});
    FastPrint(tk, 12, 37, "Saving...", kNoticeBoxAttr);
    return box;
}

EntryPoint AfterUnsavedChange(Toolkit& tk, const SaveResult& save) {
    // Tested before the outcome, so leaving the program shows no message first.
    if (save.quitAsked) return EntryPoint::QuitProgram;
    // Any outcome but GaveUp is told as changed elsewhere, even Saved, so call this only for a
    // save that wrote nothing.
    StatusMessage(tk, save.outcome == ChangeOutcome::GaveUp ? kGaveUpSavingMessage : kChangedElsewhereMessage);
    return EntryPoint::OpenViewer;
}

EntryPoint AfterSorting(SortingEnd end) {
    return end == SortingEnd::Quit ? EntryPoint::QuitProgram : EntryPoint::OpenViewer;
}

}  // namespace vocatrek
