#pragma once
// The 52 states and territories in the order of the state list: each
// with its 16-character menu label and its data file.

#include <array>
#include <string_view>

namespace vocatrek {

struct StateRow {
    std::string_view label;  // two spaces, the name padded to 14
    std::string_view file;   // e.g. "AL.DAT", in the current directory
};

inline constexpr int kStateCount = 52;

// Row k of the list is element k - 1; the state pop-up's choice c selects
// element c.
extern const std::array<StateRow, kStateCount> kStateTable;

}  // namespace vocatrek
