#include "tests/support/TempDirectory.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/Files.h"

namespace vocatrek::testing {

TempDirectory::TempDirectory() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) throw std::runtime_error("getcwd");
    previous_ = cwd;
    std::string pattern = (std::filesystem::temp_directory_path() / "vocatrek-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
    if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir");
}

TempDirectory::~TempDirectory() {
    if (chdir(previous_.c_str()) != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDirectory::Read(const std::string& name) const { return ReadFile(path_ + "/" + name); }

void TempDirectory::Write(const std::string& name, const std::string& bytes) const {
    WriteFile(path_ + "/" + name, bytes);
}

bool TempDirectory::Exists(const std::string& name) const {
    return std::filesystem::exists(path_ + "/" + name);
}

Elsewhere::Elsewhere()
    : path(std::filesystem::temp_directory_path() / ("vocatrek-elsewhere-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directory(path);
}

Elsewhere::~Elsewhere() { std::filesystem::remove_all(path); }

}  // namespace vocatrek::testing
