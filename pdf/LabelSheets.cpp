#include "pdf/LabelSheets.h"

#include <array>

#include "text/AsciiCase.h"

namespace vocatrek {

namespace {

// Corners and pitches as the makers' templates give them (the US sheets
// in inches, the A4 ones in millimetres or points). Each sheet's labels
// lie inside its paper with the same margin left and right.
constexpr std::array kSheets = {
    LabelSheet{.name = "5160",
               .description = "Avery 5160 address labels, 1 x 2 5/8 in, 30 a sheet (US Letter)",
               .paper = kUsLetter,
               .labelWidth = 189,
               .labelHeight = 72,
               .across = 3,
               .down = 10,
               .left = 11.25,
               .top = 36,
               .pitchAcross = 200.25,
               .pitchDown = 72,
               .textMargin = 6,
               .fontSize = 10},
    LabelSheet{.name = "5161",
               .description = "Avery 5161 address labels, 1 x 4 in, 20 a sheet (US Letter)",
               .paper = kUsLetter,
               .labelWidth = Inches(4),
               .labelHeight = Inches(1),
               .across = 2,
               .down = 10,
               .left = Inches(0.15625),
               .top = Inches(0.5),
               .pitchAcross = Inches(4.1875),
               .pitchDown = Inches(1),
               .textMargin = 6,
               .fontSize = 10},
    LabelSheet{.name = "5162",
               .description = "Avery 5162 address labels, 1 1/3 x 4 in, 14 a sheet (US Letter)",
               .paper = kUsLetter,
               .labelWidth = Inches(4),
               .labelHeight = Inches(4.0 / 3.0),
               .across = 2,
               .down = 7,
               .left = Inches(0.15625),
               .top = Inches(5.0 / 6.0),
               .pitchAcross = Inches(4.1875),
               .pitchDown = Inches(4.0 / 3.0),
               .textMargin = 7,
               .fontSize = 11},
    LabelSheet{.name = "5163",
               .description = "Avery 5163 shipping labels, 2 x 4 in, 10 a sheet (US Letter)",
               .paper = kUsLetter,
               .labelWidth = Inches(4),
               .labelHeight = Inches(2),
               .across = 2,
               .down = 5,
               .left = Inches(0.15625),
               .top = Inches(0.5),
               .pitchAcross = Inches(4.1875),
               .pitchDown = Inches(2),
               .textMargin = 9,
               .fontSize = 12},
    // L7160 as its common template has it: a label of 181.4 pt (64 mm)
    // where the maker gives 63.5 mm, and the corner about a point lower
    // and to the right; the text margin takes up the difference.
    LabelSheet{.name = "L7160",
               .description = "Avery L7160 address labels, 63.5 x 38.1 mm, 21 a sheet (A4)",
               .paper = kA4,
               .labelWidth = 181.4,
               .labelHeight = 108,
               .across = 3,
               .down = 7,
               .left = 21.2,
               .top = 43.9,
               .pitchAcross = 187.2,
               .pitchDown = 108,
               .textMargin = 6,
               .fontSize = 10},
    LabelSheet{.name = "L7163",
               .description = "Avery L7163 address labels, 99.1 x 38.1 mm, 14 a sheet (A4)",
               .paper = kA4,
               .labelWidth = Millimetres(99.1),
               .labelHeight = Millimetres(38.1),
               .across = 2,
               .down = 7,
               .left = Millimetres(4.7),
               .top = Millimetres(15.1),
               .pitchAcross = Millimetres(101.6),
               .pitchDown = Millimetres(38.1),
               .textMargin = 7,
               .fontSize = 11},
};

}  // namespace

std::span<const LabelSheet> LabelSheets() {
    return kSheets;
}

std::optional<LabelSheet> FindLabelSheet(std::string_view name) {
    for (const LabelSheet& sheet : kSheets)
        if (SameLetters(sheet.name, name)) return sheet;
    return std::nullopt;
}

std::string LabelSheetNames() {
    std::string names;
    for (const LabelSheet& sheet : kSheets) {
        if (!names.empty()) names += ", ";
        names += sheet.name;
    }
    return names;
}

Rectangle LabelRectangle(const LabelSheet& sheet, int position) {
    const int column = (position - 1) % sheet.across;
    const int row = (position - 1) / sheet.across;
    return {.left = sheet.left + column * sheet.pitchAcross,
            .top = sheet.top + row * sheet.pitchDown,
            .width = sheet.labelWidth,
            .height = sheet.labelHeight};
}

}  // namespace vocatrek
