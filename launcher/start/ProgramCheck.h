#pragma once
// Whether the main program can be run, asked before the splash is shown:
// a launcher that cannot start anything says so at once, on a terminal it
// has not touched, instead of after the splash and the space bar.

#include <optional>
#include <string>
#include <vector>

#include "launcher/start/ProgramStart.h"

namespace vocatrek {

// The errno an exec of path would give, judged without running it: 0 when
// it is a regular file this process may execute; ENOENT or ENOTDIR when it
// is missing; EACCES when it may not be executed or is no regular file.
// (A file that is executable but no program still fails at the exec.)
int RunnableError(const std::string& path);

// The failure StartProgram would end with, by the same search (only a
// missing candidate lets the next one be tried); none when the candidate
// it would run looks runnable.
std::optional<StartFailure> CheckProgram(const std::vector<std::string>& candidates);

}  // namespace vocatrek
