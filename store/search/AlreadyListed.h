#pragma once
// Whether a shop about to be added is listed already: a shop of the same
// state file that is the same shop (SameShop.h, the import's rule), or
// else a shop of any state with the same telephone number. Numbers are
// compared by their digits alone, so "(408) 555-0123" and "408-555-0123"
// are one number; a Phone of fewer than seven digits ("None", blanks, an
// extension alone) is no number and matches nothing. Shops marked deleted
// are not listed.

#include <optional>
#include <string>

#include "store/files/FileIo.h"
#include "store/search/FindShops.h"
#include "store/records/JobShopRecord.h"
#include "store/records/StateFile.h"

namespace vocatrek {

// The digits of a Phone or Fax when it is a number; empty when it is none.
std::string NumberDigits(const RecordBytes& record, Field field);

// The listed shop the new one would repeat: the same shop in its state
// file (kStateTable row stateRow) first, else the first with its phone
// number in state-list and file order; none when there is neither. The
// state files are only read; one that cannot be opened or read is a
// FatalError, as a failure of the save it comes before would be.
std::optional<FoundShop> FindListedShop(FileIo& io, int stateRow, const RecordBytes& added);

// The listed shop of the open state file (kStateTable row stateRow) that
// an edited shop, record `except` of it, would be the same shop as; none
// when there is none. What an edit that changes a Name or Zip asks
// about, as an add does.
std::optional<FoundShop> FindSameShopListed(FileIo& io, StateFileChannel& channel, int stateRow,
                                            const RecordBytes& edited, std::int16_t except);

}  // namespace vocatrek
