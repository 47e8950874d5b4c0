#pragma once
// The columns of the exported and imported CSV, in the order export
// writes them. List is the code of the state file a shop is in; LastSent
// stands for the three date parts; every other column is one field.

#include <array>
#include <optional>
#include <string_view>

#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

enum class CsvColumn { List, Name, Address, City, State, Zip, Attention, Phone, Fax, Misc, LastSent, Status };

struct CsvColumnSpec {
    std::string_view name;
    CsvColumn column;
    std::optional<Field> field;  // the one field it holds, if it is one
};

inline constexpr std::array<CsvColumnSpec, 12> kCsvColumns = {{
    {"List", CsvColumn::List, std::nullopt},
    {"Name", CsvColumn::Name, Field::Name},
    {"Address", CsvColumn::Address, Field::Address},
    {"City", CsvColumn::City, Field::City},
    {"State", CsvColumn::State, Field::State},
    {"Zip", CsvColumn::Zip, Field::Zip},
    {"Attention", CsvColumn::Attention, Field::Attention},
    {"Phone", CsvColumn::Phone, Field::Phone},
    {"Fax", CsvColumn::Fax, Field::Fax},
    {"Misc", CsvColumn::Misc, Field::Misc},
    {"LastSent", CsvColumn::LastSent, std::nullopt},
    {"Status", CsvColumn::Status, Field::Status},
}};

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace vocatrek::cli
