#pragma once
// Finding shops by a piece of text, by the one matching rule of
// ShopMatch.h: the next or previous shop of the open state file, and
// every shop of every state file in the data directory. Shops marked
// deleted (Status "Y") are never found: they are gone at the next
// compaction.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"
#include "store/records/StateFile.h"

namespace vocatrek {

enum class FindDirection { Next, Previous };

// The number of the first shop of records 1..count that holds text,
// looking from the one after `from` (the one before it for Previous),
// going round past the end (the start) and ending with `from` itself; 0
// when no shop holds it. count is the record count the caller works with;
// a record no longer wholly in the file holds nothing. The file is read a
// block of records at a time. Pre: the channel is open.
std::int16_t FindShopInStateFile(FileIo& io, StateFileChannel& channel, std::int16_t count,
                                 std::int16_t from, std::string_view text,
                                 FindDirection direction);

// A shop found in one of the state files.
struct FoundShop {
    int stateRow = 0;         // element of kStateTable
    std::int16_t record = 0;  // its number in that state's file, from 1
    RecordBytes bytes{};      // the record as it was read
};

struct FoundShops {
    std::vector<FoundShop> shops;  // in state-list order, then record order
    bool more = false;             // the limit was reached and more shops hold the text
    // Rows of kStateTable whose file is there but was passed over: not a
    // regular file, or it could not be opened or read. In state-list order.
    std::vector<int> passedOver;
    bool stopped = false;  // the caller's goOn said no: the rest was not searched
};

// Asked before each block of records is searched, with the row of
// kStateTable whose file it is from: false stops the search there.
using SearchGoOn = std::function<bool(int stateRow)>;

// The most shops a search of every state gathers: a pop-up list holds 255.
inline constexpr std::size_t kMaxFoundShops = 255;
// No bound at all, for a run over every shop of a list's rule (a print).
// Half of what a size holds, so that the twice of it a gathering may keep
// still is a number.
inline constexpr std::size_t kEveryShop = std::numeric_limits<std::size_t>::max() / 2;

// Every shop holding text in the state files present in the current
// directory, at most limit of them. No file is created or changed: the
// files are only read, so the search works in a directory that cannot be
// written. A state without a file is left out; one bad file stops nothing
// else: something other than a regular file under a state's name, or a
// file that cannot be opened or read, is passed over and named in
// passedOver (the shops found in it before a failing read are kept).
// goOn, when given, can stop the search between blocks (stopped is then
// set and the shops found so far are kept).
FoundShops FindShopsInAllStates(FileIo& io, std::string_view text,
                                std::size_t limit = kMaxFoundShops, const SearchGoOn& goOn = {});

// Where a found shop is now: another copy of the program may have
// re-sorted or changed its file since the search. Its number when that
// record still holds its bytes, else the first record that does, else
// the number it was found at (the viewer then shows what stands there).
std::int16_t LocateFoundShop(FileIo& io, const FoundShop& shop);

}  // namespace vocatrek
