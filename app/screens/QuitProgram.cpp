#include "app/screens/QuitProgram.h"

#include <optional>

#include "app/widgets/ScreenColours.h"
#include "store/records/StateFile.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

template <typename Guard>
void Forget(std::optional<Guard>& guard) {
    if (guard) guard->Forget();
    guard.reset();
}

}  // namespace

EntryPoint QuitProgram(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    CloseStateFile(ps.io, ps.channel);
    HideMouse(tk);
    // Whatever is still on the screen is forgotten, not closed: only the
    // top window is put back before the screen is cleared.
    Forget(ps.stateList);
    Forget(ps.stateMenu);
    Forget(ps.viewer);
    ResetPanels(tk);
    CloseWindow(tk);

    TextScreen& screen = tk.Screen();
    for (int cell = 0; cell < TextScreen::kCells; ++cell) {
        screen.bytes[2 * cell] = ' ';
        screen.bytes[2 * cell + 1] = kDosTextAttr;
    }
    screen.cursor.row = 0;
    screen.cursor.col = 0;
    screen.focus = {};
    return EntryPoint::End;
}

}  // namespace vocatrek
