#pragma once
// The screen side of sorting a state file: the red "Sorting..." box shown
// while a compaction runs, the status-line messages for what the sort's
// checks found, and the wait while another copy of the program holds the
// file. The file work itself is store's; a message is shown only once
// that work is over and its locks released, so no other copy of the
// program waits while a person reads it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FatalError.h"
#include "store/files/StateFileLock.h"
#include "store/files/FileIo.h"
#include "store/files/StrayBytes.h"
#include "tui/controls/StatusMessage.h"

namespace vocatrek {

struct Toolkit;

// Status-row messages of a save and the re-sort after it.
inline constexpr std::string_view kWaitingMessage = "Waiting for another copy of Vocatrek...";
inline constexpr std::string_view kGaveUpSavingMessage = "Gave up waiting for the other copy: nothing saved";
inline constexpr std::string_view kGaveUpSortingMessage = "Saved; re-sorting given up";
inline constexpr std::string_view kResortFailedMessage = "Saved; re-sorting failed: ";

// The wait for another copy on the screen. The locks are tried every 50
// ms (the machine's pause, which a key ends at once); after a quarter of
// a second row 25 says "Waiting for another copy of Vocatrek..." until the
// wait ends. Esc gives up; F10 gives up and asks for the quit path
// (quitAsked); other keys are read and dropped; Ctrl+C ends the program
// as anywhere. Row 25 is put back as it was when the waiter goes.
class ScreenLockWaiter : public LockWaiter {
public:
    explicit ScreenLockWaiter(Toolkit& tk) : tk_(tk) {}
    ScreenLockWaiter(const ScreenLockWaiter&) = delete;
    ScreenLockWaiter& operator=(const ScreenLockWaiter&) = delete;

    bool KeepWaiting(const std::string& directory) override;
    bool quitAsked() const { return quit_; }

private:
    Toolkit& tk_;
    StatusRowNotice notice_{tk_};
    // When the wait began, by the machine's clock: keys typed meanwhile
    // do not put the notice off.
    std::optional<std::int64_t> startMs_;
    bool quit_ = false;
};

// SortLineFile of store with its refusals told on the status line:
// "File not found!" or "Bad record length!", each waiting for a key.
void SortLineFileOnScreen(Toolkit& tk, FileIo& io, const std::string& fileName,
                          std::int16_t keyStart, std::int16_t keyLength);

// How a re-sort on the screen ended: the program goes on to the viewer,
// or F10 during a wait asked for the quit path.
enum class SortingEnd { Viewer, Quit };

// CompactStateFile of store with the "Sorting..." box over it; when no
// record was left, "File not found!" waits for a key before the box
// closes, and a cut-off last record kept aside is told the same way. A
// wait for another copy is shown and may be given up (the file is then
// left as it is). A failure stops the program (FatalError). Pre: the
// state-file channel is closed.
SortingEnd CompactStateFileOnScreen(Toolkit& tk, FileIo& io, const std::string& stateFile);

// The same after a change was saved. The change is on the disk already,
// so a failure of the re-sort no longer stops the program: the work files
// are gone, the status row says "Saved; re-sorting failed: disk full" (or
// the system's reason) and the viewer follows on the file as saved.
SortingEnd ResortAfterSave(Toolkit& tk, FileIo& io, const std::string& stateFile);

// "Saved; re-sorting failed: disk full" (or the system's reason).
std::string ResortFailedMessage(const FatalError& failure);

// "AL.DAT: 120 stray bytes kept in AL.CUT" on the status row, waiting for
// a key, when anything was kept.
void TellStrayBytes(Toolkit& tk, const std::string& stateFile, const StrayBytesKept& kept);

}  // namespace vocatrek
