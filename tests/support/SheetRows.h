#pragma once
// A sheet of shops as a spreadsheet program holds it: rows of cells, the
// header first, edited by a shop's Name and a column's name, then saved
// as CSV again. For the plain cells of test shops: no cell holds a comma,
// a quote or a line break.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vocatrek::testing {

struct SheetRows {
    std::vector<std::vector<std::string>> rows;

    // The rows of a CSV text (lines ended by CR LF or LF).
    explicit SheetRows(const std::string& csv);

    std::size_t Column(const std::string& name) const;
    // The row of the shop of this Name.
    std::vector<std::string>& Row(const std::string& shop);
    void Set(const std::string& shop, const std::string& column, const std::string& value);
    // The column taken out of every row.
    void Drop(const std::string& column);
    // A row like the shop's, with these cells changed, added at the end.
    void AddLike(const std::string& shop, const std::vector<std::pair<std::string, std::string>>& cells);
    // The sheet saved as CSV, lines ended by CR LF.
    std::string Csv() const;
};

}  // namespace vocatrek::testing
