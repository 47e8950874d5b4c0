#include "cli/vcard/CardTakeIn.h"

#include <algorithm>

#include "cli/text/FieldText.h"
#include "cli/text/LastSent.h"

namespace vocatrek::cli {

namespace {

constexpr Field kLastSentFields[] = {Field::LastSent1, Field::LastSent2, Field::LastSent3};

// The fields a column stands for: its one field, or the three date parts.
std::vector<Field> FieldsOf(CsvColumn column) {
    if (column == CsvColumn::LastSent) return {std::begin(kLastSentFields), std::end(kLastSentFields)};
    const std::optional<Field> field = kCsvColumns[static_cast<std::size_t>(column)].field;
    return field ? std::vector<Field>{*field} : std::vector<Field>{};
}

std::string ColumnText(const RecordBytes& record, CsvColumn column) {
    std::string text = column == CsvColumn::LastSent ? LastSentText(record)
                                                     : FieldToUtf8(record, *kCsvColumns[static_cast<std::size_t>(column)].field);
    return text.empty() ? "(blank)" : text;
}

std::string_view ColumnName(CsvColumn column) {
    return column == CsvColumn::LastSent ? "Last sent" : kCsvColumns[static_cast<std::size_t>(column)].name;
}

}  // namespace

bool SameInColumn(const RecordBytes& a, const RecordBytes& b, CsvColumn column) {
    for (const Field field : FieldsOf(column))
        if (FieldBytes(a, field) != FieldBytes(b, field)) return false;
    return true;
}

CardFields DecideCardFields(const RecordBytes& base, const RecordBytes& shop, const RecordBytes& card,
                            const CardColumns& carried) {
    CardFields decided;
    for (const CsvColumnSpec& spec : kCsvColumns) {
        const CsvColumn column = spec.column;
        if (column == CsvColumn::List || !carried[static_cast<std::size_t>(column)]) continue;
        if (SameInColumn(card, base, column) || SameInColumn(card, shop, column)) continue;
        FieldTexts texts{column, ColumnText(shop, column), ColumnText(card, column)};
        if (SameInColumn(shop, base, column)) {
            decided.taken[static_cast<std::size_t>(column)] = true;
            decided.changes.push_back(std::move(texts));
        } else {
            decided.conflicts.push_back(std::move(texts));
        }
    }
    return decided;
}

void TakeColumns(RecordBytes& shop, const RecordBytes& card, const CardColumns& taken) {
    for (const CsvColumnSpec& spec : kCsvColumns) {
        if (!taken[static_cast<std::size_t>(spec.column)]) continue;
        for (const Field field : FieldsOf(spec.column)) {
            const FieldSpec& at = Spec(field);
            std::copy_n(card.begin() + at.offset, at.width, shop.begin() + at.offset);
        }
    }
}

std::string ShopLabel(std::string_view stateCode, const RecordBytes& shop) {
    return std::string(stateCode) + " " + FieldToUtf8(shop, Field::Name);
}

std::string TakenLine(const std::string& label, const FieldTexts& change) {
    return label + ": " + std::string(ColumnName(change.column)) + " " + change.here + " → " + change.card +
           ", from its card";
}

std::string ConflictLine(const std::string& label, const FieldTexts& conflict) {
    return label + ": " + std::string(ColumnName(conflict.column)) + " changed here and on its card: " +
           conflict.here + " kept, not the card's " + conflict.card;
}

}  // namespace vocatrek::cli
