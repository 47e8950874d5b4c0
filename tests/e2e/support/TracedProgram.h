#pragma once
// A built program run to its end under ptrace, stopped before each of its
// calls on files (open, read, write, stat, rename, unlink, mkdir, flock,
// fsync, close and their kin): while it is stopped the test's hook runs,
// so a test can act between any two of the program's real system calls
// (put a link under a name, start another program and wait for what it
// says) and the interleaving is the same at every run. The calls are
// counted from the first one that makes a directory: where an export's
// own work on its folder begins, after the start-up of the process.
//
// The program's threads beside the first are not traced (they touch no
// file: the commands' workers only turn records into text). Every wait
// is bounded: past the limit the program is killed. LeakSanitizer cannot
// run under ptrace, so a traced program of a sanitizer build runs
// without its leak check (ASAN_OPTIONS=...:detect_leaks=0).

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vocatrek::e2e {

struct TracedRun {
    int exitCode = -1;   // -1 when it did not exit (a signal, killed at the limit)
    long calls = 0;      // calls on files counted, from the first mkdir on
    std::string out, err;
};

struct TracedCall {
    long count;      // from 1
    long number;     // the system call's number (SYS_renameat, ...)
};

// argv[0] a path; env entries NAME=VALUE added to the environment; the
// program starts in directory. hook: before each counted call.
TracedRun RunTraced(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& directory, const std::function<void(const TracedCall&)>& hook,
                    std::chrono::seconds limit = std::chrono::seconds(60));

// Whether number is one of the renames (rename, renameat, renameat2).
bool IsRename(long number);

}  // namespace vocatrek::e2e
