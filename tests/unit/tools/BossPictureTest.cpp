#include "tools/BossPicture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/Files.h"

namespace vocatrek::boss {
namespace {

// A source with the given picture and colour rows (25 of each unless
// changed) and a legend of two letters.
std::string Source(std::vector<std::string> picture, std::vector<std::string> colours,
                   std::string legend = ". 0x17 page\nM 112 menu\n") {
    std::string s = "A comment line before the first section.\n[picture]\n";
    for (const std::string& row : picture) s += row + "\n";
    s += "\n[colours]\n";
    for (const std::string& row : colours) s += row + "\n";
    s += "\n[legend]\n" + legend;
    return s;
}

std::vector<std::string> Rows(const std::string& row, int n = kRows) {
    return std::vector<std::string>(static_cast<std::size_t>(n), row);
}

TEST(BossPicture, CellsFromPictureColoursAndLegend) {
    std::vector<std::string> picture = Rows("");
    picture[0] = " File  Edit";
    picture[24] = std::string(79, 'x') + "╝";
    std::vector<std::string> colours = Rows(".");
    colours[0] = "MMMMM.";

    std::string error;
    const auto cells = ParsePicture(Source(picture, colours), error);
    ASSERT_TRUE(cells) << error;
    auto at = [&](int row, int col) { return (*cells)[static_cast<std::size_t>(2 * (row * 80 + col))]; };
    auto attr = [&](int row, int col) {
        return (*cells)[static_cast<std::size_t>(2 * (row * 80 + col) + 1)];
    };
    EXPECT_EQ(at(0, 1), 'F');
    EXPECT_EQ(at(0, 11), ' ');  // short rows are filled with blanks
    EXPECT_EQ(at(24, 79), 0xBC);
    EXPECT_EQ(attr(0, 4), 112);
    EXPECT_EQ(attr(0, 5), 0x17);
    EXPECT_EQ(attr(0, 79), 0x17);  // a short colour row repeats its last letter
    EXPECT_EQ(attr(12, 40), 0x17);
}

TEST(BossPicture, MalformedSourcesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string source;
        std::string reason;
    };
    std::vector<std::string> wide = Rows("");
    wide[3] = std::string(81, 'x');
    std::vector<std::string> foreign = Rows("");
    foreign[4] = "€";
    std::vector<std::string> unknown = Rows(".");
    unknown[7] = "..Z";
    std::vector<std::string> emptyColour = Rows(".");
    emptyColour[2] = "";
    const Case cases[] = {
        // The empty line before the next section counts as a blank row.
        {"23 picture rows", Source(Rows("x", 23), Rows(".")), "24 rows"},
        {"26 picture rows", Source(Rows("x", 26), Rows(".")), "26 rows"},
        {"24 colour rows", Source(Rows(""), Rows(".", 24)), "24 rows"},
        {"row too wide", Source(wide, Rows(".")), "row 4 is wider"},
        {"not in code page 437", Source(foreign, Rows(".")), "row 5: character"},
        {"letter not in legend", Source(Rows(""), unknown), "letter 'Z'"},
        {"empty colour row", Source(Rows(""), emptyColour), "colour row 3"},
        {"legend without attribute", Source(Rows(""), Rows("."), ". page\n"), "legend line"},
        {"attribute above 255", Source(Rows(""), Rows("."), ". 256\n"), "legend line"},
        {"no sections", "just text\n", "0 rows"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParsePicture(c.source, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(BossPicture, ImageFileHasTheHeaderThenTheCells) {
    ScreenCells cells{};
    cells[0] = 'A';
    cells[3999] = 0x1F;
    const std::vector<std::uint8_t> file = ScreenImageFile(cells);
    ASSERT_EQ(file.size(), 4007u);
    const std::vector<std::uint8_t> header(file.begin(), file.begin() + 7);
    EXPECT_EQ(header, (std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F}));
    EXPECT_EQ(file[7], 'A');
    EXPECT_EQ(file[4006], 0x1F);
}

TEST(BossPicture, TheDeliveredPictureConverts) {
    const std::string here = __FILE__;
    const std::string path = here.substr(0, here.rfind("tests/unit/")) + "assets/boss-screen.txt";
    const std::optional<std::string> source = testing::ReadFileIfPresent(path);
    ASSERT_TRUE(source) << path;
    std::string error;
    const auto cells = ParsePicture(*source, error);
    ASSERT_TRUE(cells) << error;
    // A picture of a program at work, not an empty screen.
    int written = 0;
    for (int i = 0; i < kRows * kCols; ++i) written += (*cells)[static_cast<std::size_t>(2 * i)] != ' ';
    EXPECT_GT(written, 500);
}

}  // namespace
}  // namespace vocatrek::boss
