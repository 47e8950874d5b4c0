#include "store/records/FieldRules.h"

#include <algorithm>

namespace vocatrek {

namespace {

void ToCapitals(std::string& text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
}

bool AllBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch == ' '; });
}

}  // namespace

void ApplyFieldRule(Field field, std::string& value) {
    switch (field) {
        case Field::Name:
        case Field::State:
            ToCapitals(value);
            break;
        case Field::Attention:
            if (AllBlank(value)) value = kDefaultAttention;
            break;
        case Field::Phone:
        case Field::Fax:
            if (AllBlank(value)) value = kDefaultNumber;
            break;
        default:
            break;
    }
}

bool GiveZipItsZeros(std::string& zip) {
    const auto width = static_cast<std::size_t>(Spec(Field::Zip).width);
    const bool lost = !zip.empty() && zip.size() < width &&
                      std::all_of(zip.begin(), zip.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (lost) zip.insert(0, width - zip.size(), '0');
    return lost;
}

}  // namespace vocatrek
