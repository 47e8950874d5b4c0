#pragma once
// What a writer of an item folder (ItemFolder.h) knows of the items it
// wrote: a small file of its own in the folder, read at the start of an
// export and written anew (a work file renamed into place) at its end.
// For each item, by its UUID (the name of its file): the digest of the
// file as it was last seen or written, so an item changed by anyone else
// is told from one the writer left; the digest of the item as the writer
// made it, so an item whose making changed is told from one it would
// write again; and the writer's own bytes of what the item was made from
// (a shop's record), so a field changed elsewhere is told from one
// changed here. The items are kept in groups (a state's cards), each read
// on its own: the memory held is one group's, whatever the number of
// items.
//
// The file: a header ("vocatrek status\n", the size of an entry's own
// bytes and the number of groups, each four bytes little-endian), then
// each group: its name in eight bytes (NUL-padded), its number of entries
// (four bytes), its entries in UUID order, each the UUID, the two digests
// (sixteen bytes each) and the writer's bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/files/WorkFile.h"
#include "cli/vdir/ItemFolder.h"
#include "store/records/ShopIds.h"

namespace vocatrek::cli {

// The status file's name in the folder: no item's.
inline constexpr std::string_view kFolderStatusName = ".vocatrek-status";

// The digest of an item's bytes: 122 bits of their SHA-1, as a name-based
// UUID of them.
Uuid ItemDigest(std::string_view bytes);

// The entries of one group, in one block of memory.
class StatusGroup {
public:
    explicit StatusGroup(std::size_t baseBytes) : baseBytes_(baseBytes) {}

    std::size_t size() const { return bytes_.size() / EntryBytes(); }
    Uuid uuid(std::size_t k) const { return UuidAt(k, 0); }
    Uuid seen(std::size_t k) const { return UuidAt(k, 16); }
    Uuid made(std::size_t k) const { return UuidAt(k, 32); }
    std::string_view base(std::size_t k) const {
        return std::string_view(bytes_.data() + k * EntryBytes() + 48, baseBytes_);
    }

    // Pre: base is baseBytes long.
    void Append(const Uuid& uuid, const Uuid& seen, const Uuid& made, std::string_view base);
    // The entries in UUID order, each UUID once (the last appended kept).
    void Sort();
    // The entry of the UUID in a sorted group.
    std::optional<std::size_t> Find(const Uuid& uuid) const;

    std::size_t EntryBytes() const { return 48 + baseBytes_; }
    std::size_t baseBytes() const { return baseBytes_; }
    // The entries' bytes as the file holds them.
    const std::vector<char>& bytes() const { return bytes_; }
    std::vector<char>& bytes() { return bytes_; }

private:
    Uuid UuidAt(std::size_t k, std::size_t at) const;

    std::size_t baseBytes_;
    std::vector<char> bytes_;
};

// The status as the last export left it, read a group at a time.
class FolderStatus {
public:
    // Reads the header and where each group lies. No file (or anything
    // but a regular file under its name): no entries. A file that does
    // not hold what a status holds (another size of entries, a count past
    // its end) is damaged: no entries either, and damaged() says so.
    // FatalError("read") when it cannot be read.
    FolderStatus(const ItemFolder& folder, std::size_t baseBytes);
    FolderStatus(const FolderStatus&) = delete;
    FolderStatus& operator=(const FolderStatus&) = delete;
    ~FolderStatus();

    bool damaged() const { return damaged_; }
    // The names of the groups it holds, in its order.
    const std::vector<std::string>& groups() const { return order_; }
    // The group's entries in UUID order; none when it holds no such group.
    StatusGroup Group(std::string_view name) const;
    // The file closed (FatalError("close") when that fails); no group is
    // read after.
    void Close() { file_.Close(); }

private:
    struct Place {
        off_t at = 0;
        std::size_t entries = 0;
    };
    const ItemFolder& folder_;
    std::size_t baseBytes_;
    OpenFile file_;
    std::map<std::string, Place, std::less<>> places_;
    std::vector<std::string> order_;
    bool damaged_ = false;
};

// The status an export leaves: its groups written as they are done, to a
// work file renamed over the old status by Commit (and removed, the old
// status left, when it is not committed).
class NewFolderStatus {
public:
    // FatalError("write") when the work file cannot be made.
    NewFolderStatus(ItemFolder& folder, std::size_t baseBytes);

    // The group's entries (sorted here) after those written so far.
    // Pre: no group of that name written before; a name of at most eight
    // bytes.
    void Add(std::string_view name, StatusGroup& group);
    // The header written, the file made durable and renamed into place;
    // the folder's sync is its Finish.
    void Commit();

private:
    ItemFolder& folder_;
    std::size_t baseBytes_;
    WorkFile file_;
    off_t end_;
    std::uint32_t groups_ = 0;
};

}  // namespace vocatrek::cli
