#pragma once
// A card of Vocatrek's changed elsewhere (a phone, khard's editor) taken
// into its shop, field by field, against what the card was written from:
// a field the card changed and Vocatrek did not takes the card's value; a
// field changed on both sides to different values keeps Vocatrek's, and
// says so; a field the card has no property for is Vocatrek's. The state
// file a card belongs to is never changed by its card.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv/CsvColumns.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

// The columns a card is compared by: every one but List.
using CardColumns = std::array<bool, kCsvColumns.size()>;

// One field of one shop, its two texts as the command line shows them.
struct FieldTexts {
    CsvColumn column;
    std::string here, card;  // Vocatrek's, the card's
};

struct CardFields {
    CardColumns taken{};               // the card's value goes into the shop
    std::vector<FieldTexts> changes;   // of taken: the shop's value and the card's
    std::vector<FieldTexts> conflicts;  // changed on both sides: Vocatrek's kept
    bool any() const { return !changes.empty(); }
};

// base: the record the card was written from; shop: the shop now; card:
// the card read as a record; carried: the columns the card has a
// property for.
CardFields DecideCardFields(const RecordBytes& base, const RecordBytes& shop, const RecordBytes& card,
                            const CardColumns& carried);

// The columns taken copied from card into shop (the shop as it is when
// the change is made).
void TakeColumns(RecordBytes& shop, const RecordBytes& card, const CardColumns& taken);

// Whether a and b hold the same in the column.
bool SameInColumn(const RecordBytes& a, const RecordBytes& b, CsvColumn column);

// "IL ACME CAD": the state code and the shop's Name, as lines name a shop.
std::string ShopLabel(std::string_view stateCode, const RecordBytes& shop);
// "IL ACME CAD: Phone (217) 555-0100 → (217) 555-0111, from its card"
std::string TakenLine(const std::string& label, const FieldTexts& change);
// "IL ACME CAD: Phone changed here and on its card: (217) 555-0199 kept,
// not the card's (217) 555-0111"
std::string ConflictLine(const std::string& label, const FieldTexts& conflict);

}  // namespace vocatrek::cli
