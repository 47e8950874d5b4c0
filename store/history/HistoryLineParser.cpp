#include "store/history/HistoryLineParser.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "store/records/FieldRules.h"
#include "store/records/StateTable.h"
#include "text/Cp437.h"
#include "text/PrintableAscii.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

enum Column {
    kDate, kState, kName, kZip, kMethod, kNote, kAddress, kCity, kAttention, kPhone, kFax,
    kPosition, kResult, kReference, kPerson, kNext, kShop, kColumns
};
static_assert(kColumns == kHistoryColumnCount && kPosition == kEarlierHistoryColumnCount);
static_assert(kHistoryColumns.size() == kColumns);

// The code page 437 bytes of a field of the file into bytes, its trailing
// blanks taken off (as a record's field, they are padding: a file edited
// by hand may have some); false, with the problem, when it holds none.
// plain: the field is known to be printable ASCII, as most are.
bool FromFile(std::string_view utf8, std::string_view column, bool plain, std::string& bytes, std::string& problem) {
    if (plain || IsPrintableAscii(utf8)) {
        bytes.assign(TrimTrailingBlanks(utf8));
        return true;
    }
    bytes.clear();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> code = DecodeUtf8Strict(utf8, i);
        const auto byte = code ? UnicodeToCp437(*code) : std::nullopt;
        if (byte) {
            bytes.push_back(static_cast<char>(*byte));
            continue;
        }
        if (!code) {
            problem = "the " + std::string(column) + " holds bytes that are not UTF-8";
        } else {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*code));
            problem = "the " + std::string(column) + " holds " + name + ", which code page 437 lacks";
        }
        return false;
    }
    bytes.resize(TrimTrailingBlanks(bytes).size());
    return true;
}

// A value of the file quoted in a problem, when it is short plain text.
std::string Quoted(std::string_view value) {
    const bool plain = value.size() <= 24 && std::all_of(value.begin(), value.end(), [](char c) {
                           return c >= 0x20 && c < 0x7F;
                       });
    return plain ? " \"" + std::string(value) + "\"" : std::string();
}

// The problem of a text longer than its column ("" when none is).
std::string TooLong(const Contact& contact) {
    const std::pair<const std::string*, std::pair<const char*, std::size_t>> limits[] = {
        {&contact.note, {"note", kNoteLength}},
        {&contact.position, {"position", kPositionLength}},
        {&contact.reference, {"reference", kReferenceLength}},
        {&contact.person, {"person", kPersonLength}}};
    for (const auto& [text, limit] : limits)
        if (text->size() > limit.second)
            return "the " + std::string(limit.first) + " is longer than " + std::to_string(limit.second) + " characters";
    return {};
}

}  // namespace

bool HistoryLineParser::ReadTexts(bool plain, Contact& contact, std::string& problem) {
    std::string* const texts[kColumns] = {
        nullptr,          &contact.shop.state, &contact.shop.name, &contact.shop.zip, nullptr,
        &contact.note,    &contact.address,    &contact.city,      &contact.attention, &contact.phone,
        &contact.fax,     &contact.position,   nullptr,            &contact.reference, &contact.person,
        nullptr,          &contact.shopId};
    const std::vector<std::string_view>& fields = split_.fields();
    for (std::size_t c = 0; c < kColumns; ++c) {
        if (texts[c] == nullptr) continue;
        // A file of the earlier columns has none of the later ones.
        if (c >= fields.size()) {
            texts[c]->clear();
            continue;
        }
        if (!FromFile(fields[c], kHistoryColumns[c], plain, *texts[c], problem)) return false;
    }
    return true;
}

LineHolds HistoryLineParser::Read(const HistoryLineRead& line, std::size_t columns, Contact& contact,
                                  std::string& problem) {
    if (line.torn) {
        problem = kTornLineProblem;
        return LineHolds::Problem;
    }
    if (line.tooLong) {
        problem = kTooLongLineProblem;
        return LineHolds::Problem;
    }
    if (line.content.empty()) return LineHolds::Nothing;
    if (!Parse(line.content, columns, contact, problem)) return LineHolds::Problem;
    contact.line = line.number;
    return LineHolds::Contact;
}

bool HistoryLineParser::Parse(std::string_view line, std::size_t columns, Contact& contact, std::string& problem) {
    if (!split_.Split(line, problem)) return false;
    const std::vector<std::string_view>& fields = split_.fields();
    if (fields.size() != columns) {
        problem = "holds " + std::to_string(fields.size()) + " fields, not " + std::to_string(columns);
        return false;
    }
    const auto date = ParseIsoDate(fields[kDate]);
    if (!date) {
        problem = "the date" + Quoted(fields[kDate]) + " is not a date as YYYY-MM-DD";
        return false;
    }
    contact.date = *date;
    const auto method = MethodNamed(fields[kMethod]);
    if (!method) {
        problem = "the method" + Quoted(fields[kMethod]) + " is not " + MethodList();
        return false;
    }
    contact.method = *method;
    const std::string_view state = fields[kState];
    const auto row = FindStateByCode(state);
    // An activity may name no shop.
    const bool noShop = state.empty() && *method == ContactMethod::Activity;
    if (!noShop && (!row || state != kStateTable[static_cast<std::size_t>(*row)].code())) {
        problem = "the state" + Quoted(state) + " is not the code of a state file";
        return false;
    }
    contact.result = ContactResult::None;
    contact.next.reset();
    if (columns == kColumns) {
        const auto result = ResultNamed(fields[kResult]);
        if (!result) {
            problem = "the result" + Quoted(fields[kResult]) + " is not " + ResultList();
            return false;
        }
        contact.result = *result;
        if (!fields[kNext].empty()) {
            contact.next = ParseIsoDate(fields[kNext]);
            if (!contact.next) {
                problem = "the next step" + Quoted(fields[kNext]) + " is not a date as YYYY-MM-DD";
                return false;
            }
        }
    }
    // A line of printable ASCII alone (most are) has fields of it alone.
    if (!ReadTexts(IsPrintableAscii(line), contact, problem)) return false;
    // A spreadsheet that saved the file read "01607" as a number.
    GiveZipItsZeros(contact.shop.zip);
    problem = TooLong(contact);
    if (!problem.empty()) return false;
    if (columns == kEarlierHistoryColumnCount && !noShop) contact.shopId = ShopIdOfKey(contact.shop);
    if (!noShop && contact.shopId.empty()) {
        problem = "the shop has no Id";
        return false;
    }
    return true;
}

}  // namespace vocatrek
