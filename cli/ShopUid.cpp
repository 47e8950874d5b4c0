#include "cli/ShopUid.h"

#include <algorithm>

#include "cli/Sha1.h"

namespace vocatrek::cli {

Uuid NameBasedUuid(const Uuid& space, std::string_view name) {
    Sha1 sha;
    sha.Update(std::string_view(reinterpret_cast<const char*>(space.data()), space.size()));
    sha.Update(name);
    const Sha1Digest digest = sha.Finish();
    Uuid uuid;
    std::copy_n(digest.begin(), uuid.size(), uuid.begin());
    uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x50);  // version 5
    uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);  // the variant of RFC 4122
    return uuid;
}

std::string UuidText(const Uuid& uuid) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t k = 0; k < uuid.size(); ++k) {
        if (k == 4 || k == 6 || k == 8 || k == 10) text += '-';
        text += kHex[uuid[k] >> 4];
        text += kHex[uuid[k] & 0x0F];
    }
    return text;
}

std::string ShopUuids::Next(std::string_view stateCode, const RecordBytes& record) {
    if (stateCode != state_) {
        state_ = stateCode;
        seen_.clear();
    }
    // Fixed widths: the code, Name and Zip cannot run into each other.
    std::string name(stateCode);
    name += FieldBytes(record, Field::Name);
    name += FieldBytes(record, Field::Zip);
    const int count = ++seen_[name];
    if (count > 1) name += "#" + std::to_string(count);
    return UuidText(NameBasedUuid(kShopNamespace, name));
}

}  // namespace vocatrek::cli
