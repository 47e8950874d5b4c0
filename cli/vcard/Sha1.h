#pragma once
// SHA-1 (FIPS 180-4), for the name-based UUIDs that give every exported
// card its UID. It is no protection against anyone: a UID only has to be
// the same for the same shop and differ between shops.

#include <array>
#include <cstdint>
#include <string_view>

namespace vocatrek::cli {

using Sha1Digest = std::array<std::uint8_t, 20>;

class Sha1 {
public:
    Sha1();
    void Update(std::string_view bytes);
    // The digest of everything given; the object is spent afterwards.
    Sha1Digest Finish();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 5> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingBytes_ = 0;
    std::uint64_t totalBytes_ = 0;
};

inline Sha1Digest Sha1Of(std::string_view bytes) {
    Sha1 sha;
    sha.Update(bytes);
    return sha.Finish();
}

}  // namespace vocatrek::cli
