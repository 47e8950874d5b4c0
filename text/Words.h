#pragma once
// Small rules of wording every layer shares: a fixed-width field's text
// without the blanks that pad it, a typed value without blanks around it.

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

}  // namespace vocatrek
