#include "cli/vdir/FolderStatus.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"

namespace vocatrek::cli {

namespace {

constexpr std::string_view kMagic = "vocatrek status\n";
constexpr std::size_t kHeaderBytes = 16 + 4 + 4;
constexpr std::size_t kGroupNameBytes = 8;
constexpr std::size_t kGroupHeadBytes = kGroupNameBytes + 4;

// The namespace of the items' digests: never changed, or every item would
// seem changed elsewhere.
constexpr Uuid kDigestNamespace = {0x5b, 0x2e, 0x91, 0x0c, 0x4a, 0x77, 0x4f, 0x3d,
                                   0x8e, 0x61, 0xd3, 0x02, 0xa9, 0x14, 0x6c, 0xe8};

std::uint32_t Word(const char* at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(at[k]);
    return value;
}

void PutWord(char* at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

}  // namespace

Uuid ItemDigest(std::string_view bytes) { return NameBasedUuid(kDigestNamespace, bytes); }

Uuid StatusGroup::UuidAt(std::size_t k, std::size_t at) const {
    Uuid uuid;
    std::memcpy(uuid.data(), bytes_.data() + k * EntryBytes() + at, uuid.size());
    return uuid;
}

void StatusGroup::Append(const Uuid& uuid, const Uuid& seen, const Uuid& made, std::string_view base) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + EntryBytes());
    char* entry = bytes_.data() + at;
    std::memcpy(entry, uuid.data(), 16);
    std::memcpy(entry + 16, seen.data(), 16);
    std::memcpy(entry + 32, made.data(), 16);
    std::memcpy(entry + 48, base.data(), std::min(base.size(), baseBytes_));
}

void StatusGroup::Sort() {
    const std::size_t n = size(), width = EntryBytes();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    const char* at = bytes_.data();
    // Stable: of two entries of one UUID the later stands last, and is kept.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return std::memcmp(at + a * width, at + b * width, 16) < 0; });
    std::vector<char> sorted;
    sorted.reserve(bytes_.size());
    for (std::size_t k = 0; k < n; ++k) {
        const bool laterOfSame = k + 1 < n && std::memcmp(at + order[k] * width, at + order[k + 1] * width, 16) == 0;
        if (laterOfSame) continue;
        sorted.insert(sorted.end(), at + order[k] * width, at + (order[k] + 1) * width);
    }
    // Into the room the entries had, which is kept.
    bytes_.assign(sorted.begin(), sorted.end());
}

std::optional<std::size_t> StatusGroup::Find(const Uuid& wanted) const {
    std::size_t low = 0, high = size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = std::memcmp(bytes_.data() + middle * EntryBytes(), wanted.data(), 16);
        if (order == 0) return middle;
        if (order < 0) low = middle + 1;
        else high = middle;
    }
    return std::nullopt;
}

FolderStatus::FolderStatus(const ItemFolder& folder, std::size_t baseBytes)
    : folder_(folder), baseBytes_(baseBytes), file_(folder.io(), folder.Shown(kFolderStatusName)) {
    FileIo& io = folder.io();
    const std::string name(kFolderStatusName);
    const int fd = io.OpenAt(folder.fd(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        // None, or a link or a socket in its place (replaced at the end).
        if (errno == ENOENT || errno == ELOOP || errno == ENXIO) return;
        throw FatalError{"read", file_.name(), errno, {}};
    }
    file_.Adopt(fd);
    FileStatus status;
    if (io.Status(fd, status) != 0) throw FatalError{"read", file_.name(), errno, {}};
    if (!S_ISREG(status.mode)) {
        file_.Close();
        return;
    }
    const std::size_t entryBytes = 48 + baseBytes_;
    char header[kHeaderBytes];
    if (ReadFully(io, fd, file_.name(), header, sizeof header, 0) != sizeof header ||
        std::string_view(header, kMagic.size()) != kMagic || Word(header + 16) != baseBytes_) {
        damaged_ = true;
        return;
    }
    const std::uint32_t groups = Word(header + 20);
    off_t at = static_cast<off_t>(kHeaderBytes);
    for (std::uint32_t g = 0; g < groups; ++g) {
        char head[kGroupHeadBytes];
        if (ReadFully(io, fd, file_.name(), head, sizeof head, at) != sizeof head) {
            damaged_ = true;
            break;
        }
        std::string groupName(head, kGroupNameBytes);
        groupName.erase(std::find(groupName.begin(), groupName.end(), '\0'), groupName.end());
        const std::size_t entries = Word(head + kGroupNameBytes);
        const off_t first = at + static_cast<off_t>(kGroupHeadBytes);
        const off_t end = first + static_cast<off_t>(entries * entryBytes);
        if (end > status.size || places_.contains(groupName)) {
            damaged_ = true;
            break;
        }
        places_[groupName] = {first, entries};
        order_.push_back(groupName);
        at = end;
    }
    if (damaged_) {
        places_.clear();
        order_.clear();
    }
}

FolderStatus::~FolderStatus() = default;

StatusGroup FolderStatus::Group(std::string_view name) const {
    StatusGroup group(baseBytes_);
    const auto place = places_.find(name);
    if (place == places_.end() || place->second.entries == 0) return group;
    std::vector<char>& bytes = group.bytes();
    bytes.resize(place->second.entries * group.EntryBytes());
    const std::size_t got = ReadFully(folder_.io(), file_.fd(), file_.name(), bytes.data(), bytes.size(), place->second.at);
    // Cut short since it was opened: what is there is kept.
    bytes.resize(got - got % group.EntryBytes());
    return group;
}

NewFolderStatus::NewFolderStatus(ItemFolder& folder, std::size_t baseBytes)
    : folder_(folder), baseBytes_(baseBytes),
      file_(folder.io(), folder.fd(), std::string(kFolderStatusName), folder.Shown(kFolderStatusName), nullptr),
      end_(static_cast<off_t>(kHeaderBytes)) {}

void NewFolderStatus::Add(std::string_view name, StatusGroup& group) {
    group.Sort();
    char head[kGroupHeadBytes] = {};
    std::memcpy(head, name.data(), std::min(name.size(), kGroupNameBytes));
    PutWord(head + kGroupNameBytes, static_cast<std::uint32_t>(group.size()));
    WriteAll(folder_.io(), file_.fd(), file_.shown(), head, sizeof head, end_);
    end_ += static_cast<off_t>(sizeof head);
    const std::vector<char>& bytes = group.bytes();
    if (!bytes.empty()) WriteAll(folder_.io(), file_.fd(), file_.shown(), bytes.data(), bytes.size(), end_);
    end_ += static_cast<off_t>(bytes.size());
    ++groups_;
}

void NewFolderStatus::Commit() {
    char header[kHeaderBytes];
    std::memcpy(header, kMagic.data(), kMagic.size());
    PutWord(header + 16, static_cast<std::uint32_t>(baseBytes_));
    PutWord(header + 20, groups_);
    WriteAll(folder_.io(), file_.fd(), file_.shown(), header, sizeof header, 0);
    file_.Commit();
    folder_.Renamed();
}

}  // namespace vocatrek::cli
