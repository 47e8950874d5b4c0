#pragma once
// HISTORY.CSV read a block at a time, in bounded memory whatever its
// length: its first line (is it ours, in which columns), then every line
// after it with its number and place, as the readers of the history take
// them (the log, the claim weeks, check, the program's H and W).
//
// The file is read as it was when opened: up to the length it had then
// (a line appended meanwhile is left for the next reading; one being
// written as this reads is torn here), through the one descriptor opened,
// so a rewrite renamed over it meanwhile is not seen either. A line is at
// most kLongestHistoryLine bytes: a longer one is passed over as damaged
// (no contact is near that long), without ever being held whole. The
// blocks are read into memory that starts on a page, past room for the
// start of a line a block cut, so that every read lands aligned.
//
// A line read may be read again by its place (LineAt), through the same
// descriptor: the bytes before the file's last line end never change
// while it is open (appends go after them, a torn last line is cut off
// after them, rewrites are renames), so a reader that keeps only the
// places of the lines it wants (ContactOrder.h) gets the same bytes back.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/files/FileIo.h"
#include "store/files/OpenFile.h"
#include "store/files/PageAlignedArray.h"

namespace vocatrek {

// The most bytes a line of the history holds, its line end included.
inline constexpr std::size_t kLongestHistoryLine = std::size_t{64} << 10;

// What the first line of the file says, and whether there is a file.
struct HistoryHead {
    bool present = false;  // the file exists
    // The name is a symbolic link to nothing (present is false).
    bool linkToNothing = false;
    // Its first line is the header (an empty file counts as ours); when
    // not, no line of it is read.
    bool ours = true;
    bool earlierColumns = false;  // the header of the earlier eleven columns
    // The whole file is the beginning of the header: the first write of
    // the file was stopped half-way. No line follows.
    bool tornHeader = false;
};

// One line after the header, as read. Its bytes are valid until the next
// call of the reader.
struct HistoryLineRead {
    long number = 0;  // the header is line 1
    off_t offset = 0;  // of its first byte in the file
    // Its bytes with its line end (none for a torn line) and without it
    // (CR LF or LF); of a line too long, only its first bytes.
    std::string_view bytes, content;
    bool torn = false;     // the last line of the file, without its line end
    bool tooLong = false;  // longer than kLongestHistoryLine
};

class HistoryReader {
public:
    // Bytes read from the file at a time.
    static constexpr std::size_t kBlockBytes = std::size_t{256} << 10;

    // HISTORY.CSV of the current directory, opened and its first line
    // read. A missing file is no history (present false); a symbolic link
    // is followed, and one to nothing is said (linkToNothing); anything
    // but a regular file, and any failure, is a FatalError("read").
    explicit HistoryReader(FileIo& io, std::size_t blockBytes = kBlockBytes);
    // The same reading of bytes in memory, as a file holding them is read.
    explicit HistoryReader(std::string_view bytes, std::size_t blockBytes = kBlockBytes);
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    const HistoryHead& head() const { return head_; }
    // The number of fields of its lines: 17, or 11 in the earlier columns.
    std::size_t columns() const;
    // The file as opened (fstat): which one it is, its length then, its
    // last change. Pre: head().present.
    const FileStatus& status() const { return status_; }

    // The next line after the header; false after the last. Pre: ours.
    bool Next(HistoryLineRead& line);
    // The whole lines read ahead of the next line and not yet taken, each
    // with its line end: bytes for a reader that searches many lines at
    // once before it looks at one (none when the next line is not whole:
    // too long, torn, or the end). The first of them is line number()
    // at offset(); Skip(lines.size()) takes them all, Skip(n) the lines
    // in their first n bytes. Pre: ours.
    std::string_view WholeLinesAhead();
    void Skip(std::size_t bytes);
    long number() const { return number_; }
    off_t offset() const { return offset_; }

    // Back to the first line after the header, for a second pass over the
    // same bytes.
    void Rewind();

    // The bytes of a line read before, at its offset and of its length
    // (with its line end), read again: valid until the next call. Reads
    // as much again ahead of it as the lines asked for before were
    // near each other, up to a block. Pre: a line Next gave, no longer
    // than kLongestHistoryLine.
    std::string_view LineAt(off_t offset, std::size_t length);

    // The file closed; FatalError("close") when that fails. Reading
    // closes nothing by itself but on the way out of a failure.
    void Close();

private:
    void ReadHead();
    // Bytes of the file at offset into room, up to n (fewer at its end).
    std::size_t ReadAt(char* room, std::size_t n, off_t offset);
    // Reads on until the bytes ahead hold a line end, or are a line too
    // long, or the end of the file is reached.
    void FillLine();
    // The next line, known too long, passed over up to its line end; false
    // when the file ended first (it is the torn last line).
    bool SkipTooLong();

    FileIo* io_ = nullptr;
    OpenFile* file_ = nullptr;
    std::unique_ptr<OpenFile> owned_;
    std::string_view memory_;  // the bytes, when read from memory
    HistoryHead head_;
    FileStatus status_;
    off_t end_ = 0;  // the length read up to

    std::size_t blockBytes_;
    // Room for the start of a line a block cut, then the block.
    PageAlignedArray<char> buffer_;
    std::size_t ahead_ = 0, aheadEnd_ = 0;  // the bytes read and not yet taken, in buffer_
    off_t readTo_ = 0;   // where the next block is read from
    bool atEnd_ = false;  // nothing after readTo_
    long number_ = 2;  // of the next line
    off_t offset_ = 0;
    off_t firstLine_ = 0;  // the offset of line 2
    // LineAt's bytes: the part of the file in buffer_, and how much to
    // read next.
    off_t windowFrom_ = 0, windowTo_ = 0;
    std::size_t nextWindow_ = 0;
};

}  // namespace vocatrek
