#include "app/widgets/LockedRecordRefusal.h"

#include "app/widgets/ScreenColours.h"
#include "platform/KeyCodes.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/Services.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

// Rows 8..16, columns 21..60.
constexpr WindowSpec kBox{.top = 8, .left = 21, .bottom = 16, .right = 60, .attr = kNoticeBoxAttr,
                          .border = 2, .shadow = WindowShadow::Right};
// A 36-character line fills columns 23 to 58, one blank cell inside the border on either side.
constexpr int kLineCol = 23;
constexpr int kFirstLineRow = 10;

}  // namespace

void ShowLockedRecordRefusal(Toolkit& tk, const RefusalLines& lines) {
    const WindowGuard box(tk, kBox);
    FastPrint(tk, 8, 37, " SORRY! ", kNoticeBoxAttr);
    for (std::size_t i = 0; i < lines.size(); ++i)
        FastPrint(tk, kFirstLineRow + static_cast<int>(i), kLineCol, lines[i], kNoticeLineAttr);
    FastPrint(tk, 16, 29, " Hit RETURN to Continue ", kNoticePromptAttr);
    tk.Screen().focus = {kFirstLineRow - 1, kLineCol - 1};  // the apology; the window puts the focus back
    while (ReadKey(tk) != KeyAsRead(kKeyReturn)) {
    }
}

}  // namespace vocatrek
