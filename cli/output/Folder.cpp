#include "cli/output/Folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/FatalError.h"

namespace vocatrek::cli {

std::vector<std::string> NamesInFolder(const std::string& dir) {
    DIR* directory = ::opendir(dir.c_str());
    if (directory == nullptr) throw FatalError{"read", dir, errno, {}};
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(directory, ::closedir);
    std::vector<std::string> names;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            if (errno != 0) throw FatalError{"read", dir, errno, {}};
            return names;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
}

void MakeFolders(const std::string& dir) {
    for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        const std::string path = at == std::string::npos ? dir : dir.substr(0, at);
        if (!path.empty() && ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            throw FatalError{"make", path, errno, {}};
        if (at == std::string::npos) break;
    }
    struct stat status {};
    if (::stat(dir.c_str(), &status) != 0) throw FatalError{"make", dir, errno, {}};
    if (!S_ISDIR(status.st_mode)) throw FatalError{"make", dir, 0, "a file of that name is there"};
}

}  // namespace vocatrek::cli
