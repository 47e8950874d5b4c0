#pragma once
// A card of Vocatrek's changed elsewhere (a phone, khard's editor) taken
// into its shop, field by field, against what the card was written from:
// a field the card changed and Vocatrek did not takes the card's value; a
// field changed on both sides to different values keeps Vocatrek's, and
// says so; a field the card has no property for is Vocatrek's. The state
// file a card belongs to is never changed by its card. The pieces of a
// field's change are those of a sheet's rows (RowUpdate.h).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv/CsvColumns.h"
#include "cli/input/RowUpdate.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

// Fields by their number; the three date parts by LastSent1.
using ShopFields = std::array<bool, kFieldCount>;

struct CardFields {
    ShopFields taken{};                // the card's value goes into the shop
    std::vector<FieldChange> changes;  // of taken: from the shop's value to the card's
    std::vector<FieldKept> conflicts;  // changed on both sides: Vocatrek's kept
    bool any() const { return !changes.empty(); }
};

// base: the record the card was written from; shop: the shop now; card:
// the card read as a record; carried: the columns the card has a
// property for (CardShop, VcardImport.h).
CardFields DecideCardFields(const RecordBytes& base, const RecordBytes& shop, const RecordBytes& card,
                            const std::array<bool, kCsvColumns.size()>& carried);

// The fields taken copied from card into shop (the shop as it is when
// the change is made).
void TakeFields(RecordBytes& shop, const RecordBytes& card, const ShopFields& taken);

// "IL ACME CAD": the state code and the shop's Name, as lines name a shop.
std::string ShopLabel(std::string_view stateCode, const RecordBytes& shop);
// "IL ACME CAD: Phone (217) 555-0100 → (217) 555-0111, from its card"
std::string TakenLine(const std::string& label, const FieldChange& change);
// "IL ACME CAD: Phone (217) 555-0199 kept, changed here and on its card
// (the card has (217) 555-0111)"
std::string ConflictLine(const std::string& label, const FieldKept& conflict);

}  // namespace vocatrek::cli
