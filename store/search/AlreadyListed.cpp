#include "store/search/AlreadyListed.h"

#include <cstdint>

#include "store/search/EveryStateFile.h"
#include "store/search/SameShop.h"

namespace vocatrek {

namespace {

constexpr std::size_t kLeastPhoneDigits = 7;

}  // namespace

std::string NumberDigits(const RecordBytes& record, Field field) {
    std::string digits;
    for (const char c : FieldBytes(record, field))
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() < kLeastPhoneDigits) digits.clear();
    return digits;
}

std::optional<FoundShop> FindListedShop(FileIo& io, int stateRow, const RecordBytes& added) {
    const std::string key = SameShopKey(added);
    const std::string phone = NumberDigits(added, Field::Phone);
    std::optional<FoundShop> same, samePhone;
    ReadEveryStateFile(io, [&](int row, std::int32_t first, std::span<const RecordBytes> block) {
        // Past the shop's own state a number already found is the answer.
        if (row > stateRow && samePhone) return false;
        for (std::size_t r = 0; r < block.size(); ++r) {
            const RecordBytes& shop = block[r];
            if (MarkedDeleted(shop)) continue;
            const auto number = static_cast<std::int16_t>(first + static_cast<std::int32_t>(r));
            if (row == stateRow && SameShopKey(shop) == key) {
                same = FoundShop{row, number, shop};
                return false;
            }
            if (!samePhone && !phone.empty() && NumberDigits(shop, Field::Phone) == phone) samePhone = FoundShop{row, number, shop};
        }
        return true;
    }, Failure::Stops);
    return same ? same : samePhone;
}

std::optional<FoundShop> FindSameShopListed(FileIo& io, StateFileChannel& channel, int stateRow,
                                            const RecordBytes& edited, std::int16_t except) {
    const std::string key = SameShopKey(edited);
    std::optional<FoundShop> same;
    ForEachRecord(io, channel, [&](std::int16_t n, const RecordBytes& shop) {
        if (n != except && !MarkedDeleted(shop) && SameShopKey(shop) == key) same = FoundShop{stateRow, n, shop};
        return !same;
    });
    return same;
}

}  // namespace vocatrek
