#pragma once
// Whole files in tests, unit and end-to-end alike.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vocatrek::testing {

// Every byte of the file; "" when it is missing or cannot be read.
std::string ReadFile(const std::string& path);
// Every byte of the file; nothing when it cannot be opened (missing, no
// permission), for a test that must tell a missing file from an empty one.
std::optional<std::string> ReadFileIfPresent(const std::string& path);
// The file made to hold exactly these bytes; false when it could not be
// made or written.
bool WriteFile(const std::string& path, const std::string& bytes);

// The lines of a text, each without its "\n".
std::vector<std::string> LinesOf(const std::string& text);

// A directory of the running test's own under the system's temporary
// directory, "vocatrek-<kind>-<pid>-<test name>", made empty (a test
// that crashed may have left it). The test removes it when done.
std::filesystem::path FreshTestDirectory(const std::string& kind);

}  // namespace vocatrek::testing
