#include "app/screens/BossKey.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "app/widgets/Popups.h"
#include "tui/Panels.h"
#include "tui/Services.h"

namespace vocatrek {

namespace {

constexpr int kBlankAttr = 0;  // black on black
// The whole screen, frameless: its save area is the whole screen too, for
// this one use only.
constexpr PanelSpec kBossPanel{.top = 1, .left = 1, .bottom = TextScreen::kRows,
                               .right = TextScreen::kCols, .frame = 0, .attr = kBlankAttr};
constexpr std::size_t kBossSaveCells = TextScreen::kCells + 1;
static_assert(static_cast<std::size_t>(kBossPanel.Cells()) <= kBossSaveCells);
constexpr std::int16_t kBossNumber = NumberOf(PanelNumber::BossKey);
constexpr int kEscCharacter = 27;
constexpr std::size_t kLengthOffset = 5;
constexpr std::size_t kScreenBytes = TextScreen::kCells * 2;

}  // namespace

std::size_t ReadBossScreen(FileIo& io, const std::string& path, TextScreen& screen) {
    const int fd = io.Open(path, O_RDONLY, 0);
    if (fd < 0) return 0;
    std::array<std::uint8_t, kBossHeaderBytes> header{};
    std::size_t copied = 0;
    if (io.ReadAt(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size())) {
        const std::size_t length = header[kLengthOffset] | header[kLengthOffset + 1] << 8;
        const std::size_t wanted = std::min(length, kScreenBytes);
        std::array<std::uint8_t, kScreenBytes> data{};
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n = io.ReadAt(fd, data.data() + got, wanted - got,
                                        static_cast<off_t>(kBossHeaderBytes + got));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        std::copy_n(data.begin(), got, screen.bytes.begin());
        copied = got;
    }
    io.Close(fd);
    return copied;
}

std::string BossScreenPath(const ProgramState& ps) {
    if (ps.ProgramDirectory.empty()) return kBossScreenFile;
    std::string path = ps.ProgramDirectory;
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

    std::int16_t panel = kBossNumber;
    OpenPanel(tk, kBossPanel, saveArea, panel);
    // Without the saved screen there would be nothing to put back.
    if (panel != kBossNumber) {
        ShowMouse(tk);
        return;
    }

    // A frameless panel leaves its outer ring as it was; the picture hides
    // everything, so whatever it does not cover is blank.
    for (std::size_t i = 0; i < kScreenBytes; i += 2) {
        screen.bytes[i] = ' ';
        screen.bytes[i + 1] = kBlankAttr;
    }
    ReadBossScreen(ps.io, BossScreenPath(ps), screen);

    while (ReadKey(tk) != kEscCharacter) {
    }

    ClosePanel(tk, kBossNumber);
    ShowMouse(tk);
}

}  // namespace vocatrek
