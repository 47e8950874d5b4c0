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
    std::string text(kUuidTextBytes, '\0');
    WriteUuidText(text.data(), uuid);
    return text;
}

char* WriteUuidText(char* out, const Uuid& uuid) {
    char text[kUuidTextBytes + 1];  // and the NUL libuuid ends them with
    ::uuid_unparse_lower(uuid.data(), text);
    return std::copy_n(text, kUuidTextBytes, out);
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
    const auto row = static_cast<std::uint32_t>(heads_.size());
    if (byHead_.FindOrInsert(head, row, [&](std::uint32_t seen) { return heads_[seen] == head; })) return true;
    heads_.push_back(head);
    return false;
}

namespace {

// Asked of every shop: a code of two letters compared where it stands.
bool SameCode(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

}  // namespace

std::string_view IdBytesOf(std::string_view stateCode, const RecordBytes& record, ShopIdBytes& bytes) {
    const std::string_view name = FieldBytes(record, Field::Name), zip = FieldBytes(record, Field::Zip);
    std::copy_n(stateCode.data(), 2, bytes.data());
    std::copy_n(name.data(), name.size(), bytes.data() + 2);
    std::copy_n(zip.data(), zip.size(), bytes.data() + 2 + name.size());
    return std::string_view(bytes.data(), 2 + name.size() + zip.size());
}

Uuid FirstShopUuid(std::string_view stateCode, const RecordBytes& record) {
    ShopIdBytes bytes;
    return NameBasedUuid(kShopNamespace, IdBytesOf(stateCode, record, bytes));
}

std::string ShopIds::Assign(std::string_view stateCode, const RecordBytes& record) {
    return UuidText(Next(stateCode, record, FirstShopUuid(stateCode, record)));
}

Uuid ShopIds::Next(std::string_view stateCode, const RecordBytes& record, const Uuid& first) {
    if (!SameCode(stateCode, state_)) {
        state_ = stateCode;
        heads_.clear();
        byHead_.Empty();
        again_.clear();
    }
    const std::uint64_t head = HeadOf(first);
    // A UUID with the 64 bits of one handed out is, but for a chance of one
    // in 2^62, the same Name and Zip again: it is told apart by its count.
    if (!MarkSeen(head)) return first;
    ShopIdBytes bytes;
    const std::string key(IdBytesOf(stateCode, record, bytes));
    const int count = ++again_[key] + 1;
    return NameBasedUuid(kShopNamespace, key + "#" + std::to_string(count));
}

}  // namespace vocatrek
