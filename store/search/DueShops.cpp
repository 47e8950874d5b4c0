#include "store/search/DueShops.h"

#include <algorithm>
#include <cstdint>

#include "store/records/StateTable.h"
#include "store/search/EveryStateFile.h"

namespace vocatrek {

namespace {

// A shop due and when it was met: the list's order with its ties broken
// by that, so the first `limit` are the same however they were gathered.
struct Met {
    DueShop shop;
    std::uint64_t order = 0;
};

bool MetBefore(const Met& a, const Met& b) {
    if (DueBefore(a.shop.due, b.shop.due)) return true;
    if (DueBefore(b.shop.due, a.shop.due)) return false;
    return a.order < b.order;
}

// Keeps the first limit of those met in order.
void KeepFirst(std::vector<Met>& met, std::size_t limit) {
    if (met.size() <= limit) return;
    std::nth_element(met.begin(), met.begin() + static_cast<std::ptrdiff_t>(limit), met.end(), MetBefore);
    met.resize(limit);
}

}  // namespace

DueShops FindDueShops(FileIo& io, const FollowUpRule& rule, std::size_t limit) {
    DueShops result;
    std::vector<Met> met;
    // Cut back to the limit each time twice as many are held.
    const std::size_t cutAt = 2 * std::max<std::size_t>(limit, 1);
    std::uint64_t order = 0;
    result.passedOver = ReadEveryStateFile(io, [&](int row, std::int32_t first, std::span<const RecordBytes> block) {
        for (std::size_t r = 0; r < block.size(); ++r) {
            const std::optional<FollowUp> due = rule.Due(kStateTable[static_cast<std::size_t>(row)].code(), block[r]);
            if (!due) continue;
            ++result.total;
            met.push_back({{{row, static_cast<std::int16_t>(first + static_cast<std::int32_t>(r)), block[r]}, *due},
                           order++});
            if (met.size() >= cutAt) KeepFirst(met, limit);
        }
        return true;
    });
    KeepFirst(met, limit);
    std::sort(met.begin(), met.end(), MetBefore);
    result.shops.reserve(met.size());
    for (const Met& m : met) result.shops.push_back(m.shop);
    return result;
}

}  // namespace vocatrek
