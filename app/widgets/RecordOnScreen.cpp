#include "app/widgets/RecordOnScreen.h"

#include "app/ProgramState.h"
#include "app/widgets/RecordForm.h"
#include "app/widgets/Sorting.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

CalendarDate Today(Toolkit& tk) { return LocalDate(tk.machine.Now()); }

RecordedOnScreen RecordContactsOnScreen(ProgramState& ps, std::span<const ContactedShop> shops,
                                        const CalendarDate& date, ContactMethod method, std::string_view note,
                                        const ContactDetails& details) {
    RecordedOnScreen recorded;
    bool quit = false;
    {
        const WindowGuard box = OpenSavingBox(ps.tk);
        ScreenLockWaiter waiter(ps.tk);
        recorded.result = RecordContacts(ps.io, shops, date, method, note, &waiter, details);
        quit = waiter.quitAsked();
    }
    const ContactsRecorded& result = recorded.result;
    if (result.outcome == RecordingOutcome::GaveUp) {
        recorded.way = quit ? RecordedOnScreen::Way::Quit : RecordedOnScreen::Way::GaveUp;
        if (!quit) StatusMessage(ps.tk, kGaveUpSavingMessage);
        return recorded;
    }
    for (std::size_t i = 0; i < result.resorted.size() && i < result.stray.size(); ++i)
        TellStrayBytes(ps.tk, result.resorted[i], result.stray[i]);
    if (result.resortFailed) StatusMessage(ps.tk, ResortFailedMessage(*result.resortFailed));
    return recorded;
}

}  // namespace vocatrek
