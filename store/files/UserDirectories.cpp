#include "store/files/UserDirectories.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/FatalError.h"

namespace vocatrek {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kPrivateMode = 0700;

// "a/./b/" -> "a/b"; the path is absolute.
std::string Tidied(const std::string& path) {
    std::string text = fs::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

const char* AbsoluteVariable(const VariableLookup& getenv, const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

UserDirectory XdgBaseDirectory(const VariableLookup& getenv, const char* variable, const char* underHome) {
    if (const char* base = AbsoluteVariable(getenv, variable)) return {Tidied(base), {}};
    if (const char* home = AbsoluteVariable(getenv, "HOME")) return {Tidied(std::string(home) + "/" + underHome), {}};
    const char* home = getenv("HOME");
    return {{}, home == nullptr || *home == '\0' ? "HOME is not set" : "HOME is not an absolute path"};
}

std::optional<std::string> MakePrivateDirectories(const std::string& path) {
    if (::mkdir(path.c_str(), kPrivateMode) == 0) {
        // Whatever the umask took away from the owner comes back.
        ::chmod(path.c_str(), kPrivateMode);
        return std::nullopt;
    }
    if (errno == EEXIST) return std::nullopt;
    if (errno == ENOENT) {
        const std::string parent = fs::path(path).parent_path().string();
        if (!parent.empty() && parent != path) {
            if (auto problem = MakePrivateDirectories(parent)) return problem;
            return MakePrivateDirectories(path);
        }
    }
    return FatalError{"make", path, errno, {}}.Message();
}

}  // namespace vocatrek
