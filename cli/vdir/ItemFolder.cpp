#include "cli/vdir/ItemFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "store/files/WorkFile.h"
#include "platform/FatalError.h"
#include "store/files/FullIo.h"

namespace vocatrek::cli {

namespace {

std::string WithoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

std::string ItemName(const Uuid& uuid, std::string_view extension) {
    return UuidText(uuid) + std::string(extension);
}

std::optional<Uuid> UuidOfItemName(std::string_view name, std::string_view extension) {
    if (!name.ends_with(extension)) return std::nullopt;
    const std::optional<Uuid> uuid = UuidOfText(name.substr(0, name.size() - extension.size()));
    // Only the name the writer gives it: another case is another file.
    if (!uuid || ItemName(*uuid, extension) != name) return std::nullopt;
    return uuid;
}

ItemFolder::ItemFolder(FileIo& io, std::string dir, std::function<bool(std::string_view name)> ours)
    : io_(io), dir_(WithoutTrailingSlashes(std::move(dir))), ours_(std::move(ours)), folder_(io, dir_) {}

LockOutcome ItemFolder::Begin(LockWaiter& waiter) {
    MakeFolders(folder_);
    if (LockFolder(folder_, waiter) == LockOutcome::GaveUp) {
        folder_.Close();
        return LockOutcome::GaveUp;
    }
    RemoveLeftWorkFiles(io_, folder_.fd(), dir_, ours_);
    return LockOutcome::Held;
}

FolderEntry ItemFolder::Look(const std::string& name, off_t limit) {
    const std::string shown = Shown(name);
    FolderEntry found;
    // Never through a link, never waiting on a FIFO or a device.
    const int fd = io_.OpenAt(folder_.fd(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        switch (errno) {
            case ENOENT: return found;
            case ELOOP: found.kind = FolderEntry::Kind::Link; return found;
            case ENXIO: found.kind = FolderEntry::Kind::NotRegular; return found;  // a socket
            case EACCES: break;  // not ours to read: what is it?
            default: throw FatalError{"read", shown, errno, {}};
        }
        if (io_.LinkStatusAt(folder_.fd(), name, found.status) != 0) {
            if (errno == ENOENT) return found;
            throw FatalError{"read", shown, errno, {}};
        }
        found.kind = S_ISREG(found.status.mode)   ? FolderEntry::Kind::Item
                     : S_ISLNK(found.status.mode) ? FolderEntry::Kind::Link
                                                  : FolderEntry::Kind::NotRegular;
        return found;
    }
    OpenFile file(io_, shown);
    file.Adopt(fd);
    if (io_.Status(fd, found.status) != 0) throw FatalError{"read", shown, errno, {}};
    found.kind = S_ISREG(found.status.mode) ? FolderEntry::Kind::Item : FolderEntry::Kind::NotRegular;
    if (found.kind == FolderEntry::Kind::Item && found.status.size <= limit) {
        std::string bytes(static_cast<std::size_t>(found.status.size), '\0');
        bytes.resize(ReadFully(io_, fd, shown, bytes.data(), bytes.size(), 0));
        found.bytes = std::move(bytes);
    }
    file.Close();
    return found;
}

void ItemFolder::Put(const std::string& name, std::string_view bytes, const FolderEntry& replaced) {
    WorkFile file(io_, folder_.fd(), name, Shown(name),
                  replaced.kind == FolderEntry::Kind::Item ? &replaced.status : nullptr);
    WriteAll(io_, file.fd(), file.shown(), bytes.data(), bytes.size(), 0);
    file.Commit();
    changed_ = true;
}

bool ItemFolder::Remove(const std::string& name) {
    if (io_.UnlinkAt(folder_.fd(), name) != 0) {
        if (errno == ENOENT) return false;
        throw FatalError{"remove", Shown(name), errno, {}};
    }
    changed_ = true;
    return true;
}

void ItemFolder::Finish() {
    // The renames and removals made durable in the folder.
    if (changed_) folder_.Sync();
    folder_.Close();
}

}  // namespace vocatrek::cli
