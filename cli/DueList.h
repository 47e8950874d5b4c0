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
// they were sent, in memory up to a bound, and put in order by counting
// their days (no comparison sort). Past the bound the shops in memory are
// put in order and written as one run to an unlinked temporary file, and
// memory takes the next ones; at the end the runs (each in file order
// within a day, one after the other in file order) are read back
// together, a day at a time: each shop is written to the file once and
// read once. However many shops are due, the memory held stays under the
// bound: 52 files of 32,767 records make at most fourteen runs, each read
// back through 48 kilobytes.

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
    // Shops kept in memory before the temporary file takes them (about
    // six megabytes).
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
    class Run;

    void Keep(const Kept& shop);
    // The shops in memory in the list's order: their places, by day and
    // then as they came.
    std::vector<std::uint32_t> OrderInMemory();
    void Spill();
    void WriteKept(const Kept& shop);

    FollowUpRule rule_;
    OutputBuffer& out_;
    std::size_t memoryShops_;
    std::vector<Kept> memory_;
    std::vector<std::uint32_t> perDay_;  // kept shops by day (0: not a date)
    std::vector<std::uint32_t> memoryPerDay_;  // the shops in memory by day, counted as they are ordered
    std::uint64_t kept_ = 0;
    std::uint64_t spilled_ = 0;  // in the temporary file
    std::vector<std::uint64_t> runEnds_;  // where each run in the file ends, in shops
    int spool_ = -1;             // the temporary file; -1 until needed
    std::uint16_t lastDay_ = 0;  // the day of the last date written (0: none)
    char lastDate_[10]{};        // its YYYY-MM-DD
};

}  // namespace vocatrek::cli
