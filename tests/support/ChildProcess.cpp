/*
 * Forks a child to run a function and turns its end into one number for the parent.
 */
#include "tests/support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace vocatrek::testing {

pid_t StartChild(const std::function<int()>& body) {
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid > 0) return pid;
    // Stays in force when body throws, because the assignment is then never reached.
    int status = kChildThrew;
    try {
        status = body();
    } catch (...) {
    }
    ::_exit(status);
}

int WaitChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid");
    // A child killed by SIGKILL (9) gives 137; a wait interrupted by a signal was simply repeated
    // above.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int RunInChild(const std::function<int()>& body) { return WaitChild(StartChild(body)); }

}  // namespace vocatrek::testing
