#pragma once
// HISTORY.CSV as a change holds it: the steps every change of the contact
// history is made of (HistoryChanges.h, HistoryJob.h), each run under the
// lock of the history (StateFileLock.h: the data directory's, and the
// directory of a link's target). A symbolic link to the history is
// followed to where the real file lies; a link to nothing is refused
// rather than followed to create a file, and so is anything but a
// regular file. No open can block.
//
// - An append goes at the end of the file as it is, in one write, flushed
//   (fsync) before the lock goes. A new or empty file gets the header in
//   the same write. A torn last line (the write of a line that was stopped
//   part-way, by a kill or a power cut) is first moved aside to
//   HISTORY.CUT, as a state file's cut-off record goes to XX.CUT, so
//   the new line never completes it into a contact nobody recorded. A
//   write that fails part-way is cut back (ftruncate) to the length the
//   file had, so a contact the user was told failed is not in the file.
// - A rewrite writes HISTORY.NEW beside the real file, with its owner
//   and permissions, flushes it and renames it over the old one, so the
//   history is at every moment wholly old or wholly new; a failed one
//   removes its work file.

#include <string>
#include <string_view>

#include "store/files/FileIo.h"
#include "store/files/OpenFile.h"
#include "store/files/StateFileLock.h"

namespace vocatrek {

inline constexpr const char* kHistoryWorkFile = "HISTORY.NEW";
inline constexpr const char* kHistoryCutFile = "HISTORY.CUT";
// What a change says of a history that is a link to nothing: it is
// refused, never followed to create a file.
inline constexpr const char* kHistoryDangling = "it is a symbolic link to a file that does not exist";

// The history as a change finds it.
struct HeldHistory {
    bool present = false;  // the file exists
    FileStatus status;     // of the real file, when present
    std::string bytes;     // all of it
};

// HISTORY.CSV read whole. Pre: its lock is held.
HeldHistory ReadHeldHistory(FileIo& io);

// An append being made: the file opened (made when missing) and its end
// readied, the lines written, the file closed. Pre: the lock of the
// history is held, at index of the lock's places, for the whole life.
class HistoryAppend {
public:
    // Opens the history and moves a torn last line aside. FatalError
    // when the file is not a contact history (its first line is not the
    // header) or cannot be opened.
    HistoryAppend(FileIo& io, StateFileLock& lock, std::size_t index);
    HistoryAppend(const HistoryAppend&) = delete;
    HistoryAppend& operator=(const HistoryAppend&) = delete;

    // The file's length before the lines: what an undo cuts it back to.
    off_t size() const { return at_; }
    // Bytes of a torn last line moved to HISTORY.CUT (0: none).
    std::size_t tornBytes() const { return torn_; }
    // lines (whole lines, CR LF ended) at the end, the header first in an
    // empty file; flushed; the file closed, and a new file's name made
    // durable. On a failure the file is cut back first. Once only.
    void Write(std::string_view lines);

private:
    FileIo& io_;
    StateFileLock& lock_;
    std::size_t index_;
    OpenFile file_;
    bool created_ = false;
    off_t at_ = 0;
    std::size_t torn_ = 0;
};

// The history cut back to its first size bytes and flushed: the undo of
// an append made after the file had that length. Nothing when the file
// is missing or not longer. Pre: its lock is held.
void CutHistoryBack(FileIo& io, off_t size);

// The history replaced by bytes, through HISTORY.NEW and a rename, the
// owner and permissions of the file it replaces (old) kept. Pre: the
// lock of the history is held, at index of the lock's places.
void ReplaceHistory(FileIo& io, StateFileLock& lock, std::size_t index, const FileStatus& old,
                    std::string_view bytes);

// A history in the earlier eleven columns rewritten in the new form, as
// a replace (every line kept: a contact with its Shop filled in from its
// key, any other line byte for byte); true when it was. Nothing for a
// history in the new form, missing or not ours. Pre: its lock is held,
// at index of the lock's places.
bool BringHistoryUpToDate(FileIo& io, StateFileLock& lock, std::size_t index);

}  // namespace vocatrek
