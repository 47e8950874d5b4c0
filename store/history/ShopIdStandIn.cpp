#include "store/history/ShopIdStandIn.h"

#include <uuid/uuid.h>

#include <array>
#include <cstdint>

namespace vocatrek {

namespace {

// The namespace of every shop's UUID, as the export's cards have it.
constexpr std::array<std::uint8_t, 16> kShopNamespace = {0x07, 0xd5, 0xed, 0x6f, 0xc0, 0xae, 0x4c, 0x09,
                                                         0xb1, 0x7d, 0x20, 0x9e, 0xf2, 0xb0, 0xe0, 0x3a};

}  // namespace

std::string ShopUrnOf(std::string_view keyBytes) {
    std::array<std::uint8_t, 16> uuid{};
    // libuuid sets the version and variant bits itself.
    ::uuid_generate_sha1(uuid.data(), kShopNamespace.data(), keyBytes.data(), keyBytes.size());
    char text[37];  // 36 characters and the NUL libuuid ends them with
    ::uuid_unparse_lower(uuid.data(), text);
    return "urn:uuid:" + std::string(text, 36);
}

}  // namespace vocatrek
