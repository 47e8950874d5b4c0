#include "tests/support/SheetRows.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace vocatrek::testing {

SheetRows::SheetRows(const std::string& csv) {
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::size_t at = 0;
        for (std::size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1)
            cells.push_back(line.substr(at, comma - at));
        cells.push_back(line.substr(at));
        rows.push_back(cells);
    }
}

std::size_t SheetRows::Column(const std::string& name) const {
    const auto at = std::find(rows.at(0).begin(), rows.at(0).end(), name);
    if (at == rows[0].end()) throw std::invalid_argument("no column " + name);
    return static_cast<std::size_t>(at - rows[0].begin());
}

std::vector<std::string>& SheetRows::Row(const std::string& shop) {
    const std::size_t name = Column("Name");
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.at(name) == shop; });
    if (row == rows.end()) throw std::invalid_argument("no row of " + shop);
    return *row;
}

void SheetRows::Set(const std::string& shop, const std::string& column, const std::string& value) {
    Row(shop).at(Column(column)) = value;
}

void SheetRows::Drop(const std::string& column) {
    const std::size_t at = Column(column);
    for (auto& r : rows) r.erase(r.begin() + static_cast<std::ptrdiff_t>(at));
}

void SheetRows::AddLike(const std::string& shop, const std::vector<std::pair<std::string, std::string>>& cells) {
    std::vector<std::string> row = Row(shop);
    for (const auto& [column, value] : cells) row.at(Column(column)) = value;
    rows.push_back(row);
}

std::string SheetRows::Csv() const {
    std::string csv;
    for (const auto& r : rows) {
        for (std::size_t k = 0; k < r.size(); ++k) csv += (k == 0 ? "" : ",") + r[k];
        csv += "\r\n";
    }
    return csv;
}

}  // namespace vocatrek::testing
