#pragma once
// The lines a command has to tell while it holds a lock of the data files,
// held back and told once the lock is let go: nothing is written to a
// terminal or a pipe while a lock is held, so a pager nobody reads on
// (`vocatrek import cards 2>&1 | less`) never keeps another copy
// waiting. There is a line for each problem row, so they are kept in
// memory up to a bound and past it in a temporary file of no name
// (TemporaryFile.h, through the I/O seam); they are told in the order
// they came, in the same words.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "store/files/FileIo.h"

namespace vocatrek::cli {

class HeldLines {
public:
    // Bytes kept in memory before the temporary file takes the rest (and
    // as much again gathered for each write to it).
    static constexpr std::size_t kMemoryBytes = std::size_t{64} << 10;

    explicit HeldLines(FileIo& io, std::size_t memoryBytes = kMemoryBytes);
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;
    ~HeldLines();

    // One line; "\n" is added. FatalError when the temporary file fails.
    void Add(std::string_view line);
    // Every line held, in order, on out; none is held afterwards.
    // FatalError when the temporary file fails.
    void TellOn(std::ostream& out);

private:
    void Spill();

    FileIo& io_;
    std::size_t memoryBytes_;
    std::string first_;    // the first lines, up to the bound
    std::string pending_;  // the lines after those in the file, up to the bound
    int spool_ = -1;       // the temporary file, once needed
    std::uint64_t spooled_ = 0;
};

}  // namespace vocatrek::cli
