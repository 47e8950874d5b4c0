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

bool ShopIds::Seen(std::uint64_t head) {
    head |= 1;  // never 0, the empty slot
    if (2 * (count_ + 1) > heads_.size()) {
        const std::vector<std::uint64_t> old = std::move(heads_);
        heads_.assign(std::max<std::size_t>(1024, 2 * old.size()), 0);
        count_ = 0;
        for (const std::uint64_t h : old)
            if (h != 0) Seen(h);
    }
    const std::size_t mask = heads_.size() - 1;
    for (std::size_t at = head & mask;; at = (at + 1) & mask) {
        if (heads_[at] == head) return true;
        if (heads_[at] == 0) {
            heads_[at] = head;
            ++count_;
            return false;
        }
    }
}

std::string ShopIds::Assign(std::string_view stateCode, const RecordBytes& record) {
    if (stateCode != state_) {
        state_ = stateCode;
        heads_.clear();
        count_ = 0;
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
    // The last 64 bits: the version and variant bits lie above them, so
    // the low bits the table is indexed by are all the hash's.
    std::uint64_t head = 0;
    for (std::size_t k = 8; k < 16; ++k) head = head << 8 | uuid[k];
    // A UUID with the 64 bits of one handed out is, but for a chance of one
    // in 2^64, the same Name and Zip again: it is told apart by its count.
    if (Seen(head)) {
        const int count = ++again_[std::string(key)] + 1;
        uuid = NameBasedUuid(kShopNamespace, std::string(key) + "#" + std::to_string(count));
    }
    return UuidText(uuid);
}

}  // namespace vocatrek
