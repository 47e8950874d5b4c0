#pragma once
// When two shops of one state file are the same shop: the rule behind
// every decision about duplicates (the import's, and any later one). Their
// Name and their Zip are compared as find compares text (ShopMatch.h:
// capitals, the accents of code page 437 folded), with each run of blanks
// made one blank and the blanks at either end dropped, so "Müller  CAD"
// and "MULLER CAD" name one shop. Every other field may differ: a shop
// edited since, or kept in a spreadsheet, is still that shop.

#include <string>

#include "store/records/JobShopRecord.h"

namespace vocatrek {

// What two records of the same shop have alike, and no two other shops
// (a text of at most 38 bytes).
std::string SameShopKey(const RecordBytes& record);

inline bool SameShop(const RecordBytes& a, const RecordBytes& b) { return SameShopKey(a) == SameShopKey(b); }

}  // namespace vocatrek
