#pragma once
// The folders the command line reads and writes besides the data
// directory: a folder of cards to import, the folder of a vdir export.

#include <string>
#include <vector>

namespace vocatrek::cli {

// The names in the folder (not "." and ".."), in no order;
// FatalError("read", dir) when it cannot be listed.
std::vector<std::string> NamesInFolder(const std::string& dir);

// dir and the folders above it that are missing; FatalError("make") when
// one cannot be made, or dir is there and no folder.
void MakeFolders(const std::string& dir);

}  // namespace vocatrek::cli
