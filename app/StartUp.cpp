#include "app/StartUp.h"

#include <string>

#include "app/widgets/ScreenColours.h"
#include "text/Cp437.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/Services.h"

namespace vocatrek {

void StartUp(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    // The program does not check the result: its mode is always accepted.
    InitToolkit(tk, kToolkitMode);

    // The save areas are members of the program state, made with it; only
    // the screen is left to prepare.
    TextScreen& screen = tk.Screen();
    for (int cell = 0; cell < TextScreen::kCells; ++cell) {
        screen.bytes[2 * cell] = ' ';
        screen.bytes[2 * cell + 1] = kDosTextAttr;
    }
    PaintRect(tk, 1, 1, TextScreen::kRows, TextScreen::kCols, kDesktopAttr);
    // One 2000-character text runs on from row to row over the whole screen.
    const std::string fill(TextScreen::kCells, "┼"_cp[0]);
    FastPrint(tk, 1, 1, fill, kDesktopAttr);
}

}  // namespace vocatrek
