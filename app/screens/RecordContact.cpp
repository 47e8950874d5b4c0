#include "app/screens/RecordContact.h"

#include <array>
#include <optional>
#include <string_view>

#include "app/widgets/ScreenColours.h"
#include "app/screens/Viewer.h"
#include "app/widgets/EditLine.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/RecordOnScreen.h"
#include "store/records/StateFile.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

// The form in the colours of the record form.
constexpr int kFormAttr = kRecordAttr;
constexpr int kLabelAttr = kRecordLabelAttr;
constexpr int kGreyAttr = kRecordFieldAttr;
constexpr int kDateAttr = kRecordDateAttr;
// Rows 7..16, columns 4..57: over the record window, left of the
// "Functions" buttons.
constexpr WindowSpec kFormWindow{.top = 7, .left = 4, .bottom = 16, .right = 57, .attr = kFormAttr,
                                 .border = 2, .shadow = WindowShadow::Right};
constexpr std::string_view kTitle = " Record a Contact ";
constexpr int kTitleCol = 22;

constexpr int kFieldCol = 14;
constexpr int kNameRow = 9, kCityRow = 10, kDateRow = 12, kMethodRow = 13, kNoteRow = 14;
constexpr int kDateWidth = 8;    // MM/DD/YY
constexpr int kMethodWidth = 9;  // "Interview"

struct Label {
    int row, col;
    std::string_view text;
};
constexpr std::array<Label, 4> kLabels = {{
    {kNameRow, 8, "SHOP:"}, {kDateRow, 8, "DATE:"}, {kMethodRow, 6, "METHOD:"}, {kNoteRow, 8, "NOTE:"},
}};

// The methods, over the form from the Method field down; Mail first.
constexpr std::array<std::string_view, 7> kMethodItems = {"  Mail",  "  Fax",       "  E-mail", "  Phone",
                                                          "  Visit", "  Interview", "  Other"};
static_assert(kMethodItems.size() == kContactMethods.size());
constexpr MenuBox kMethodMenu = {.panel = PanelNumber::ContactMenu, .top = kMethodRow - 1, .height = 9,
                                 .title = "Method", .items = kMethodItems};
static_assert(FitsSaveArea(MenuBoxPanel(kMethodMenu), kMethodMenu.panel));

constexpr std::array<std::string_view, 2> kSaveItems = {"  Save Contact", "  Cancel"};
constexpr std::int16_t kSaveItem = 0;
constexpr MenuBox kSaveMenu = {.panel = PanelNumber::ContactMenu, .top = 10, .height = 4,
                               .title = "Contact", .items = kSaveItems};
static_assert(FitsSaveArea(MenuBoxPanel(kSaveMenu), kSaveMenu.panel));

constexpr std::string_view kNotADate = "Not a date (MM/DD/YY): ";

// The form's fields by the numbers the field editor moves between.
constexpr std::int16_t kDateField = 1, kMethodField = 2, kNoteField = 3;

struct ContactForm {
    std::string date;
    ContactMethod method = ContactMethod::Mail;
    std::string note;
};

void ShowForm(Toolkit& tk, const JobShopRecord& shop, const ContactForm& form) {
    FastPrint(tk, kFormWindow.top, kTitleCol, kTitle, kLabelAttr);
    for (const Label& l : kLabels) FastPrint(tk, l.row, l.col, l.text, kLabelAttr);
    FastPrint(tk, kNameRow, kFieldCol, FitToWidth(shop[Field::Name], 32), kFormAttr);
    FastPrint(tk, kCityRow, kFieldCol,
              FitToWidth(shop[Field::City], 22) + " " + FitToWidth(shop[Field::State], 2) + " " +
                  FitToWidth(shop[Field::Zip], 5),
              kGreyAttr);
    FastPrint(tk, kDateRow, kFieldCol, FitToWidth(form.date, kDateWidth), kDateAttr);
    FastPrint(tk, kMethodRow, kFieldCol, FitToWidth(MethodName(form.method), kMethodWidth), kGreyAttr);
    FastPrint(tk, kNoteRow, kFieldCol, FitToWidth(form.note, static_cast<int>(kNoteLength)), kGreyAttr);
}

std::string EditAt(Toolkit& tk, int row, int width, const std::string& text, int attr, std::int16_t& field) {
    TextScreen& screen = tk.Screen();
    screen.cursor.row = row - 1;
    screen.cursor.col = kFieldCol - 1;
    std::string value = EditLine(tk, static_cast<std::int16_t>(width), text, field);
    FastPrint(tk, row, kFieldCol, value, attr);
    return value;
}

// The method menu from the method held: Return takes the one chosen and
// goes on to the Note, Esc keeps the method and goes back to the Date.
void ChooseMethod(ProgramState& ps, ContactForm& form, std::int16_t& field) {
    const PopupGuard menu = OpenMenuBox(ps, kMethodMenu);
    const std::optional<std::int16_t> item = RunMenuBox(ps, kMethodMenu, static_cast<std::int16_t>(form.method));
    if (!item) {
        field = kDateField;
        return;
    }
    form.method = kContactMethods[static_cast<std::size_t>(*item)];
    field = kNoteField;
}

// The form until it is saved (the contact) or left (none); closed when
// this returns.
std::optional<ContactForm> FillForm(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    HideMouse(tk);
    const WindowGuard window(tk, kFormWindow);
    ContactForm form{.date = ShortDate(Today(tk)), .method = ContactMethod::Mail, .note = {}};
    ShowForm(tk, ps.record, form);
    std::int16_t field = kDateField;
    for (;;) {
        if (field < kDateField) field = kDateField;  // Up on the Date
        switch (field) {
            case kDateField:
                form.date = EditAt(tk, kDateRow, kDateWidth, form.date, kDateAttr, field);
                break;
            case kMethodField:
                ChooseMethod(ps, form, field);
                FastPrint(tk, kMethodRow, kFieldCol, FitToWidth(MethodName(form.method), kMethodWidth), kGreyAttr);
                break;
            case kNoteField:
                form.note = EditAt(tk, kNoteRow, static_cast<int>(kNoteLength), form.note, kGreyAttr, field);
                break;
            default: {
                std::optional<std::int16_t> item;
                {
                    const PopupGuard menu = OpenMenuBox(ps, kSaveMenu);
                    item = RunMenuBox(ps, kSaveMenu, kSaveItem);
                }
                if (item != kSaveItem) return std::nullopt;
                // Saved with a date the calendar has, or back to it; Cancel
                // leaves whatever the date holds.
                if (ParseLastSent(form.date)) return form;
                std::string shown = form.date;
                shown.erase(shown.find_last_not_of(' ') + 1);
                StatusMessage(tk, std::string(kNotADate) + shown);
                field = kDateField;
                break;
            }
        }
    }
}

// The note as the history keeps it: no trailing blanks.
std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

std::string ContactRecordedNote(ContactMethod method, const CalendarDate& date) {
    return "Contact recorded: " + std::string(MethodName(method)) + " " + ShortDate(date);
}

EntryPoint RecordContactFromViewer(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    if (ps.RecordCount < 1) {
        StatusMessage(tk, kNoShopMessage);
        return EntryPoint::ViewerCommand;
    }
    if (ps.channel.readOnly) {
        StatusMessage(tk, kReadOnlyMessage);
        return EntryPoint::ViewerCommand;
    }
    const std::optional<ContactForm> form = FillForm(ps);
    if (!form) return EntryPoint::ViewerCommand;
    const CalendarDate date = *ParseLastSent(form->date);

    // A re-sort replaces the file: the viewer reads the new one after.
    CloseStateFile(ps.io, ps.channel);
    const ContactedShop shop{ps.StateFile, ps.CurrentRecord, ps.shownRecord};
    const RecordedOnScreen recorded = RecordContactsOnScreen(ps, {&shop, 1}, date, form->method, Trimmed(form->note));
    if (recorded.way == RecordedOnScreen::Way::Quit) {
        ps.viewer.reset();
        return EntryPoint::QuitProgram;
    }
    OpenStateFile(ps.io, ps.channel, ps.StateFile, StateFileAccess::Browse);
    ps.RecordCount = CountRecords(ps.io, ps.channel);
    if (recorded.way == RecordedOnScreen::Way::Recorded) {
        const RecordBytes& now = recorded.result.now.front();
        if (const auto at = LocateRecordBytes(ps.io, ps.channel, ps.CurrentRecord, now)) ps.CurrentRecord = *at;
        std::string note = ContactRecordedNote(form->method, date);
        if (recorded.result.vanished > 0) note += "; shop changed elsewhere: Last Sent kept";
        ShowStatusNote(tk, note);
    }
    if (ps.CurrentRecord > ps.RecordCount) ps.CurrentRecord = ps.RecordCount;
    return EntryPoint::ShowRecord;
}

}  // namespace vocatrek
