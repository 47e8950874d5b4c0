#include "cli/input/RowUpdate.h"

#include <algorithm>

#include "cli/csv/CsvColumns.h"
#include "cli/text/FieldText.h"
#include "cli/text/LastSent.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

constexpr Field kLastSentParts[] = {Field::LastSent1, Field::LastSent2, Field::LastSent3};

bool IsLastSentPart(Field field) {
    return field == Field::LastSent1 || field == Field::LastSent2 || field == Field::LastSent3;
}

// Whether the row's date may replace the shop's: a later date than the
// shop's, or any date when the shop has none.
bool LaterDate(const RecordBytes& now, const RecordBytes& row) {
    const LastSent given = ReadLastSent(row), held = ReadLastSent(now);
    if (given.kind != LastSent::Kind::Date) return false;
    return held.kind != LastSent::Kind::Date || DaysFromEpoch(given.date) > DaysFromEpoch(held.date);
}

// The baseline's value of a field the history keeps; none for the others.
std::optional<std::string> BaselineOf(const Contact& contact, Field field) {
    switch (field) {
        case Field::Address: return contact.address;
        case Field::City: return contact.city;
        case Field::Attention: return contact.attention;
        case Field::Phone: return contact.phone;
        case Field::Fax: return contact.fax;
        default: return std::nullopt;
    }
}

}  // namespace

bool SameField(const RecordBytes& a, const RecordBytes& b, Field field) {
    if (field == Field::LastSent1)
        return std::all_of(std::begin(kLastSentParts), std::end(kLastSentParts),
                           [&](Field part) { return FieldBytes(a, part) == FieldBytes(b, part); });
    return FieldBytes(a, field) == FieldBytes(b, field);
}

void TakeField(RecordBytes& into, const RecordBytes& from, Field field) {
    const auto copy = [&](Field f) {
        const FieldSpec& spec = Spec(f);
        std::copy_n(from.begin() + spec.offset, spec.width, into.begin() + spec.offset);
    };
    if (field != Field::LastSent1) return copy(field);
    for (const Field part : kLastSentParts) copy(part);
}

std::string FieldText(const RecordBytes& record, Field field) {
    return field == Field::LastSent1 ? LastSentText(record) : FieldToUtf8(record, field);
}

std::string_view FieldColumnName(Field field) {
    if (IsLastSentPart(field)) return "LastSent";
    const auto column = std::find_if(kCsvColumns.begin(), kCsvColumns.end(),
                                     [&](const CsvColumnSpec& c) { return c.field == field; });
    return column->name;
}

RowUpdate UpdateFromRow(const RecordBytes& now, const RecordBytes& row, const RowFacts& facts,
                        const Contact* baseline) {
    RowUpdate update;
    update.after = now;
    for (int f = 0; f < kFieldCount; ++f) {
        const auto field = static_cast<Field>(f);
        if (field == Field::LastSent2 || field == Field::LastSent3) continue;
        if (!facts.given[static_cast<std::size_t>(f)] || SameField(now, row, field)) continue;
        if (facts.emptyCell[static_cast<std::size_t>(f)] && TrimTrailingBlanks(FieldBytes(now, field)).empty()) continue;
        std::optional<FieldKept::Why> keep;
        if (field == Field::LastSent1) {
            // An empty cell is no date to go back to, and says nothing.
            const LastSent::Kind given = ReadLastSent(row).kind;
            if (given == LastSent::Kind::Never) continue;
            if (given == LastSent::Kind::NotADate) keep = FieldKept::Why::NotADate;
            else if (!LaterDate(now, row)) keep = FieldKept::Why::LaterDate;
        } else if (baseline != nullptr) {
            const std::optional<std::string> then = BaselineOf(*baseline, field);
            if (then && HistoryText(FieldBytes(row, field)) == *then &&
                HistoryText(FieldBytes(now, field)) != *then)
                keep = FieldKept::Why::ChangedSinceExport;
        }
        if (keep) {
            update.kept.push_back({field, FieldText(now, field), FieldText(row, field), *keep});
            continue;
        }
        update.changed.push_back({field, FieldText(now, field), FieldText(row, field)});
        TakeField(update.after, row, field);
    }
    return update;
}

namespace {

std::string Shown(const std::string& text) { return text.empty() ? std::string("(blank)") : text; }

}  // namespace

std::string ChangeText(const FieldChange& change) {
    return std::string(FieldColumnName(change.field)) + " " + Shown(change.from) + " \u2192 " + Shown(change.to);
}

std::string KeptText(const FieldKept& kept) {
    const std::string opening = std::string(FieldColumnName(kept.field)) + " " + Shown(kept.now) + " kept, ";
    switch (kept.why) {
        case FieldKept::Why::LaterDate: return opening + "later than the sheet's " + Shown(kept.sheet);
        case FieldKept::Why::NotADate: return opening + "the sheet's " + kept.sheet + " is no date";
        case FieldKept::Why::ChangedOnBothSides:
            return opening + "changed here and on its card (the card has " + Shown(kept.sheet) + ")";
        case FieldKept::Why::ChangedSinceExport: break;
    }
    return opening + "changed since the export (the sheet has " + Shown(kept.sheet) + ")";
}

}  // namespace vocatrek::cli
