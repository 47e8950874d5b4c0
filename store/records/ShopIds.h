#pragma once
// A shop's Id: the same at every export for the same shop, so an address
// book or a server sees a shop changed, not a new one. It stands below
// the program and the command line so that both can name a shop by it.
// It is a name-based UUID (RFC 4122 version 5: SHA-1 under one namespace
// of Vocatrek's own) of the code of the state file and the Name and Zip
// as stored (all their bytes, blanks included), made by libuuid. A shop
// whose Name or Zip is edited therefore has another Id. Two shops of one
// state file with the very same Name and Zip bytes (the add screen
// allows it) are told apart by their order in the file: the second and
// later get their number added to the name.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/records/JobShopRecord.h"
#include "store/search/RowsByHash.h"

namespace vocatrek {

using Uuid = std::array<std::uint8_t, 16>;

// The namespace every shop's UUID is made in. Never changed: every card
// ever exported would become a new one.
inline constexpr Uuid kShopNamespace = {0x07, 0xd5, 0xed, 0x6f, 0xc0, 0xae, 0x4c, 0x09,
                                        0xb1, 0x7d, 0x20, 0x9e, 0xf2, 0xb0, 0xe0, 0x3a};

// RFC 4122 section 4.3, version 5 (libuuid's uuid_generate_sha1).
Uuid NameBasedUuid(const Uuid& space, std::string_view name);
// "886313e1-3b8a-5372-9b90-0c9aee199e5d": 36 characters, lower case.
std::string UuidText(const Uuid& uuid);
// The UUID of such a text (hex digits of either case); none for any
// other text.
std::optional<Uuid> UuidOfText(std::string_view text);
inline constexpr std::size_t kUuidTextBytes = 36;
// The same 36 characters written at out; returns their end.
char* WriteUuidText(char* out, const Uuid& uuid);

// The Id as a card's UID holds it, of a UUID's text: "urn:uuid:886313e1-…".
inline constexpr std::string_view kUuidUrnPrefix = "urn:uuid:";
inline std::string UuidUrn(const std::string& uuidText) { return std::string(kUuidUrnPrefix) + uuidText; }

// What a shop's UUID is made of: the code of its state file and its Name
// and Zip bytes, all of them, each of a fixed width so that none runs
// into the next. Written into bytes, which the view is of.
inline constexpr std::size_t kShopIdBytes = 2 + 32 + 5;
using ShopIdBytes = std::array<char, kShopIdBytes>;
std::string_view IdBytesOf(std::string_view stateCode, const RecordBytes& record, ShopIdBytes& bytes);

// The UUID of a shop that is the first of its Name and Zip in its state
// file: made of the state code and the Name and Zip alone, so that any
// thread can make it for any shop.
Uuid FirstShopUuid(std::string_view stateCode, const RecordBytes& record);

// The UUIDs of the shops of a walk over the state files, handed out in
// the order the shops are read (state after state, each file in its
// order): the same walk hands every shop the same UUID.
class ShopIds {
public:
    // The UUID text of the next shop, of state file stateCode.
    std::string Assign(std::string_view stateCode, const RecordBytes& record);
    // The UUID of the next shop, given its FirstShopUuid made beforehand
    // (on another thread, say): that one, or, when a shop before it in the
    // state had the very same Name and Zip, one of its own.
    Uuid Next(std::string_view stateCode, const RecordBytes& record, const Uuid& first);
    // Said of the shops to come, a block of them before the first is
    // given its Id: what Next looks up for them is brought near, so that
    // the block's Ids wait for memory once.
    void Expect(const Uuid& first) const { byHead_.Prefetch(HeadOf(first)); }

private:
    // The last 64 bits, 62 of them the hash's (the variant takes the top
    // two).
    static std::uint64_t HeadOf(const Uuid& uuid) {
        std::uint64_t head = 0;
        for (std::size_t k = 8; k < 16; ++k) head = head << 8 | uuid[k];
        return head;
    }
    // Whether the state's UUIDs so far hold one that has these 64 bits;
    // adds them.
    bool MarkSeen(std::uint64_t head);

    std::string state_;
    // Within the state: 64 bits of each UUID handed out, found by
    // themselves, and for the Name and Zip that came again, how many
    // times.
    std::vector<std::uint64_t> heads_;
    RowsByHash byHead_;
    std::unordered_map<std::string, int> again_;
};

}  // namespace vocatrek
