#include "app/widgets/RecordForm.h"

#include "app/screens/Viewer.h"
#include "tui/controls/StatusMessage.h"
#include "text/Cp437.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

constexpr int kFormAttr = 0x1C;  // light red on blue
// Rows 5..21, columns 5..76.
constexpr WindowSpec kFormWindow{.top = 5, .left = 5, .bottom = 21, .right = 76, .attr = kFormAttr,
                                 .border = 2, .shadow = WindowShadow::Right};
constexpr int kTitleAttr = 0x1F;
constexpr int kNumberAttr = 0x1E;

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
    {8, 13, "NAME:", kTitleAttr},
    {9, 13, "ADDR:", kTitleAttr},
    {12, 13, "ATTN:", kTitleAttr},
    {15, 12, "PHONE:", kTitleAttr},
    {15, 58, "Last", kTitleAttr},
    {16, 14, "FAX:", kTitleAttr},
    {16, 54, "Sent Resumè"_cp, kTitleAttr},
    {18, 13, "MISC:", kTitleAttr},
    {18, 57, "/", kNumberAttr},
    {18, 60, "/", kNumberAttr},
}};

}  // namespace

WindowGuard OpenRecordForm(Toolkit& tk, std::string_view title, int titleCol) {
    WindowGuard form(tk, kFormWindow);
    FastPrint(tk, kFormWindow.top, titleCol, title, kTitleAttr);
    return form;
}

void WriteFormRecordLine(Toolkit& tk, std::int16_t current, std::int16_t count) {
    WriteRecordLine(tk,
                    {.row = kRecordLineRow, .col = kRecordLineCol, .shift = 1, .labelAttr = kTitleAttr,
                     .numberAttr = kNumberAttr},
                    current, count);
}

void WriteFormLabels(Toolkit& tk) {
    for (const Label& label : kLabels) FastPrint(tk, label.row, label.col, label.text, label.attr);
}

void WriteFormFields(Toolkit& tk, const JobShopRecord& record) {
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
    constexpr int kAttr = 0x4F;  // bright white on red
    WindowGuard box(tk, {.top = 9, .left = 28, .bottom = 15, .right = 53, .attr = kAttr,
                         .border = 2, .shadow = WindowShadow::Right});
    FastPrint(tk, 12, 37, "Saving...", kAttr);
    return box;
}

EntryPoint AfterUnsavedChange(Toolkit& tk, const SaveResult& save) {
    if (save.quitAsked) return EntryPoint::QuitProgram;
    StatusMessage(tk, save.outcome == ChangeOutcome::GaveUp ? kGaveUpSavingMessage : kChangedElsewhereMessage);
    return EntryPoint::OpenViewer;
}

EntryPoint AfterSorting(SortingEnd end) {
    return end == SortingEnd::Quit ? EntryPoint::QuitProgram : EntryPoint::OpenViewer;
}

}  // namespace vocatrek
