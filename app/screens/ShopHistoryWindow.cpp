#include "app/screens/ShopHistoryWindow.h"

#include "app/widgets/ScreenColours.h"
#include "app/screens/RecordContact.h"
#include "app/screens/ShowHelp.h"
#include "app/widgets/Popups.h"
#include "text/Words.h"
#include "tui/controls/StatusMessage.h"

namespace vocatrek {

namespace {

// Rows 4..21, columns 8..72: an inside of 63 x 16 for lines of up to 60.
constexpr PanelSpec kHistoryPanel{.top = 4, .left = 8, .bottom = 21, .right = 72, .frame = 1,
                                  .attr = kListFrameAttr};
static_assert(FitsSaveArea(kHistoryPanel, PanelNumber::ShopHistory));
constexpr int kMethodWidth = 10;
// What the window's list takes.
constexpr std::size_t kMaxLines = 256;


}  // namespace

std::string ContactLine(const Contact& contact) {
    return ShortDate(contact.date) + "  " + FitToWidth(MethodName(contact.method), kMethodWidth) + contact.note;
}

std::vector<std::string> ContactLines(const std::vector<Contact>& contacts) {
    std::vector<std::string> lines;
    const bool all = contacts.size() <= kMaxLines;
    const std::size_t shown = all ? contacts.size() : kMaxLines - 1;
    for (std::size_t i = 0; i < shown; ++i) lines.push_back(ContactLine(contacts[i]));
    if (!all) lines.push_back("... and " + std::to_string(contacts.size() - shown) + " older: vocatrek log");
    if (lines.size() < 2) lines.emplace_back();
    return lines;
}

void ShowShopHistory(ProgramState& ps) {
    if (ps.RecordCount < 1) {
        StatusMessage(ps.tk, kNoShopMessage);
        return;
    }
    const ContactHistory history = ReadContactHistory(ps.io);
    const std::vector<Contact> contacts = ShopHistory(history, KeyOf(ps.StateFile.substr(0, 2), ps.shownRecord));
    if (contacts.empty()) {
        ShowStatusNote(ps.tk, kNoContactsMessage);
        return;
    }
    PanelSpec panel = kHistoryPanel;
    const std::string title = std::string(TrimTrailingBlanks(FieldBytes(ps.shownRecord, Field::Name)));
    panel.title = title;
    const std::vector<std::string> lines = ContactLines(contacts);
    ShowScrollingText(ps, panel, PanelNumber::ShopHistory, lines);
}

}  // namespace vocatrek
