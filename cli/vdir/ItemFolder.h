#pragma once
// A folder of items kept in step with the data (a vdir: one file an
// item, the form address books, calendars and sync tools keep), whatever
// the items are: what it takes to keep such a folder and nothing of what
// an item says. One writer at a time works in it: it holds the folder's
// lock from Begin to Finish, so a second writer (which may have read the
// data as it was) never undoes the first. Every file is reached relative
// to the folder's descriptor, never by a path resolved after a check: a
// link under an item's name is replaced, never followed, and nothing
// under an item's name can block the writer (opened without waiting,
// looked at once open). Every call goes through the I/O seam, and the
// memory held does not grow with the number of items.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/output/Folder.h"
#include "store/files/FileIo.h"
#include "store/files/OpenFile.h"
#include "store/files/StateFileLock.h"
#include "store/records/ShopIds.h"

namespace vocatrek::cli {

// An item's file is named by its UUID: "<uuid>" and the extension
// (".vcf"), the UUID's 36 characters in lower case.
std::string ItemName(const Uuid& uuid, std::string_view extension);
// The UUID of such a name; none for any other name (upper-case digits
// too: a file system tells the cases apart).
std::optional<Uuid> UuidOfItemName(std::string_view name, std::string_view extension);

// What a name of the folder holds.
struct FolderEntry {
    enum class Kind { Nothing, Item, Link, NotRegular } kind = Kind::Nothing;
    FileStatus status;                 // of an Item
    std::optional<std::string> bytes;  // of an Item of at most the limit asked
};

class ItemFolder {
public:
    // ours(name): whether a name is one the writer gives its own files
    // (items and its status): the work files of those a stopped writer
    // left are removed by Begin.
    ItemFolder(FileIo& io, std::string dir, std::function<bool(std::string_view name)> ours);

    // Makes dir and its missing parents (FatalError("make", dir) when it
    // cannot), takes its lock (asking waiter while another writer holds
    // it) and removes the work files a stopped writer left in it. GaveUp:
    // nothing else is done.
    LockOutcome Begin(LockWaiter& waiter);
    // What name holds, its bytes read when it is an item of at most limit
    // bytes. FatalError("read") when it cannot be looked at.
    FolderEntry Look(const std::string& name, off_t limit);
    // bytes under name, as a work file renamed over what is there (a link
    // replaced, never followed; a replaced item's permissions kept).
    // replaced: what Look gave of name. FatalError("write") on failure.
    void Put(const std::string& name, std::string_view bytes, const FolderEntry& replaced);
    // The item under name removed; whether there was one.
    // FatalError("remove") on failure.
    bool Remove(const std::string& name);
    // visit(name) for every name in the folder, a piece of the listing at a
    // time.
    void EachName(const NameVisit& visit) const { EachNameInFolder(folder_, visit); }
    // A file of the writer's renamed into the folder by other means (its
    // status): made durable by Finish too.
    void Renamed() { changed_ = true; }
    // Makes the folder durable when anything was put or removed
    // (FatalError("sync", dir) when it cannot be) and lets go of its lock.
    void Finish();

    FileIo& io() const { return io_; }
    int fd() const { return folder_.fd(); }
    // The folder as the user named it, without trailing slashes.
    const std::string& dir() const { return dir_; }
    // A name of the folder as messages name it.
    std::string Shown(std::string_view name) const { return dir_ + "/" + std::string(name); }

private:
    FileIo& io_;
    std::string dir_;
    std::function<bool(std::string_view)> ours_;
    OpenFile folder_;
    bool changed_ = false;
};

}  // namespace vocatrek::cli
