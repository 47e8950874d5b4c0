#include "store/records/ShopIds.h"

#include <uuid/uuid.h>

#include <algorithm>

namespace vocatrek {

Uuid NameBasedUuid(const Uuid& space, std::string_view name) {
    Uuid uuid;
    // libuuid sets the version and variant bits itself.
    ::uuid_generate_sha1(uuid.data(), space.data(), name.data(), name.size());
    return uuid;
}

std::string UuidText(const Uuid& uuid) {
    char text[37];  // 36 characters and the NUL libuuid ends them with
    ::uuid_unparse_lower(uuid.data(), text);
    return std::string(text, 36);
}

std::optional<Uuid> UuidOfText(std::string_view text) {
    constexpr std::size_t kTextBytes = 36;
    if (text.size() != kTextBytes) return std::nullopt;
    char terminated[kTextBytes + 1];
    std::copy_n(text.data(), kTextBytes, terminated);
    terminated[kTextBytes] = '\0';
    Uuid uuid;
    if (::uuid_parse(terminated, uuid.data()) != 0) return std::nullopt;
    return uuid;
}

bool ShopIds::MarkSeen(std::uint64_t head) {
    if (byHead_.Find(head, [&](std::uint32_t row) { return heads_[row] == head; })) return true;
    byHead_.Insert(head, static_cast<std::uint32_t>(heads_.size()));
    heads_.push_back(head);
    return false;
}

std::string ShopIds::Assign(std::string_view stateCode, const RecordBytes& record) {
    if (stateCode != state_) {
        state_ = stateCode;
        heads_.clear();
        byHead_.Clear();
        again_.clear();
    }
    // Fixed widths: the code, Name and Zip cannot run into each other.
    char bytes[2 + 32 + 5];
    const std::string_view name = FieldBytes(record, Field::Name), zip = FieldBytes(record, Field::Zip);
    std::copy_n(stateCode.data(), 2, bytes);
    std::copy_n(name.data(), name.size(), bytes + 2);
    std::copy_n(zip.data(), zip.size(), bytes + 2 + name.size());
    const std::string_view key(bytes, 2 + name.size() + zip.size());
    Uuid uuid = NameBasedUuid(kShopNamespace, key);
    // The last 64 bits, 62 of them the hash's (the variant takes the top
    // two).
    std::uint64_t head = 0;
    for (std::size_t k = 8; k < 16; ++k) head = head << 8 | uuid[k];
    // A UUID with the 64 bits of one handed out is, but for a chance of one
    // in 2^62, the same Name and Zip again: it is told apart by its count.
    if (MarkSeen(head)) {
        const int count = ++again_[std::string(key)] + 1;
        uuid = NameBasedUuid(kShopNamespace, std::string(key) + "#" + std::to_string(count));
    }
    return UuidText(uuid);
}

}  // namespace vocatrek
