#include "app/widgets/Sorting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "app/widgets/ScreenColours.h"
#include "text/Cp437.h"
#include "platform/FatalError.h"
#include "platform/KeyCodes.h"
#include "store/changes/CompactStateFile.h"
#include "store/changes/SortLineFile.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/controls/StatusMessage.h"
#include "tui/Toolkit.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

constexpr std::string_view kFileNotFound = "File not found!"_cp;
constexpr std::string_view kBadRecordLength = "Bad record length!"_cp;

constexpr std::string_view kSorting = "Sorting..."_cp;

// The wait: a try every kTryEveryMs, the notice after kNoticeAfterMs.
constexpr int kTryEveryMs = 50;
constexpr int kNoticeAfterMs = 250;

void TellSortOutcome(Toolkit& tk, SortOutcome outcome) {
    if (outcome == SortOutcome::FileNotFound) StatusMessage(tk, kFileNotFound);
    if (outcome == SortOutcome::BadRecordLength) StatusMessage(tk, kBadRecordLength);
}

// What the status row gives as the reason of a failed re-sort.
std::string ReasonOf(const FatalError& e) {
    if (e.error == ENOSPC || e.error == EDQUOT) return "disk full";
    if (e.error == 0) return e.detail;
    std::string text = std::strerror(e.error);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// The box, the compaction, then what it has to tell, each message once
// the box is gone.
SortingEnd RunCompaction(Toolkit& tk, FileIo& io, const std::string& stateFile, bool afterSave) {
    WindowGuard box(tk, {.top = 9, .left = 28, .bottom = 15, .right = 53, .attr = kNoticeBoxAttr,
                         .border = 2, .shadow = WindowShadow::Right});
    FastPrint(tk, 12, 36, kSorting, kNoticeBoxAttr);
    // The box must be seen while a large file is sorted or while another
    // copy of the program holds the lock.
    tk.machine.Present();
    CompactionResult result;
    bool quit = false;
    try {
        ScreenLockWaiter waiter(tk);
        result = CompactStateFile(io, stateFile, {}, &waiter);
        quit = waiter.quitAsked();
    } catch (const FatalError& e) {
        if (!afterSave) throw;
        box.Close();
        StatusMessage(tk, ResortFailedMessage(e));
        return SortingEnd::Viewer;
    }
    if (result.outcome == CompactionOutcome::GaveUp) {
        box.Close();
        if (quit) return SortingEnd::Quit;
        if (afterSave) StatusMessage(tk, kGaveUpSortingMessage);
        return SortingEnd::Viewer;
    }
    if (result.outcome == CompactionOutcome::Empty) TellSortOutcome(tk, SortOutcome::FileNotFound);
    TellStrayBytes(tk, stateFile, result.stray);
    return SortingEnd::Viewer;
}

}  // namespace

bool ScreenLockWaiter::KeepWaiting(const std::string&) {
    const std::int64_t now = tk_.machine.Milliseconds();
    if (!startMs_) startMs_ = now;
    if (!notice_.shown() && now - *startMs_ >= kNoticeAfterMs) notice_.Show(kWaitingMessage);
    // A pause cut short by a key: that key is read at once.
    if (tk_.machine.Pause(kTryEveryMs)) {
        const KeyCode key = tk_.machine.ReadKey();
        if (key == kKeyEsc) return false;
        if (key == kKeyF10) {
            quit_ = true;
            return false;
        }
    }
    return true;
}

void SortLineFileOnScreen(Toolkit& tk, FileIo& io, const std::string& fileName,
                          std::int16_t keyStart, std::int16_t keyLength) {
    TellSortOutcome(tk, SortLineFile(io, fileName, keyStart, keyLength));
}

SortingEnd CompactStateFileOnScreen(Toolkit& tk, FileIo& io, const std::string& stateFile) {
    return RunCompaction(tk, io, stateFile, false);
}

SortingEnd ResortAfterSave(Toolkit& tk, FileIo& io, const std::string& stateFile) {
    return RunCompaction(tk, io, stateFile, true);
}

std::string ResortFailedMessage(const FatalError& failure) {
    return std::string(kResortFailedMessage) + ReasonOf(failure);
}

void TellStrayBytes(Toolkit& tk, const std::string& stateFile, const StrayBytesKept& kept) {
    if (kept.bytes > 0) StatusMessage(tk, StrayBytesMessage(stateFile, kept));
}

}  // namespace vocatrek
