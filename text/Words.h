#pragma once
// Small rules of wording every layer shares: a fixed-width field's text
// without the blanks that pad it, a typed value without blanks around it;
// a count and its word ("1 shop", "2 shops"), in every message, screen
// and printout that says one.

#include <concepts>
#include <string>
#include <string_view>

namespace vocatrek {

// The text without its trailing blanks (spaces only: a field is padded
// with spaces, and any other byte is data).
constexpr std::string_view TrimTrailingBlanks(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The text without the spaces at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return TrimTrailingBlanks(text.substr(first));
}

// The word that goes with a count: one for exactly 1, many for any other
// count, 0 included ("was" / "were", "its" / "their").
template <std::integral Count>
constexpr std::string_view ByCount(Count n, std::string_view one, std::string_view many) {
    return n == 1 ? one : many;
}

// The count and its noun: "1 shop", "0 shops", "2 shops"; the plural is
// the noun and an s.
template <std::integral Count>
std::string Counted(Count n, std::string_view noun) {
    std::string text = std::to_string(n) + " ";
    text += noun;
    if (n != 1) text += 's';
    return text;
}
// The same with the plural given: "1 match", "2 matches".
template <std::integral Count>
std::string Counted(Count n, std::string_view one, std::string_view many) {
    std::string text = std::to_string(n) + " ";
    text += ByCount(n, one, many);
    return text;
}

}  // namespace vocatrek
