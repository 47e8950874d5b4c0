#pragma once
// The columns of the exported and imported CSV, in the order export
// writes them. List is the code of the state file a shop is in; LastSent
// stands for the three date parts; Id is the shop's Id as its card's UID
// holds it ("urn:uuid:…", store/records/ShopIds.h), by which an edited
// sheet's rows find the shops they came from; every other column is one
// field.

#include <array>
#include <optional>
#include <string_view>

#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

enum class CsvColumn { List, Name, Address, City, State, Zip, Attention, Phone, Fax, Misc, LastSent, Status, Id };

struct CsvColumnSpec {
    std::string_view name;
    CsvColumn column;
    std::optional<Field> field;  // the one field it holds, if it is one
};

inline constexpr std::array<CsvColumnSpec, 13> kCsvColumns = {{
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
    {"Id", CsvColumn::Id, std::nullopt},
}};

// The most characters of an Id: "urn:uuid:" and the 36 of the UUID.
inline constexpr std::size_t kCsvIdLength = 45;

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace vocatrek::cli
