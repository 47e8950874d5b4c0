#include "launcher/splash/Splash.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tui/drawing/Colours.h"
#include "launcher/splash/SplashArt.h"
#include "text/Cp437.h"
#include "tui/drawing/ScreenWriting.h"

namespace vocatrek {
namespace {

constexpr int kBackground = kYellowOnBlue;  // the whole screen and both pictures
constexpr int kBright = kBrightWhiteOnBlue;
constexpr int kHighlight = kLightRedOnBlue;
constexpr int kLabel = kLightGreyOnBlue;
constexpr int kDate = kCyanOnBlue;
constexpr int kDarkRule = kBlackOnBlue;

constexpr int kLogoStartRow = 19;
constexpr int kLogoStopRow = 4;
constexpr int kNameStartRow = 25;
constexpr int kNameStopRow = 2;

constexpr std::string_view kMakerName = "                     T A R R O W M A I N E   S O F T W A R E";
constexpr std::string_view kPresents = "                                   Presents...";
constexpr std::string_view kTagLine =
    "          List of CAD and Engineering JobShops and Placement Agencies!";
constexpr std::string_view kDateLabel = "DATE COMPILED:";
constexpr std::string_view kArrows = ">>>                           <<<";
constexpr std::string_view kPrompt = "Hit SPACE BAR to continue";

// A run of spaces followed by a rule of box-drawing lines (0xC4).
std::string Rule(int indent, int length) {
    return std::string(static_cast<std::size_t>(indent), ' ') +
           std::string(static_cast<std::size_t>(length), "─"_cp[0]);
}

void ClearToBackground(Toolkit& tk) {
    TextScreen& screen = tk.Screen();
    for (int i = 0; i < TextScreen::kCells; ++i) screen.bytes[2 * i] = ' ';
    PaintRect(tk, 1, 1, TextScreen::kRows, TextScreen::kCols, kBackground);
}

void SplashPause(Machine& machine, int seconds) { machine.Pause(seconds * 1000); }

}  // namespace

void RisePicture(Toolkit& tk, const RisingPicture& picture, const StepShown& stepShown) {
    const int lineCount = static_cast<int>(picture.lines.size());
    if (lineCount == 0) return;
    // rows[k] is where line k + 1 is written next; every line starts on
    // the start row and moves up one row each time it is written.
    std::vector<int> rows(picture.lines.size(), picture.startRow);
    for (int step = 1; rows[0] > picture.stopRow; ++step) {
        for (int k = 0; k < std::min(step, lineCount); ++k) {
            FastPrint(tk, rows[k], 1, picture.lines[k], kBackground);
            --rows[k];
        }
        tk.machine.Present();
        if (stepShown) stepShown();
    }
}

void ShowSplash(Toolkit& tk, std::string_view listDate, const StepShown& stepShown) {
    ClearToBackground(tk);
    FastPrint(tk, 20, 1, kMakerName, kBright);
    FastPrint(tk, 21, 1, Rule(21, 39), kBright);
    FastPrint(tk, 23, 1, kPresents, kHighlight);
    SplashPause(tk.machine, 1);
    RisePicture(tk, {MakerLogo(), kLogoStartRow, kLogoStopRow}, stepShown);
    SplashPause(tk.machine, 3);

    ClearToBackground(tk);
    RisePicture(tk, {ProductName(), kNameStartRow, kNameStopRow}, stepShown);
    FastPrint(tk, 11, 1, kTagLine, kBright);
    FastPrint(tk, 15, 1, Rule(3, 74), kDarkRule);
    SplashPause(tk.machine, 2);
    FastPrint(tk, 18, 47, kDateLabel, kLabel);
    FastPrint(tk, 18, 62, listDate, kDate);
    SplashPause(tk.machine, 2);
    FastPrint(tk, 25, 24, kArrows, kHighlight);
    FastPrint(tk, 25, 28, kPrompt, kBackground);
}

void WaitForSpaceBar(Machine& machine) {
    while ((machine.ReadKey() & 0xFF) != ' ') {
    }
}

void RunSplash(Toolkit& tk, std::string_view listDate, const StepShown& stepShown) {
    ShowSplash(tk, listDate, stepShown);
    WaitForSpaceBar(tk.machine);
}

}  // namespace vocatrek
