#pragma once
// The two block-letter pictures of the splash screen, as code page 437
// lines of upper half blocks (0xDF) and spaces.
//
// Maker's logo: 12 lines of 80 characters, ink in columns 2 to 79.
// Product name: 6 lines of 77 characters, ink in columns 3 to 77.
// Each picture ends with one more line of spaces of the same width.

#include <span>
#include <string_view>

namespace vocatrek {

std::span<const std::string_view> MakerLogo();    // 13 lines
std::span<const std::string_view> ProductName();  // 7 lines

}  // namespace vocatrek
