#pragma once
// Whom to follow up, by the rule and in the order of store/FollowUps.h
// (never sent, then the dates that are not dates, then the oldest first;
// ties in the order of the state list and the file). One line each, tab-separated: code,
// record number, name, the date of the last contact (YYYY-MM-DD: Last
// Sent's, or the history's when later; or Last Sent's text that is no
// date) and the days ago ("never", "not a date").
//
// The records go by once, in file order, and the list keeps only what it
// lists: each shop's line, written as soon as the shop is met, with the
// day it was sent. The shops never sent are written out at once (they
// come first, in file order); the others are kept, in memory up to a
// bound, and put in order by counting their days (no comparison sort).
// Past the bound the lines in memory are put in order and written as one
// run to a temporary file of no name (TemporaryFile.h, through the I/O
// seam), and memory takes the next ones. A run holds its lines as they
// are written out, a day's lines after one head (the day and their
// bytes), so that it is read back a day at a time, not a line at a time;
// the runs are written by a thread of the list's own while the next part
// takes lines, in pieces on multiples of their size in the file, which
// the system caches in large pages. At the end the runs
// (each in file order within a day, one after the other in file order)
// are read back together, a day at a time: each line is made once,
// written to the file once and read once. However many shops are due,
// the memory held stays under the bound: 52 files of 32,767 records make
// a few dozen runs (some hundred and twenty if every name were 32
// accented letters), read back through two megabytes at most.
//
// A line is made in two halves so that several threads can share the
// first: SortBlock makes the lines of a block of records, on any thread;
// TakeSorted, in order, writes or keeps them.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/text/LastSent.h"
#include "cli/output/OutputBuffer.h"
#include "store/files/FileIo.h"
#include "store/search/FollowUps.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

class DueList {
public:
    // Bytes of lines kept in memory before the temporary files take them:
    // four megabytes in four parts, one taking lines while the others are
    // written (some twenty thousand shops each).
    static constexpr std::size_t kMemoryBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMemoryParts = 4;
    // The most shops in each part.
    static constexpr std::size_t kMemoryShops = 131072;
    // A line: code, number, the name's glyphs, the date or its text, days.
    static constexpr std::size_t kMaxLineBytes = 256;
    // The room SortBlock needs, a record at a time: room for its line
    // among those kept and among those written at once, and a count.
    static constexpr std::size_t kSortedBytesPerRecord = 8 + 2 * (4 + kMaxLineBytes);

    // How a part of memory full of lines is written to its temporary
    // file: by the thread that keeps them, or by a thread of the list's
    // own beside it while the next part takes the next lines (each part a
    // file of its own).
    enum class Spilling { InTurn, Beside };

    // memoryShops: the most shops in each part (tests make it small to use
    // the temporary files); their lines' bytes stay under kMemoryBytes.
    // io: where the temporary files are made, written and read (on the
    // thread that writes the runs beside, too: it must allow that).
    // contacts: the history's, counted by the rule (FollowUps.h); none:
    // Last Sent alone.
    DueList(FileIo& io, const CalendarDate& today, int days, OutputBuffer& out, Spilling spilling = Spilling::InTurn,
            std::size_t memoryShops = kMemoryShops, const LastContacts* contacts = nullptr);
    DueList(const DueList&) = delete;
    DueList& operator=(const DueList&) = delete;
    ~DueList();

    // The record numbered `number` of the state-table row `state`, in
    // state-list and file order.
    void Take(int state, std::int32_t number, const RecordBytes& record);

    // Take for a block, in two halves. The lines of the shops due among
    // records (of the state-table row `state`, the first numbered first),
    // those kept with their days, written at out; returns their end.
    // Reads only the rule, so several blocks may be sorted at once.
    // Pre: out has room for kSortedBytesPerRecord bytes a record.
    char* SortBlock(int state, std::int32_t first, std::span<const RecordBytes> records, char* out) const;
    // What SortBlock wrote of each block, in state-list and file order:
    // the lines of the shops never sent written, the others kept.
    void TakeSorted(std::string_view sorted);
    // The kept shops in order. FatalError when the temporary file fails.
    void Finish();

private:
    class Run;
    // Kept lines one after the other as they came, each after its head
    // (its day and length).
    struct Memory {
        std::unique_ptr<char[]> text;
        std::size_t used = 0;
        std::size_t lines = 0;
        std::vector<std::uint32_t> order;   // where each begins, in the list's order: by day, then as they came
        std::vector<std::uint32_t> perDay;  // the lines by day, counted as they are ordered
        int spool = -1;                     // its temporary file; -1 until needed
        std::uint64_t spooled = 0;          // bytes in it, written or being written
        // Written beside: from the hand-over until the spilling thread is
        // done with it, the memory is that thread's (both under spillMutex_).
        bool spilling = false;
        std::size_t run = kNoRun;    // of runs_, being written or whose end is not yet there
        std::uint64_t runAt = 0;     // where that run begins in the file
        std::uint64_t runEnd = 0;    // the end of that run once written
        std::exception_ptr failure;  // what writing the run threw
    };
    static constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
    // Where a run lies: in the order of the runs, the order they were kept.
    struct RunPlace {
        int spool = -1;
        std::uint64_t begin = 0, end = 0;
    };

    // kept: as many lines, each after its head.
    void Keep(std::string_view kept, std::uint32_t lines);
    static void Order(Memory& memory);
    // The lines of memory in order as one run at byte at of its temporary
    // file, through buffer; memory emptied; the run's end returned.
    // Touches nothing but memory, its file and buffer.
    std::uint64_t WriteRun(Memory& memory, std::uint64_t at, std::vector<char>& buffer) const;
    void Spill();
    // The run of memory written beside, done; its failure thrown here.
    void WaitForSpill(Memory& memory);
    // The thread that writes the runs beside, until stopped.
    void SpillBeside();

    FileIo& io_;
    FollowUpRule rule_;
    OutputBuffer& out_;
    std::size_t memoryShops_;
    std::size_t memoryBytes_;  // of each part
    Memory memories_[kMemoryParts];
    std::size_t filling_ = 0;  // the part taking lines
    std::vector<std::array<char, 10>> dates_;  // YYYY-MM-DD by day
    std::uint64_t kept_ = 0;
    std::vector<RunPlace> runs_;
    std::vector<char> runBuffer_;  // of the runs written in turn
    // The runs written beside: the parts handed over, in turn.
    std::mutex spillMutex_;
    std::condition_variable spillHanded_;  // a part to write, or the end
    std::condition_variable spillDone_;    // a part written
    std::deque<Memory*> toSpill_;
    bool stopSpilling_ = false;
    // Last: started once everything above is there; none when the runs
    // are written in turn.
    std::thread spiller_;
};

}  // namespace vocatrek::cli
