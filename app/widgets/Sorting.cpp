#include "app/widgets/Sorting.h"

#include <string_view>

#include "platform/Cp437.h"
#include "store/CompactStateFile.h"
#include "store/SortLineFile.h"
#include "tui/ScreenWriting.h"
#include "tui/StatusMessage.h"
#include "tui/Toolkit.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

constexpr std::string_view kFileNotFound = "File not found!"_cp;
constexpr std::string_view kBadRecordLength = "Bad record length!"_cp;

constexpr int kBoxAttr = 0x4F;  // bright white on red
constexpr std::string_view kSorting = "Sorting..."_cp;

void TellSortOutcome(Toolkit& tk, SortOutcome outcome) {
    if (outcome == SortOutcome::FileNotFound) StatusMessage(tk, kFileNotFound);
    if (outcome == SortOutcome::BadRecordLength) StatusMessage(tk, kBadRecordLength);
}

}  // namespace

void SortLineFileOnScreen(Toolkit& tk, FileIo& io, const std::string& fileName,
                          std::int16_t keyStart, std::int16_t keyLength) {
    TellSortOutcome(tk, SortLineFile(io, fileName, keyStart, keyLength));
}

void CompactStateFileOnScreen(Toolkit& tk, FileIo& io, const std::string& stateFile) {
    const WindowGuard box(tk, {.top = 9, .left = 28, .bottom = 15, .right = 53, .attr = kBoxAttr,
                               .border = 2, .shadow = WindowShadow::Right});
    FastPrint(tk, 12, 36, kSorting, kBoxAttr);
    // The box must be seen while a large file is sorted or while another
    // copy of the program holds the lock.
    tk.machine.Present();
    if (CompactStateFile(io, stateFile) == CompactionOutcome::Empty)
        TellSortOutcome(tk, SortOutcome::FileNotFound);
}

}  // namespace vocatrek
