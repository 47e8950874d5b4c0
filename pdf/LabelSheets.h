#pragma once
// The label sheets Vocatrek prints addresses on: one row of data a
// sheet, as the makers' templates give them. Labels are numbered from 1
// across the sheet, then down (1, 2, 3 on the first row of a 5160).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pdf/PageGeometry.h"

namespace vocatrek {

struct LabelSheet {
    std::string_view name;         // as the person types it: "5160", "L7160"
    std::string_view description;  // "Avery 5160 address labels, 1 x 2 5/8 in, 30 a sheet"
    PageSize paper;
    double labelWidth = 0;
    double labelHeight = 0;
    int across = 0;
    int down = 0;
    double left = 0;  // the first label's top left corner, from the page's
    double top = 0;
    double pitchAcross = 0;  // from one label's corner to the next one's
    double pitchDown = 0;
    // Inside each label the text keeps this far from every edge.
    double textMargin = 0;
    // The size an address is set in when it fits; a longer one is set
    // smaller (pdf/LabelRun.h).
    double fontSize = 0;
};

// Every sheet, in the order they are listed to the person.
std::span<const LabelSheet> LabelSheets();

// The sheet of that name, in any case ("l7160"); nothing for an unknown
// name (the caller tells the person LabelSheetNames()).
std::optional<LabelSheet> FindLabelSheet(std::string_view name);

// "5160, 5161, 5162, 5163, L7160, L7163".
std::string LabelSheetNames();

constexpr int LabelsPerSheet(const LabelSheet& sheet) {
    return sheet.across * sheet.down;
}

// Pre: 1 <= position <= LabelsPerSheet(sheet). The label's rectangle on
// its page.
Rectangle LabelRectangle(const LabelSheet& sheet, int position);

}  // namespace vocatrek
