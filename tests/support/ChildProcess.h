#pragma once
// Running part of a test in a child process (fork), for tests that stop a
// process dead or run two copies of the program side by side. The child
// never returns into the test framework: it leaves with _exit, so no
// destructor, atexit handler or buffered output of the parent runs twice.

#include <sys/types.h>

#include <functional>

namespace vocatrek::testing {

// Forks; the child runs body and _exits with its result (an exception
// leaving body gives kChildThrew).
inline constexpr int kChildThrew = 125;
pid_t StartChild(const std::function<int()>& body);

// Waits for the child: its exit status, or 128 + the signal that ended it.
int WaitChild(pid_t pid);

// Both in one.
int RunInChild(const std::function<int()>& body);

}  // namespace vocatrek::testing
