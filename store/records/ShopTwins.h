#pragma once
// Which of its Name and Zip a shop is, in a walk over the shops of the
// state files in the order they are read: 1 for the first of its very
// Name and Zip bytes in its state, 2 for the next, and so on. It is the
// twin number of the shop's Id as the walk's cards and sheets name it
// (ShopIds.h numbers the same way, ContactHistory.h's ShopIdOf makes the
// Id of a number), told for every shop of an export on the thread that
// writes it in order while the Ids themselves are made on others: a hash
// of the key bytes a shop, nothing allocated but the table's room.

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/records/JobShopRecord.h"
#include "store/search/RowsByHash.h"

namespace vocatrek {

class ShopTwins {
public:
    // The number of the next shop, of state file stateCode ("CA").
    int Next(std::string_view stateCode, const RecordBytes& record);

private:
    // Name and Zip at their widths.
    using Key = std::array<char, 32 + 5>;

    std::array<char, 2> state_{};
    std::vector<Key> keys_;  // of the state's shops so far, each once
    RowsByHash byKey_;
    std::unordered_map<std::uint32_t, int> again_;  // a key's row, and how many shops had it so far
};

}  // namespace vocatrek
