#include "tests/support/HeadlessToolkit.h"

#include <gtest/gtest.h>

#include "tui/Panels.h"

namespace vocatrek::testing {

HeadlessToolkit::HeadlessToolkit() {
    std::int16_t mode = 4;
    InitToolkit(tk, mode);
}

void HeadlessToolkit::OpenTestPanel(int number, int left, int top, int right, int bottom, int frame,
                                    int frameAttr, int textAttr, std::string_view title) {
    std::vector<std::uint16_t>& area = saveAreas.at(static_cast<std::size_t>(number));
    area.assign(static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)), 0);
    std::int16_t n = static_cast<std::int16_t>(number);
    OpenPanel(tk, left, top, right, bottom, frame, frameAttr, title, area, n);
    ASSERT_EQ(n, number) << "panel refused";
    SetPanelAttr(tk, number, textAttr);
}

}  // namespace vocatrek::testing
