#include "cli/vcard/CardTakeIn.h"

#include "cli/text/FieldText.h"

namespace vocatrek::cli {

namespace {

// The fields a card compares by: every one, the date parts as one.
bool Compared(Field field) { return field != Field::LastSent2 && field != Field::LastSent3; }

// Whether the card has a property for the field.
bool Carried(const std::array<bool, kCsvColumns.size()>& carried, Field field) {
    for (const CsvColumnSpec& spec : kCsvColumns) {
        const bool holds = spec.field == field || (field == Field::LastSent1 && spec.column == CsvColumn::LastSent);
        if (holds) return carried[static_cast<std::size_t>(spec.column)];
    }
    return false;
}

}  // namespace

CardFields DecideCardFields(const RecordBytes& base, const RecordBytes& shop, const RecordBytes& card,
                            const std::array<bool, kCsvColumns.size()>& carried) {
    CardFields decided;
    for (int f = 0; f < kFieldCount; ++f) {
        const auto field = static_cast<Field>(f);
        if (!Compared(field) || !Carried(carried, field)) continue;
        if (SameField(card, base, field) || SameField(card, shop, field)) continue;
        if (SameField(shop, base, field)) {
            decided.taken[static_cast<std::size_t>(f)] = true;
            decided.changes.push_back({field, FieldText(shop, field), FieldText(card, field)});
        } else {
            decided.conflicts.push_back(
                {field, FieldText(shop, field), FieldText(card, field), FieldKept::Why::ChangedOnBothSides});
        }
    }
    return decided;
}

void TakeFields(RecordBytes& shop, const RecordBytes& card, const ShopFields& taken) {
    for (int f = 0; f < kFieldCount; ++f)
        if (taken[static_cast<std::size_t>(f)]) TakeField(shop, card, static_cast<Field>(f));
}

std::string ShopLabel(std::string_view stateCode, const RecordBytes& shop) {
    return std::string(stateCode) + " " + FieldToUtf8(shop, Field::Name);
}

std::string TakenLine(const std::string& label, const FieldChange& change) {
    return label + ": " + ChangeText(change) + ", from its card";
}

std::string ConflictLine(const std::string& label, const FieldKept& conflict) {
    return label + ": " + KeptText(conflict);
}

}  // namespace vocatrek::cli
