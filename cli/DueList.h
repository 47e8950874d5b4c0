#pragma once
// Whom to follow up, by the rule and in the order of store/FollowUps.h
// (never sent, then the dates that are not dates, then the oldest first;
// ties in the order of the state list and the file). One line each, tab-separated: code,
// record number, name, the date (YYYY-MM-DD, or the text that is no
// date) and the days ago ("never", "not a date").
//
// The records go by once, in file order, and the list keeps only what it
// lists: each shop's line, written as soon as the shop is met, with the
// day it was sent. The shops never sent are written out at once (they
// come first, in file order); the others are kept, in memory up to a
// bound, and put in order by counting their days (no comparison sort).
// Past the bound the lines in memory are put in order and written as one
// run to an unlinked temporary file, and memory takes the next ones; at
// the end the runs (each in file order within a day, one after the other
// in file order) are read back together, a day at a time: each line is
// written to the file once and read once. However many shops are due,
// the memory held stays under the bound: 52 files of 32,767 records make
// a few dozen runs at most, each read back through 48 kilobytes.
//
// A line is made in two halves so that several threads can share the
// first: SortBlock makes the lines of a block of records, on any thread;
// TakeSorted, in order, writes or keeps them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "cli/LastSent.h"
#include "cli/OutputBuffer.h"
#include "store/FollowUps.h"
#include "store/JobShopRecord.h"

namespace vocatrek::cli {

class DueList {
public:
    // Bytes of lines kept in memory before the temporary file takes them
    // (four megabytes, some ninety thousand shops), and the most shops.
    static constexpr std::size_t kMemoryBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMemoryShops = 131072;
    // A line: code, number, the name's glyphs, the date or its text, days.
    static constexpr std::size_t kMaxLineBytes = 256;
    // The room SortBlock needs, a record at a time: a line and what is
    // kept beside it.
    static constexpr std::size_t kSortedBytesPerRecord = 4 + kMaxLineBytes;

    // memoryShops: the most shops in memory (tests make it small to use
    // the temporary file); their lines' bytes stay under kMemoryBytes.
    DueList(const CalendarDate& today, int days, OutputBuffer& out, std::size_t memoryShops = kMemoryShops);
    DueList(const DueList&) = delete;
    DueList& operator=(const DueList&) = delete;
    ~DueList();

    // The record numbered `number` of the state-table row `state`, in
    // state-list and file order.
    void Take(int state, std::int32_t number, const RecordBytes& record);

    // Take for a block, in two halves. The lines of the shops due among
    // records (of the state-table row `state`, the first numbered first),
    // each with its day, written at out; returns their end. Reads only
    // the rule, so several blocks may be sorted at once.
    // Pre: out has room for kSortedBytesPerRecord bytes a record.
    char* SortBlock(int state, std::int32_t first, std::span<const RecordBytes> records, char* out) const;
    // What SortBlock wrote of each block, in state-list and file order:
    // the lines of the shops never sent written, the others kept.
    void TakeSorted(std::string_view sorted);
    // The kept shops in order. FatalError when the temporary file fails.
    void Finish();

private:
    class Run;

    void Keep(std::string_view kept);
    // The places in text_ of the lines in memory in the list's order: by
    // day, and then as they came.
    void OrderInMemory();
    void Spill();

    FollowUpRule rule_;
    OutputBuffer& out_;
    std::size_t memoryShops_;
    std::size_t memoryBytes_;
    // The lines in memory, each after its day and length (see the .cpp),
    // and where each of them begins, as they came.
    std::unique_ptr<char[]> text_;
    std::size_t textUsed_ = 0;
    std::vector<std::uint32_t> memory_;
    std::vector<std::uint32_t> order_;   // memory_ in the list's order
    std::vector<std::uint32_t> perDay_;  // kept shops by day (0: not a date)
    std::vector<std::uint32_t> memoryPerDay_;  // the shops in memory by day, counted as they are ordered
    std::uint64_t kept_ = 0;
    std::uint64_t spilled_ = 0;  // bytes in the temporary file
    std::vector<std::uint64_t> runEnds_;  // where each run in the file ends
    int spool_ = -1;             // the temporary file; -1 until needed
};

}  // namespace vocatrek::cli
