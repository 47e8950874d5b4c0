#include "tests/support/HeadlessToolkit.h"

#include <gtest/gtest.h>

#include "tui/drawing/Panels.h"
#include "tui/Services.h"

namespace vocatrek::testing {

WindowSpec WindowAt(int row, int col, int height, int width, int attr, int border, int shadow,
                    int explode) {
    // Edges are inclusive, hence the minus one: row 5 with height 3 ends at row 7.
    return {.top = row, .left = col, .bottom = row + height - 1, .right = col + width - 1,
            .attr = attr, .border = border, .shadow = static_cast<WindowShadow>(shadow),
            .explode = explode == 1};
}

PanelSpec PanelAt(int left, int top, int right, int bottom, int frame, int attr,
                  std::string_view title) {
    return {.top = top, .left = left, .bottom = bottom, .right = right, .frame = frame,
            .attr = attr, .title = title};
}

HeadlessToolkit::HeadlessToolkit() { InitToolkit(tk, 4); }

void HeadlessToolkit::OpenTestPanel(int number, int left, int top, int right, int bottom, int frame,
                                    int frameAttr, int textAttr, std::string_view title) {
    std::vector<std::uint16_t>& area = saveAreas.at(static_cast<std::size_t>(number));
    // One 16-bit value for each covered cell: columns 1 to 10 and rows 1 to 5 need 50. A number
    // outside the array makes at() throw.
    area.assign(static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)), 0);
    // A failed ASSERT returns from this function, so the colour below is set only on a panel that
    // opened.
    ASSERT_TRUE(OpenPanel(tk, number, PanelAt(left, top, right, bottom, frame, frameAttr, title), area))
        << "panel refused";
    SetPanelAttr(tk, number, textAttr);
}

}  // namespace vocatrek::testing
