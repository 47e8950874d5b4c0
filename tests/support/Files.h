#pragma once
// Whole files in tests, unit and end-to-end alike.

#include <string>

namespace vocatrek::testing {

// Every byte of the file; "" when it is missing or cannot be read.
std::string ReadFile(const std::string& path);
// The file made to hold exactly these bytes.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace vocatrek::testing
