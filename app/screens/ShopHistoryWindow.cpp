#include "app/screens/ShopHistoryWindow.h"

#include <optional>

#include "app/widgets/ScreenColours.h"
#include "app/screens/RecordContact.h"
#include "app/widgets/FindPrompt.h"
#include "app/widgets/Popups.h"
#include "app/widgets/Sorting.h"
#include "platform/KeyCodes.h"
#include "store/history/HistoryCorrections.h"
#include "store/history/ShopEdit.h"
#include "text/Words.h"
#include "tui/controls/PopupMenu.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/Panels.h"

namespace vocatrek {

namespace {

// Rows 4..21, columns 8..72: an inside of 63 x 16 for lines of up to 60.
constexpr PanelSpec kHistoryPanel{.top = 4, .left = 8, .bottom = 21, .right = 72, .frame = 1,
                                  .attr = kListFrameAttr};
static_assert(FitsSaveArea(kHistoryPanel, PanelNumber::ShopHistory));
constexpr int kTextAttr = kHelpTextAttr;  // as the help texts
constexpr int kMethodWidth = 10;
// What the window's list takes.
constexpr std::size_t kMaxLines = 255;
constexpr KeyCode kCorrectionKeys[] = {kKeyDel};

// The shop's contacts as the window lists them: its lines, and which
// contact each stands for (none: the twins' line, the count of the rest).
struct HistoryPage {
    std::vector<std::string> lines;
    std::vector<std::optional<Contact>> contacts;
};

// The shop's lines as the file holds them now: those the last H found
// while the file is the one they were read from (no read of it then).
const ShopLines& LinesNow(ProgramState& ps, const std::vector<std::string>& ids) {
    FileStatus now;
    const bool same = ps.shopLines && ps.shopLines->head.present && ps.shopLines->shopIds == ids &&
                      ps.io.PathStatus(kHistoryFile, now) == 0 && SameFile(now, ps.shopLines->file);
    if (!same) ps.shopLines = ReadShopLines(ps.io, ids);
    return *ps.shopLines;
}

// The page of the history as the file holds it now; none, told, when
// there is nothing to show.
std::optional<HistoryPage> PageOf(ProgramState& ps) {
    const std::string code = ps.StateFile.substr(0, 2);
    const std::vector<std::string> ids = ps.channel.IsOpen()
                                             ? TwinIdsIn(ps.io, ps.channel, code, ps.CurrentRecord, ps.shownRecord)
                                             : std::vector<std::string>{ShopIdOf(code, ps.shownRecord)};
    const ShopLines& found = LinesNow(ps, ids);
    if (found.head.linkToNothing) {
        StatusMessage(ps.tk, kHistoryLinkToNothingMessage);
        return std::nullopt;
    }
    const std::vector<Contact>& contacts = found.contacts;
    if (contacts.empty()) {
        ShowStatusNote(ps.tk, kNoContactsMessage);
        return std::nullopt;
    }
    HistoryPage page;
    if (ids.size() > 1) {
        page.lines.push_back(TwinsLine(static_cast<int>(ids.size())));
        page.contacts.emplace_back();
    }
    const std::vector<std::string> lines = ContactLines(contacts);
    for (std::size_t k = 0; k < lines.size() && page.lines.size() < kMaxLines; ++k) {
        page.lines.push_back(lines[k]);
        page.contacts.push_back(k < contacts.size() && !lines[k].starts_with("... and ") ? std::optional(contacts[k])
                                                                                           : std::nullopt);
    }
    return page;
}

// A correction of the contact, under the lock; what row 25 says of it.
std::string Corrected(ProgramState& ps, const Contact& contact, bool remove) {
    CorrectionOutcome outcome;
    {
        ScreenLockWaiter waiter(ps.tk);
        if (remove) {
            outcome = RemoveContact(ps.io, contact, &waiter);
        } else {
            const std::optional<Contact> changed = ChangeContactOnForm(ps, contact);
            if (!changed) return {};
            outcome = ChangeContact(ps.io, contact, *changed, &waiter);
        }
    }
    switch (outcome) {
        case CorrectionOutcome::Done: return remove ? "Contact removed" : "Contact changed";
        case CorrectionOutcome::GaveUp: return std::string(kGaveUpSavingMessage);
        case CorrectionOutcome::NotOurs: return "HISTORY.CSV is not a contact history: nothing changed";
        default: return "Contact changed in another window: nothing changed";
    }
}

}  // namespace

std::string TwinsLine(int shops) {
    return std::to_string(shops) + " shops have this Name and Zip: contacts shown together";
}

std::string ContactLine(const Contact& contact) {
    return ShortDate(contact.date) + "  " + FitToWidth(MethodName(contact.method), kMethodWidth) + contact.note;
}

std::vector<std::string> ContactLines(const std::vector<Contact>& contacts) {
    std::vector<std::string> lines;
    const bool all = contacts.size() <= kMaxLines;
    // One line is held back for the count: 300 contacts give 255 lines and "... and 45 older".
    const std::size_t shown = all ? contacts.size() : kMaxLines - 1;
    for (std::size_t i = 0; i < shown; ++i) lines.push_back(ContactLine(contacts[i]));
    if (!all) lines.push_back("... and " + std::to_string(contacts.size() - shown) + " older: vocatrek log");
    // ShowScrollingText takes at least two lines, so a single contact is followed by an empty one.
    if (lines.size() < 2) lines.emplace_back();
    return lines;
}

void ShowShopHistory(ProgramState& ps) {
    if (ps.RecordCount < 1) {
        StatusMessage(ps.tk, kNoShopMessage);
        return;
    }
    std::int16_t start = 0;
    for (std::optional<HistoryPage> page = PageOf(ps); page; page = PageOf(ps)) {
        MenuOutcome menu;
        {
            PanelSpec panel = kHistoryPanel;
            const std::string title(TrimTrailingBlanks(FieldBytes(ps.shownRecord, Field::Name)));
            panel.title = title;
            const PopupGuard popup = OpenPopup(ps, panel, PanelNumber::ShopHistory);
            if (!popup.IsOpen()) return;
            SetPanelAttr(ps.tk, popup.Number(), kTextAttr);
            menu = PopupMenu(ps.tk, popup.Number(),
                             {.items = page->lines, .columnWidth = panel.Width() - 2, .barAttr = kTextAttr,
                              .start = start, .exitKeys = kCorrectionKeys});
        }
        if (menu.ending == MenuEnding::Left || menu.ending == MenuEnding::Refused) return;
        start = menu.item;
        const std::optional<Contact>& contact = page->contacts[static_cast<std::size_t>(menu.item)];
        if (!contact) continue;
        const bool remove = menu.ending == MenuEnding::ExitKey;
        if (remove && !AskYesNo(ps.tk, kRemoveQuestion)) continue;
        const std::string told = Corrected(ps, *contact, remove);
        if (!told.empty()) ShowStatusNote(ps.tk, told);
    }
}

}  // namespace vocatrek
