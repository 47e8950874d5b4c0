#include "app/screens/QuitProgram.h"

#include <optional>

#include "store/records/StateFile.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

// The colour text output clears with on the way out: light grey on black.
constexpr std::uint8_t kTextColour = 0x07;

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
        screen.bytes[2 * cell + 1] = kTextColour;
    }
    screen.cursor.row = 0;
    screen.cursor.col = 0;
    screen.focus = {};
    return EntryPoint::End;
}

}  // namespace vocatrek
