#pragma once
// `vocatrek demo`: the demo's sample shops in a data directory that holds
// none yet (store/demo/DemoDirectory.h), all or nothing.

#include <iosfwd>

#include "cli/Commands.h"
#include "cli/WaitForOtherCopy.h"

namespace vocatrek::cli {

struct DemoOptions {
    bool noWait = false;
};

// Writes them into the current directory (the data directory); shown
// names it in what is said. Exit status 1, nothing written, when it holds
// a state file (but for a demo stopped halfway, which it finishes).
int RunDemo(FileIo& io, const DemoOptions& options, const std::string& shown, std::ostream& out,
            std::ostream& err, const PauseFor& pause = SleepFor);

extern const Command kDemoCommand;

}  // namespace vocatrek::cli
