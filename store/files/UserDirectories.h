#pragma once
// The user's own directories by the XDG base-directory rules (the data
// directory's default, the settings' folder), and making one private to
// the user. A variable counts only when it is an absolute path: a
// relative XDG_DATA_HOME or HOME would name a different place from
// every directory it is used in.

#include <functional>
#include <optional>
#include <string>

namespace vocatrek {

// getenv, or a test's made-up environment.
using VariableLookup = std::function<const char*(const char*)>;

// The variable's value when it is set, not empty and an absolute path.
const char* AbsoluteVariable(const VariableLookup& getenv, const char* name);

struct UserDirectory {
    std::string path;     // absolute and tidied; empty when there is none
    std::string problem;  // then why: "HOME is not set", "HOME is not an absolute path"
};

// ${variable:-$HOME/underHome}: "XDG_CONFIG_HOME", ".config".
UserDirectory XdgBaseDirectory(const VariableLookup& getenv, const char* variable, const char* underHome);

// mkdir -p, each directory made here private to the user (0700 whatever
// the umask); the one line of the failure, naming the directory.
std::optional<std::string> MakePrivateDirectories(const std::string& path);

}  // namespace vocatrek
