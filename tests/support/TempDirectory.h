#pragma once
// A fresh directory that a test works in: made and entered on
// construction, left and removed with everything in it on destruction.
// The data files of the program live in the current directory, so a test
// that touches them runs inside one of these.

#include <filesystem>
#include <string>

namespace vocatrek::testing {

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }
    // Whole contents of a file in the directory ("" when missing).
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

// A directory outside the data directory, where a link may point: made
// empty on construction, removed with its contents on destruction.
struct Elsewhere {
    std::filesystem::path path;
    Elsewhere();
    ~Elsewhere();
    Elsewhere(const Elsewhere&) = delete;
    Elsewhere& operator=(const Elsewhere&) = delete;
};

}  // namespace vocatrek::testing
