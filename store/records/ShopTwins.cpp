#include "store/records/ShopTwins.h"

#include <uuid/uuid.h>

#include <cstring>
#include <string>

namespace vocatrek {

Uuid ShopUuid(std::string_view stateCode, const RecordBytes& record, int twin) {
    // Fixed widths: the code, Name and Zip cannot run into each other; a
    // twin after the first has its number after them.
    char key[2 + 32 + 5 + 12];
    std::size_t n = 0;
    for (const std::string_view part :
         {stateCode.substr(0, 2), FieldBytes(record, Field::Name), FieldBytes(record, Field::Zip)}) {
        std::memcpy(key + n, part.data(), part.size());
        n += part.size();
    }
    if (twin > 1) {
        const std::string number = "#" + std::to_string(twin);
        std::memcpy(key + n, number.data(), number.size());
        n += number.size();
    }
    return NameBasedUuid(kShopNamespace, std::string_view(key, n));
}

char* WriteShopId(char* out, const Uuid& uuid) {
    std::memcpy(out, kUuidUrnPrefix.data(), kUuidUrnPrefix.size());
    char text[37];  // 36 characters and the NUL libuuid ends them with
    ::uuid_unparse_lower(uuid.data(), text);
    std::memcpy(out + kUuidUrnPrefix.size(), text, 36);
    return out + kShopIdLength;
}

std::uint64_t TwinHead(const Uuid& first) {
    // The last 64 bits, 62 of them the hash's (the variant takes the top
    // two), as ShopIds tells its twins.
    std::uint64_t head = 0;
    for (std::size_t k = 8; k < 16; ++k) head = head << 8 | first[k];
    return head;
}

int ShopTwins::Next(std::string_view stateCode, std::uint64_t head) {
    if (stateCode.size() != 2 || stateCode[0] != state_[0] || stateCode[1] != state_[1]) {
        state_[0] = stateCode.empty() ? '\0' : stateCode[0];
        state_[1] = stateCode.size() < 2 ? '\0' : stateCode[1];
        heads_.clear();
        byHead_.Clear();
        again_.clear();
    }
    if (byHead_.Find(head, [&](std::uint32_t row) { return heads_[row] == head; })) return ++again_[head] + 1;
    byHead_.Insert(head, static_cast<std::uint32_t>(heads_.size()));
    heads_.push_back(head);
    return 1;
}

}  // namespace vocatrek
