/*
 * Reads and writes whole files in binary mode, so bytes pass unchanged, and makes an empty
 * directory for the running test.
 */
#include "tests/support/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace vocatrek::testing {

std::string ReadFile(const std::string& path) { return ReadFileIfPresent(path).value_or(""); }

std::optional<std::string> ReadFileIfPresent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// Must be called while a test is running, since current_test_info() is null otherwise. The process
// id keeps test processes running at the same time apart.
std::filesystem::path FreshTestDirectory(const std::string& kind) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("vocatrek-" + kind + "-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace vocatrek::testing
