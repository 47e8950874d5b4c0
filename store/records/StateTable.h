#pragma once
// The 52 states and territories in the order of the state list: each
// with its name and its data file.

#include <array>
#include <optional>
#include <string_view>

namespace vocatrek {

struct StateRow {
    std::string_view name;  // "Alabama", "Dist Columbia": at most 14 characters
    std::string_view file;  // e.g. "AL.DAT", in the data directory

    // The two capital letters the file is named by ("AL").
    constexpr std::string_view code() const { return file.substr(0, 2); }
};

inline constexpr int kStateCount = 52;

// Row k of the list is element k - 1; the state pop-up's choice c selects
// element c.
extern const std::array<StateRow, kStateCount> kStateTable;

// The row whose file is named by code, in either case ("ma", "MA"); none
// for anything else.
std::optional<int> FindStateByCode(std::string_view code);

}  // namespace vocatrek
