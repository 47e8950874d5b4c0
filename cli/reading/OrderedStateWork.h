#pragma once
// The state files of a command worked on by a few threads and written by
// one, in order. The calling thread reads the files (every call of the
// I/O seam is its own, in the order of a plain walk, and so is every
// message of a file passed over) and hands each block of records on to
// the workers, which turn it into bytes in a buffer of the block's own;
// the calling thread takes the blocks back in the order of the state list
// and of the files, so what it writes is byte for byte what one thread
// walking the files would write. A fixed ring of blocks bounds the
// memory: while every block of the ring is taken, the calling thread
// writes what is done, works on a block itself, or waits.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "cli/reading/StateFiles.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

// One block of a state file's records.
struct StateBlock {
    int stateRow = 0;        // of kStateTable
    std::int32_t first = 0;  // the number (from 1) of records[0] in its file
    std::span<const RecordBytes> records;
};

// Threads worth starting beside the calling one: one fewer than the
// processors this process may run on, at most three (the calling thread,
// which reads and writes, is then the one that sets the pace: more
// workers were measured no faster).
unsigned DefaultStateWorkers();

// How the work is shared out.
struct StateWorkShape {
    // Threads beside the calling one; 0: the calling thread does it all,
    // as a plain walk would.
    unsigned workers = DefaultStateWorkers();
    // Records a block: a fifth of a megabyte, so that the ring stays small
    // and a block is soon done.
    std::size_t blockRecords = 1024;
};

struct StateWork {
    // The most bytes format writes for one record.
    std::size_t bytesPerRecord = 0;
    // What a block becomes: bytes written at out, which has room for
    // bytesPerRecord bytes a record of the block; returns their end.
    // Called on any of the threads, several at once: it may only read
    // what stays as it is during the walk. What it throws is thrown by
    // the walk where the block's bytes would have been written, after
    // every block before it.
    std::function<char*(const StateBlock& block, char* out)> format;
    // Each block's bytes, on the calling thread, in the order of the rows
    // and of their files.
    std::function<void(const StateBlock& block, std::string_view bytes)> emit;
};

// Every whole record of the state files of rows (rows of kStateTable, in
// the order given) through work.format and work.emit. The files reader
// passes over are named by it as a plain walk names them, in their turn;
// the blocks read from a file before its failure are written.
void WalkStatesInOrder(StateFileReader& reader, std::span<const int> rows, const StateWork& work,
                       const StateWorkShape& shape = {});

}  // namespace vocatrek::cli
