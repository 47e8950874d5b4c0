#pragma once
// Whole files in tests, unit and end-to-end alike.

#include <optional>
#include <string>

namespace vocatrek::testing {

// Every byte of the file; "" when it is missing or cannot be read.
std::string ReadFile(const std::string& path);
// Every byte of the file; nothing when it cannot be opened (missing, no
// permission), for a test that must tell a missing file from an empty one.
std::optional<std::string> ReadFileIfPresent(const std::string& path);
// The file made to hold exactly these bytes; false when it could not be
// made or written.
bool WriteFile(const std::string& path, const std::string& bytes);

}  // namespace vocatrek::testing
