#pragma once
// Whom to follow up, by the rule and in the order of store/FollowUps.h
// (never sent, then the dates that are not dates, then the oldest first;
// ties in the order of the state list and the file). One line each, tab-separated: code,
// record number, name, the date (YYYY-MM-DD, or the text that is no
// date) and the days ago ("never", "not a date").
//
// The records go by once, in file order, and the list keeps only what it
// lists, in 48 bytes a shop: the shops never sent are written at once
// (they come first, in file order), the others are kept with the day
// they were sent, in memory up to a bound and in an unlinked temporary
// file past it, and written in order at the end by counting: the day of
// every kept shop is counted as it goes by, so each shop's place in the
// list is known without a sort. Past the bound the shops are dealt once
// to windows of places (stretches of the file) and each window is read
// back and written in order. However many shops are due, the memory held
// stays under the bound.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "cli/LastSent.h"
#include "cli/OutputBuffer.h"
#include "store/FollowUps.h"
#include "store/JobShopRecord.h"

namespace vocatrek::cli {

class DueList {
public:
    // Shops kept in memory before the temporary file takes them, and as
    // many again while the list is written (about six megabytes each).
    static constexpr std::size_t kMemoryShops = 131072;

    DueList(const CalendarDate& today, int days, OutputBuffer& out, std::size_t memoryShops = kMemoryShops);
    DueList(const DueList&) = delete;
    DueList& operator=(const DueList&) = delete;
    ~DueList();

    // The record numbered `number` of the state-table row `state`, in
    // state-list and file order.
    void Take(int state, std::int32_t number, const RecordBytes& record);
    // The kept shops in order. FatalError when the temporary file fails.
    void Finish();

    struct Kept;  // one shop waiting for its place

private:
    void Keep(const Kept& shop);
    void Spill();
    void WriteKept(const Kept& shop);
    template <typename Visit>
    void EachKept(Visit visit);

    FollowUpRule rule_;
    OutputBuffer& out_;
    std::size_t memoryShops_;
    std::vector<Kept> memory_;
    std::vector<std::uint32_t> perDay_;  // kept shops by day (0: not a date)
    std::uint64_t kept_ = 0;
    std::uint64_t spilled_ = 0;  // in the temporary file
    int spool_ = -1;             // the temporary file; -1 until needed
    std::uint16_t lastDay_ = 0;  // the day of the last date written (0: none)
    char lastDate_[10]{};        // its YYYY-MM-DD
};

}  // namespace vocatrek::cli
