#include "launcher/DataDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/FatalError.h"
#include "store/DataDirectory.h"
#include "store/files/UserDirectories.h"

namespace vocatrek {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramFolder = "vocatrek";

// A variable's value, when it is set and not empty.
const char* Value(const EnvironmentLookup& getenv, const char* name) {
    const char* value = getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The path made absolute and tidied ("a/./b/" -> "/cwd/a/b").
std::string Absolute(const std::string& path, const std::string& currentDirectory) {
    fs::path p(path);
    if (p.is_relative()) p = fs::path(currentDirectory) / p;
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Where a directory that cannot be entered was named, when the user may
// not know: the variable, or the default.
std::string Origin(DataSource source) {
    switch (source) {
        case DataSource::Environment: return std::string(" (named by ") + kDataDirectoryVariable + ")";
        case DataSource::Default: return " (the default data directory)";
        case DataSource::Option:
        case DataSource::CurrentDirectory: break;
    }
    return {};
}

}  // namespace

DataDirectory ChooseDataDirectory(const std::string& option, const EnvironmentLookup& getenv,
                                  const std::string& currentDirectory, FileIo& io) {
    if (!option.empty()) return {Absolute(option, currentDirectory), DataSource::Option, {}};
    if (const char* named = Value(getenv, kDataDirectoryVariable))
        return {Absolute(named, currentDirectory), DataSource::Environment, {}};
    if (HoldsStateFile(io, currentDirectory))
        return {currentDirectory, DataSource::CurrentDirectory, {}};
    const UserDirectory data = XdgBaseDirectory(getenv, "XDG_DATA_HOME", ".local/share");
    if (data.problem.empty())
        return {Absolute(data.path + "/" + kProgramFolder, "/"), DataSource::Default, {}};
    return {{}, DataSource::Default,
            "vocatrek: no data directory: " + data.problem + "; name one with -d DIR or VOCATREK_DATA"};
}

std::optional<std::string> PrepareDataDirectory(const DataDirectory& directory) {
    if (!directory.problem.empty()) return directory.problem;
    if (directory.source == DataSource::Default)
        if (auto problem = MakePrivateDirectories(directory.path)) return problem;
    struct stat info {};
    int error = 0;
    if (::stat(directory.path.c_str(), &info) != 0)
        error = errno;
    else if (!S_ISDIR(info.st_mode))
        error = ENOTDIR;
    else if (::access(directory.path.c_str(), X_OK) != 0)
        error = errno;
    if (error == 0) return std::nullopt;
    return FatalError{"enter", directory.path, error, {}}.Message() + Origin(directory.source);
}

std::string ShownPath(const std::string& path, const EnvironmentLookup& getenv) {
    const char* homeValue = AbsoluteVariable(getenv, "HOME");
    if (homeValue == nullptr) return path;
    const std::string home = Absolute(homeValue, "/");
    if (home == "/") return path;
    if (path == home) return "~";
    if (path.size() > home.size() && path.compare(0, home.size(), home) == 0 && path[home.size()] == '/')
        return "~" + path.substr(home.size());
    return path;
}

}  // namespace vocatrek
