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
// Rows 5..20, columns 4..57: over the record window, left of the
// "Functions" buttons.
constexpr WindowSpec kFormWindow{.top = 5, .left = 4, .bottom = 20, .right = 57, .attr = kFormAttr,
                                 .border = 2, .shadow = WindowShadow::Right};
constexpr std::string_view kRecordTitle = " Record a Contact ";
constexpr std::string_view kChangeTitle = " Change a Contact ";
// Centres the title on the window: columns 4..57 are 54 wide and the title is 18, so it starts at
// 4 + (54 - 18) / 2 = 22.
constexpr int kTitleCol = 22;

constexpr int kFieldCol = 16;
constexpr int kNameRow = 7, kCityRow = 8;
constexpr int kDateWidth = 8;    // MM/DD/YY
constexpr int kMenuWidth = 13;   // "Interview set"
constexpr int kTextWidth = 40;
static_assert(kPositionLength == kTextWidth && kPersonLength == kTextWidth && kNoteLength == kTextWidth &&
              kReferenceLength == 2 * kTextWidth);

// The form's fields, by the numbers the field editor moves between, in
// the order they are visited; then the save menu.
enum FormField : std::int16_t {
    kDate = 1, kMethod, kPosition, kResult, kReference1, kReference2, kPerson, kNext, kNote, kSave
};
struct FieldPlace {
    FormField field;
    int row;
    std::string_view label;  // its colon one column before kFieldCol - 1
};
constexpr std::array<FieldPlace, 9> kPlaces = {{
    {kDate, 10, "DATE:"},         {kMethod, 11, "METHOD:"},   {kPosition, 12, "POSITION:"},
    {kResult, 13, "RESULT:"},     {kReference1, 14, "REFERENCE:"}, {kReference2, 15, ""},
    {kPerson, 16, "PERSON:"},     {kNext, 17, "NEXT:"},       {kNote, 18, "NOTE:"},
}};
constexpr int RowOf(FormField field) { return kPlaces[static_cast<std::size_t>(field - kDate)].row; }

// The methods, over the form from the Method field down; Mail first.
constexpr std::array<std::string_view, 9> kMethodItems = {"  Mail",      "  Fax",    "  E-mail",   "  Phone", "  Visit",
                                                          "  Interview", "  Online", "  Activity", "  Other"};
static_assert(kMethodItems.size() == kContactMethods.size());
constexpr MenuBox kMethodMenu = {.panel = PanelNumber::ContactMenu, .top = RowOf(kMethod) - 1, .height = 11,
                                 .title = "Method", .items = kMethodItems};
static_assert(FitsSaveArea(MenuBoxPanel(kMethodMenu), kMethodMenu.panel));

// The results, none first.
constexpr std::array<std::string_view, 10> kResultItems = {
    "  (none)",      "  Applied", "  No opening", "  Interview set", "  Interviewed",
    "  Offer",       "  Hired",   "  Not hired",  "  No answer",     "  Other"};
static_assert(kResultItems.size() == kContactResults.size() + 1);
constexpr MenuBox kResultMenu = {.panel = PanelNumber::ContactMenu, .top = RowOf(kResult) - 1, .height = 12,
                                 .title = "Result", .items = kResultItems};
static_assert(FitsSaveArea(MenuBoxPanel(kResultMenu), kResultMenu.panel));

constexpr std::array<std::string_view, 2> kSaveItems = {"  Save Contact", "  Cancel"};
constexpr std::int16_t kSaveItem = 0;
// Shares its panel number, and so its save area, with the method menu; the two must not be open at
// the same time.
constexpr MenuBox kSaveMenu = {.panel = PanelNumber::ContactMenu, .top = 10, .height = 4,
                               .title = "Contact", .items = kSaveItems};
static_assert(FitsSaveArea(MenuBoxPanel(kSaveMenu), kSaveMenu.panel));

constexpr std::string_view kNotADate = "Not a date (MM/DD/YY): ";

// What the form holds, as typed (code page 437, each text at its width).
struct ContactForm {
    std::string date;
    ContactMethod method = ContactMethod::Mail;
    std::string position;
    ContactResult result = ContactResult::None;
    std::string reference1, reference2;
    std::string person;
    std::string next;
    std::string note;
};

// The shop the form is about, as its two top lines show it.
struct FormShop {
    std::string name, city, state, zip;
};

// The note as the history keeps it: no trailing blanks.
std::string Trimmed(std::string text) {
    // For empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string* TextOf(ContactForm& form, FormField field) {
    switch (field) {
        case kDate: return &form.date;
        case kPosition: return &form.position;
        case kReference1: return &form.reference1;
        case kReference2: return &form.reference2;
        case kPerson: return &form.person;
        case kNext: return &form.next;
        case kNote: return &form.note;
        default: return nullptr;
    }
}

int WidthOf(FormField field) { return field == kDate || field == kNext ? kDateWidth : kTextWidth; }

std::string ShownValue(ContactForm& form, FormField field) {
    if (field == kMethod) return FitToWidth(MethodName(form.method), kMenuWidth);
    if (field == kResult) return FitToWidth(ResultName(form.result), kMenuWidth);
    return FitToWidth(*TextOf(form, field), WidthOf(field));
}

int AttrOf(FormField field) { return field == kDate || field == kNext ? kDateAttr : kGreyAttr; }

void ShowForm(Toolkit& tk, std::string_view title, const FormShop& shop, ContactForm& form) {
    FastPrint(tk, kFormWindow.top, kTitleCol, title, kLabelAttr);
    FastPrint(tk, kNameRow, kFieldCol - 6, "SHOP:", kLabelAttr);
    FastPrint(tk, kNameRow, kFieldCol, FitToWidth(shop.name, 32), kFormAttr);
    FastPrint(tk, kCityRow, kFieldCol,
              FitToWidth(shop.city, 22) + " " + FitToWidth(shop.state, 2) + " " + FitToWidth(shop.zip, 5), kGreyAttr);
    for (const FieldPlace& p : kPlaces) {
        if (!p.label.empty())
            FastPrint(tk, p.row, kFieldCol - 1 - static_cast<int>(p.label.size()), p.label, kLabelAttr);
        FastPrint(tk, p.row, kFieldCol, ShownValue(form, p.field), AttrOf(p.field));
    }
}

// How a step of the form ended.
enum class Step { Next, Back, Leave };

Step EditText(Toolkit& tk, ContactForm& form, FormField field) {
    TextScreen& screen = tk.Screen();
    screen.cursor.row = RowOf(field) - 1;
    screen.cursor.col = kFieldCol - 1;
    std::int16_t index = field;
    bool escaped = false;
    const std::string value = EditLine(tk, static_cast<std::int16_t>(WidthOf(field)), *TextOf(form, field), index,
                                       EditStart::AsIs, &escaped);
    if (escaped) return Step::Leave;
    *TextOf(form, field) = value;
    FastPrint(tk, RowOf(field), kFieldCol, value, AttrOf(field));
    return index < field ? Step::Back : Step::Next;
}

// A menu from the value held: Return takes the one chosen, Esc leaves the form.
Step ChooseFromMenu(ProgramState& ps, ContactForm& form, FormField field) {
    const MenuBox& box = field == kMethod ? kMethodMenu : kResultMenu;
    std::optional<std::int16_t> item;
    {
        const PopupGuard menu = OpenMenuBox(ps, box);
        const auto start = field == kMethod ? static_cast<std::int16_t>(form.method)
                                            : static_cast<std::int16_t>(form.result);
        item = RunMenuBox(ps, box, start);
    }
    if (!item) return Step::Leave;
    if (field == kMethod)
        form.method = kContactMethods[static_cast<std::size_t>(*item)];
    else
        form.result = static_cast<ContactResult>(*item);
    FastPrint(ps.tk, RowOf(field), kFieldCol, ShownValue(form, field), kGreyAttr);
    return Step::Next;
}

// Why the form cannot be saved as it is, and the field to go back to;
// none when it can.
std::optional<std::pair<std::string, FormField>> Refusal(const ContactForm& form, const CalendarDate& today) {
    const std::optional<CalendarDate> date = ParseLastSent(form.date);
    if (!date) return std::pair{std::string(kNotADate) + Trimmed(form.date), kDate};
    if (today < *date) return std::pair{AfterTodayMessage(*date), kDate};
    if (!Trimmed(form.next).empty() && !ParseLastSent(form.next))
        return std::pair{std::string(kNotADate) + Trimmed(form.next), kNext};
    return std::nullopt;
}

// The form until it is saved (the form) or left (none); closed when this
// returns. Row 25 says the form was left.
std::optional<ContactForm> FillForm(ProgramState& ps, std::string_view title, const FormShop& shop, ContactForm form,
                                    std::string_view leftMessage) {
    Toolkit& tk = ps.tk;
    HideMouse(tk);
    const WindowGuard window(tk, kFormWindow);
    ShowForm(tk, title, shop, form);
    auto left = [&] {
        ShowStatusNote(tk, leftMessage);
        return std::nullopt;
    };
    std::int16_t field = kDate;
    for (;;) {
        if (field < kDate) field = kDate;  // Up on the Date
        Step step = Step::Next;
        if (field == kMethod || field == kResult) {
            step = ChooseFromMenu(ps, form, static_cast<FormField>(field));
        } else if (field != kSave) {
            step = EditText(tk, form, static_cast<FormField>(field));
        } else {
            std::optional<std::int16_t> item;
            {
                const PopupGuard menu = OpenMenuBox(ps, kSaveMenu);
                item = RunMenuBox(ps, kSaveMenu, kSaveItem);
            }
            if (item != kSaveItem) return left();
            const auto refusal = Refusal(form, Today(tk));
            if (!refusal) return form;
            StatusMessage(tk, refusal->first);
            field = refusal->second;
            continue;
        }
        if (step == Step::Leave) return left();
        field = static_cast<std::int16_t>(step == Step::Back ? field - 1 : field + 1);
    }
}

// The details the form holds.
ContactDetails DetailsOfForm(const ContactForm& form) {
    ContactDetails details;
    details.position = Trimmed(form.position);
    details.result = form.result;
    // Two lines of 40: the second goes on where the first is full, else
    // after a blank.
    const std::string first = Trimmed(form.reference1), second = Trimmed(form.reference2);
    details.reference = first.size() == static_cast<std::size_t>(kTextWidth) || second.empty() || first.empty()
                            ? first + second
                            : first + " " + second;
    details.person = Trimmed(form.person);
    if (!Trimmed(form.next).empty()) details.next = ParseLastSent(form.next);
    return details;
}

ContactForm FormOf(const CalendarDate& date, ContactMethod method, std::string_view note, const ContactDetails& d) {
    ContactForm form;
    form.date = ShortDate(date);
    form.method = method;
    form.position = d.position;
    form.result = d.result;
    form.reference1 = d.reference.substr(0, std::min<std::size_t>(d.reference.size(), kTextWidth));
    form.reference2 = d.reference.size() > kTextWidth ? d.reference.substr(kTextWidth) : std::string();
    form.person = d.person;
    form.next = d.next ? ShortDate(*d.next) : std::string();
    form.note = std::string(note);
    return form;
}

}  // namespace

std::string ContactRecordedNote(ContactMethod method, const CalendarDate& date) {
    return "Contact recorded: " + std::string(MethodName(method)) + " " + ShortDate(date);
}

std::string AfterTodayMessage(const CalendarDate& date) {
    return ShortDate(date) + " is after today: record it once it is made";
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
    const FormShop shop{ps.record[Field::Name], ps.record[Field::City], ps.record[Field::State], ps.record[Field::Zip]};
    ContactDetails offered;
    offered.person = Trimmed(ps.record[Field::Attention]).substr(0, kPersonLength);
    const std::optional<ContactForm> form =
        FillForm(ps, kRecordTitle, shop, FormOf(Today(tk), ContactMethod::Mail, {}, offered), kNothingRecordedMessage);
    if (!form) return EntryPoint::ViewerCommand;
    const CalendarDate date = *ParseLastSent(form->date);

    // A re-sort replaces the file: the viewer reads the new one after.
    CloseStateFile(ps.io, ps.channel);
    const ContactedShop contacted{ps.StateFile, ps.CurrentRecord, ps.shownRecord};
    const RecordedOnScreen recorded = RecordContactsOnScreen(ps, {&contacted, 1}, date, form->method,
                                                             Trimmed(form->note), DetailsOfForm(*form));
    if (recorded.way == RecordedOnScreen::Way::Quit) {
        ps.viewer.reset();
        return EntryPoint::QuitProgram;
    }
    OpenStateFile(ps.io, ps.channel, ps.StateFile, StateFileAccess::Browse);
    ps.RecordCount = CountRecords(ps.io, ps.channel);
    if (recorded.way == RecordedOnScreen::Way::Recorded && recorded.result.vanished > 0) {
        // Found by its bytes under the lock, the shop was not there: the
        // viewer shows what the file holds now.
        StatusMessage(tk, kContactChangedElsewhereMessage);
    } else if (recorded.way == RecordedOnScreen::Way::Recorded) {
        const RecordBytes& now = recorded.result.now.front();
        if (const auto at = LocateRecordBytes(ps.io, ps.channel, ps.CurrentRecord, now)) ps.CurrentRecord = *at;
        std::string note = ContactRecordedNote(form->method, date);
        if (recorded.result.alreadyRecorded > 0) note = "Recorded already: " + note.substr(note.find(": ") + 2);
        ShowStatusNote(tk, note);
    }
    if (ps.CurrentRecord > ps.RecordCount) ps.CurrentRecord = ps.RecordCount;
    return EntryPoint::ShowRecord;
}

std::optional<Contact> ChangeContactOnForm(ProgramState& ps, const Contact& contact) {
    const FormShop shop{contact.shop.name, contact.city, contact.shop.state, contact.shop.zip};
    const std::optional<ContactForm> form = FillForm(
        ps, kChangeTitle, shop, FormOf(contact.date, contact.method, contact.note, DetailsOf(contact)),
        kNothingChangedMessage);
    if (!form) return std::nullopt;
    Contact changed = contact;
    changed.date = *ParseLastSent(form->date);
    changed.method = form->method;
    changed.note = Trimmed(form->note);
    const ContactDetails details = DetailsOfForm(*form);
    changed.position = details.position;
    changed.result = details.result;
    changed.reference = details.reference;
    changed.person = details.person;
    changed.next = details.next;
    return changed;
}

}  // namespace vocatrek
