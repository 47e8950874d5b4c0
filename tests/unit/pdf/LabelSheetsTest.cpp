#include <gtest/gtest.h>

#include <string>

#include "pdf/LabelSheets.h"

namespace vocatrek {
namespace {

// The makers' figures, in points, typed here apart from the table so a
// slip in either shows.
struct Expected {
    std::string_view name;
    PageSize paper;
    double width, height;
    int across, down;
    double left, top, pitchAcross, pitchDown;
};
constexpr Expected kExpected[] = {
    {"5160", {612, 792}, 189, 72, 3, 10, 11.25, 36, 200.25, 72},
    {"5161", {612, 792}, 288, 72, 2, 10, 11.25, 36, 301.5, 72},
    {"5162", {612, 792}, 288, 96, 2, 7, 11.25, 60, 301.5, 96},
    {"5163", {612, 792}, 288, 144, 2, 5, 11.25, 36, 301.5, 144},
    {"L7160", {595.276, 841.890}, 181.4, 108, 3, 7, 21.2, 43.9, 187.2, 108},
    {"L7163", {595.276, 841.890}, 280.913, 108, 2, 7, 13.323, 42.803, 288, 108},
};

TEST(LabelSheets, EachSheetHasTheMakersGeometry) {
    ASSERT_EQ(LabelSheets().size(), std::size(kExpected));
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(std::string(e.name));
        const std::optional<LabelSheet> sheet = FindLabelSheet(e.name);
        ASSERT_TRUE(sheet);
        EXPECT_NEAR(sheet->paper.width, e.paper.width, 0.001);
        EXPECT_NEAR(sheet->paper.height, e.paper.height, 0.001);
        EXPECT_NEAR(sheet->labelWidth, e.width, 0.001);
        EXPECT_NEAR(sheet->labelHeight, e.height, 0.001);
        EXPECT_EQ(sheet->across, e.across);
        EXPECT_EQ(sheet->down, e.down);
        EXPECT_NEAR(sheet->left, e.left, 0.001);
        EXPECT_NEAR(sheet->top, e.top, 0.001);
        EXPECT_NEAR(sheet->pitchAcross, e.pitchAcross, 0.001);
        EXPECT_NEAR(sheet->pitchDown, e.pitchDown, 0.001);
    }
}

// Every label lies on its paper, none overlaps its neighbours, and the
// text box inside each is not empty; the labels stand in the middle of
// the paper's width, as the sheets are cut.
TEST(LabelSheets, LabelsLieOnThePaperWithoutOverlapping) {
    for (const LabelSheet& sheet : LabelSheets()) {
        SCOPED_TRACE(std::string(sheet.name));
        EXPECT_GE(sheet.pitchAcross, sheet.labelWidth);
        EXPECT_GE(sheet.pitchDown, sheet.labelHeight);
        const Rectangle first = LabelRectangle(sheet, 1);
        const Rectangle last = LabelRectangle(sheet, LabelsPerSheet(sheet));
        EXPECT_GT(first.left, 0);
        EXPECT_GT(first.top, 0);
        EXPECT_LT(last.Right(), sheet.paper.width);
        EXPECT_LT(last.Bottom(), sheet.paper.height);
        EXPECT_NEAR(first.left, sheet.paper.width - last.Right(), 3.0);
        const Rectangle text = first.Inset(sheet.textMargin);
        EXPECT_GT(text.width, 100);
        EXPECT_GT(text.height, 40);
        EXPECT_GT(sheet.fontSize, 0);
    }
}

TEST(LabelSheets, PositionsRunAcrossThenDown) {
    const LabelSheet sheet = *FindLabelSheet("5160");
    struct Case {
        int position;
        double left, top;
    };
    const Case cases[] = {
        {1, 11.25, 36}, {2, 211.5, 36}, {3, 411.75, 36}, {4, 11.25, 108}, {30, 411.75, 684},
    };
    for (const Case& c : cases) {
        const Rectangle r = LabelRectangle(sheet, c.position);
        EXPECT_DOUBLE_EQ(r.left, c.left) << c.position;
        EXPECT_DOUBLE_EQ(r.top, c.top) << c.position;
        EXPECT_DOUBLE_EQ(r.width, 189) << c.position;
        EXPECT_DOUBLE_EQ(r.height, 72) << c.position;
    }
    EXPECT_EQ(LabelsPerSheet(sheet), 30);
    EXPECT_EQ(LabelsPerSheet(*FindLabelSheet("L7163")), 14);
}

TEST(LabelSheets, FoundByNameInAnyCaseAndNothingForAnUnknownOne) {
    EXPECT_EQ(FindLabelSheet("l7160")->name, "L7160");
    EXPECT_EQ(FindLabelSheet("L7163")->name, "L7163");
    EXPECT_EQ(FindLabelSheet("5162")->name, "5162");
    for (const std::string_view unknown :
         {"", "516", "51600", "avery5160", " 5160", "L716O", "7160"})
        EXPECT_FALSE(FindLabelSheet(unknown)) << unknown;
    EXPECT_EQ(LabelSheetNames(), "5160, 5161, 5162, 5163, L7160, L7163");
}

}  // namespace
}  // namespace vocatrek
