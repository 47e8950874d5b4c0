#pragma once
// A set of UUIDs of any size in bounded memory, read back in order: the
// names of a folder's items, the items of its status, so that two such
// sets are compared by walking both (what one holds and the other not)
// without holding either. They are gathered in memory up to a bound; a
// full bound is sorted and written as one run to a temporary file of no
// name (TemporaryFile.h, through the I/O seam), and reading merges the
// runs, a few kilobytes of each at a time; past the most runs merged at
// once, runs are first merged into longer ones. However many UUIDs there
// are, the memory held stays under the bound and a few hundred
// kilobytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "store/files/FileIo.h"
#include "store/files/OpenFile.h"
#include "store/records/ShopIds.h"

namespace vocatrek::cli {

class SortedUuids {
public:
    // UUIDs held in memory before a run is written: a megabyte.
    static constexpr std::size_t kMemoryUuids = 65536;
    // Runs merged at once, each through its own piece of memory.
    static constexpr std::size_t kMergedRuns = 64;
    static constexpr std::size_t kPieceUuids = 256;

    // what: the set as a failing temporary file names it.
    SortedUuids(FileIo& io, std::string what, std::size_t memoryUuids = kMemoryUuids);
    SortedUuids(const SortedUuids&) = delete;
    SortedUuids& operator=(const SortedUuids&) = delete;
    ~SortedUuids();

    void Add(const Uuid& uuid);
    // The runs written so far (tests).
    std::size_t runs() const { return runs_.size(); }

    // The UUIDs in order, each once. Reading starts from the first each
    // time one is made; none may be added while one reads.
    class Reader {
    public:
        // The next UUID; false after the last.
        bool Next(Uuid& uuid);

    private:
        friend class SortedUuids;
        struct Cursor {
            off_t at = 0, end = 0;  // what is left of the run in the file
            std::vector<Uuid> piece;
            std::size_t next = 0;
        };
        explicit Reader(SortedUuids& set);
        // The next piece of a cursor's run read when its own is used up;
        // whether it has a UUID left.
        bool Fill(Cursor& cursor);
        // The order of the heap: the cursor whose next UUID is the least on
        // top.
        struct Later {
            const Reader* reader;
            bool operator()(std::size_t a, std::size_t b) const {
                const Cursor& x = reader->cursors_[a];
                const Cursor& y = reader->cursors_[b];
                return y.piece[y.next] < x.piece[x.next];
            }
        };

        SortedUuids& set_;
        std::vector<Cursor> cursors_;
        std::vector<std::size_t> heap_;  // cursors with a UUID left, the least first
        std::size_t memoryNext_ = 0;     // when there is no run: the next of memory
        bool any_ = false;
        Uuid last_{};
    };
    Reader Read();

private:
    struct Run {
        off_t at = 0;
        std::size_t uuids = 0;
    };
    // The UUIDs in memory sorted and written as a run.
    void Spill();
    // Runs merged until at most kMergedRuns are left.
    void MergeRuns();
    void OpenFileOnce();

    FileIo& io_;
    std::string what_;
    std::size_t memoryUuids_;
    std::vector<Uuid> memory_;
    std::vector<Run> runs_;
    OpenFile file_;
    off_t end_ = 0;
};

// visit(uuid) for each UUID of set that others does not hold, in order.
void EachNotIn(SortedUuids& set, SortedUuids& others, const std::function<void(const Uuid& uuid)>& visit);

}  // namespace vocatrek::cli
