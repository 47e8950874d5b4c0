#pragma once
// The folders the command line reads and writes besides the data
// directory: a folder of cards to import, the folder of a vdir export.
// Every call goes through the I/O seam.

#include <functional>
#include <string>
#include <vector>

#include "store/files/FileIo.h"
#include "store/files/FolderNames.h"
#include "store/files/OpenFile.h"
#include "store/files/StateFileLock.h"

namespace vocatrek::cli {

// The names in the folder (not "." and ".."), in no order;
// FatalError("read", dir) when it cannot be opened or listed.
std::vector<std::string> NamesInFolder(FileIo& io, const std::string& dir);
// The same of a folder already open.
std::vector<std::string> NamesInFolder(const OpenFile& folder);

// folder.name() and the folders above it that are missing, made, then
// the folder opened (through a link too: the name is the user's); nothing
// it opens can block. FatalError("make") when one cannot be made, or the
// name is there and no folder. Pre: folder not open.
void MakeFolders(OpenFile& folder);

// The folder's own lock (flock on its descriptor), only ever tried: while
// another holds it, waiter is told (as for the data directory's lock) and
// may give up. FatalError("lock", folder) when locking fails otherwise.
// Held until the folder is closed. Pre: folder open.
LockOutcome LockFolder(const OpenFile& folder, LockWaiter& waiter);

}  // namespace vocatrek::cli
