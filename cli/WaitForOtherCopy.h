#pragma once
// How a command waits while another copy of the program (or another
// command) holds a lock of the data files it must change: the lock is
// tried every tenth of a second; after a second one line on standard
// error says what it waits for; with --no-wait it gives up at once.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "store/files/StateFileLock.h"

namespace vocatrek::cli {

// Waits about ms milliseconds. Tests pass their own, so no test sleeps.
using PauseFor = std::function<void(int ms)>;
void SleepFor(int ms);

class WaitForOtherCopy : public LockWaiter {
public:
    WaitForOtherCopy(bool noWait, std::ostream& err, PauseFor pause)
        : noWait_(noWait), err_(err), pause_(std::move(pause)) {}

    bool KeepWaiting(const std::string& directory) override;

    // The directory last found held ("" when none was).
    const std::string& directory() const { return directory_; }
    // The one line of a command that gave up waiting: "another copy of
    // vocatrek is working in DIR: " and what was not done ("nothing
    // recorded").
    void TellGaveUp(std::string_view nothingDone) const;

private:
    bool noWait_;
    std::ostream& err_;
    PauseFor pause_;
    int waitedMs_ = 0;
    bool told_ = false;
    std::string directory_;
};

}  // namespace vocatrek::cli
