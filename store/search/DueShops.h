#pragma once
// The shops due for a follow-up in every state (FollowUps.h), for a
// list on the screen: the first of them in the list's order, and how
// many there are in all.

#include <cstddef>
#include <vector>

#include "store/files/FileIo.h"
#include "store/search/FindShops.h"
#include "store/search/FollowUps.h"

namespace vocatrek {

struct DueShop {
    FoundShop shop;  // where it was and the bytes it had
    FollowUp due;
};

struct DueShops {
    std::vector<DueShop> shops;  // the first `limit` in the list's order
    std::size_t total = 0;       // every shop due
    // Rows of kStateTable whose file was passed over (EveryStateFile.h).
    std::vector<int> passedOver;
};

// Every state file present, read only; the memory held is bounded by the
// limit, however many shops are due.
DueShops FindDueShops(FileIo& io, const FollowUpRule& rule, std::size_t limit = kMaxFoundShops);

}  // namespace vocatrek
