#pragma once
// Which of its Name and Zip a shop is, in a walk over the shops of the
// state files in the order they are read: 1 for the first of its very
// same Name and Zip bytes in its state, 2 for the next, and so on. It is
// the twin number of the shop's Id as the walk's cards and sheets name it
// (ShopIds.h hands out the same Ids in the same walk; ContactHistory.h's
// ShopIdOf is the Id of a number). The Ids of an export's rows are made
// on several threads, each as the first of its Name and Zip; the thread
// that writes the rows in order tells the twins by 64 bits of those
// first Ids, as ShopIds does (two Name and Zips alike in them but for a
// chance of one in 2^62), with nothing else to compute.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/records/JobShopRecord.h"
#include "store/records/ShopIds.h"
#include "store/search/RowsByHash.h"

namespace vocatrek {

// The UUID of a shop that is twin number `twin` (from 1) of its Name and
// Zip in state file stateCode ("CA"), made without allocating.
Uuid ShopUuid(std::string_view stateCode, const RecordBytes& record, int twin = 1);
// Its Id as a card's UID holds it, "urn:uuid:" and 36 characters
// (kShopIdLength in all), written at out; returns its end.
inline constexpr std::size_t kShopIdLength = 45;
char* WriteShopId(char* out, const Uuid& uuid);
// The 64 bits of a shop's first UUID that tell its twins.
std::uint64_t TwinHead(const Uuid& first);

class ShopTwins {
public:
    // The number of the next shop, of state file stateCode, of the
    // TwinHead of its first UUID.
    int Next(std::string_view stateCode, std::uint64_t head);

private:
    char state_[2] = {};
    std::vector<std::uint64_t> heads_;  // of the state's shops so far, each once
    RowsByHash byHead_;
    std::unordered_map<std::uint64_t, int> again_;  // a head, and how many shops had it so far
};

}  // namespace vocatrek
