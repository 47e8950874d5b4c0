#include "app/screens/BossKey.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/widgets/ScreenColours.h"
#include "app/widgets/Popups.h"
#include "platform/FatalError.h"
#include "platform/KeyCodes.h"
#include "store/files/FullIo.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"

namespace vocatrek {

namespace {

// The whole screen, frameless: its save area is the whole screen too, for
// this one use only.
constexpr PanelSpec kBossPanel{.top = 1, .left = 1, .bottom = TextScreen::kRows,
                               .right = TextScreen::kCols, .frame = 0, .attr = kBossBlankAttr};
constexpr std::size_t kBossSaveCells = TextScreen::kCells + 1;
static_assert(static_cast<std::size_t>(kBossPanel.Cells()) <= kBossSaveCells);
constexpr std::int16_t kBossNumber = NumberOf(PanelNumber::BossKey);
constexpr std::size_t kLengthOffset = 5;
constexpr std::size_t kScreenBytes = TextScreen::kCells * 2;

}  // namespace

std::size_t ReadBossScreen(FileIo& io, const std::string& path, TextScreen& screen) {
    const int fd = io.Open(path, O_RDONLY, 0);
    if (fd < 0) return 0;
    std::size_t copied = 0;
    try {
        std::array<std::uint8_t, kBossHeaderBytes> header{};
        if (ReadFully(io, fd, path, header.data(), header.size(), 0) == header.size()) {
            const std::size_t length = header[kLengthOffset] | header[kLengthOffset + 1] << 8;
            std::array<std::uint8_t, kScreenBytes> data{};
            const std::size_t got = ReadFully(io, fd, path, data.data(), std::min(length, kScreenBytes),
                                              static_cast<off_t>(kBossHeaderBytes));
            std::copy_n(data.begin(), got, screen.bytes.begin());
            copied = got;
        }
    } catch (const FatalError&) {
        // A picture that cannot be read is shown as nothing, not reported.
    }
    io.Close(fd);
    return copied;
}

std::string BossScreenPath(const ProgramState& ps) {
    if (ps.programDirectory.empty()) return kBossScreenFile;
    std::string path = ps.programDirectory;
    if (path.back() != '/') path += '/';
    return path + kBossScreenFile;
}

void BossKey(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    TextScreen& screen = tk.Screen();

    std::vector<std::uint16_t> saveArea(kBossSaveCells);
    HideMouse(tk);
    screen.cursor.row = 0;
    screen.cursor.col = 0;
    screen.cursor.visible = false;
    // Nothing of the program is current behind the picture.
    const ScreenFocus focus = std::exchange(screen.focus, ScreenFocus{});

    {
        const PanelGuard panel(tk, kBossNumber, kBossPanel, saveArea);
        // Without the saved screen there would be nothing to put back.
        if (panel.IsOpen()) {
            // A frameless panel leaves its outer ring as it was; the picture
            // hides everything, so whatever it does not cover is blank.
            for (std::size_t i = 0; i < kScreenBytes; i += 2) {
                screen.bytes[i] = ' ';
                screen.bytes[i + 1] = kBossBlankAttr;
            }
            ReadBossScreen(ps.io, BossScreenPath(ps), screen);
            while (ReadKey(tk) != KeyAsRead(kKeyEsc)) {
            }
        }
    }
    screen.focus = focus;
    ShowMouse(tk);
}

}  // namespace vocatrek
