#include "cli/WaitForOtherCopy.h"

#include <time.h>

#include <ostream>

#include "text/TerminalText.h"

namespace vocatrek::cli {

namespace {

constexpr int kTryEveryMs = 100;
constexpr int kTellAfterMs = 1000;

}  // namespace

void SleepFor(int ms) {
    timespec wait{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
    // An interrupted sleep leaves the remaining time in wait, which the loop then sleeps.
    while (::nanosleep(&wait, &wait) != 0) {
    }
}

bool WaitForOtherCopy::KeepWaiting(const std::string& directory) {
    directory_ = directory;
    if (noWait_) return false;
    if (!told_ && waitedMs_ >= kTellAfterMs) {
        err_ << "vocatrek: waiting for another copy of vocatrek to finish with " << directory << std::endl;
        told_ = true;
    }
    pause_(kTryEveryMs);
    waitedMs_ += kTryEveryMs;
    return true;
}

void WaitForOtherCopy::TellGaveUp(std::string_view nothingDone) const {
    err_ << TerminalText("vocatrek: another copy of vocatrek is working in " + directory_ + ": " +
                         std::string(nothingDone))
         << "\n";
}

}  // namespace vocatrek::cli
