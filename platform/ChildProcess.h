#pragma once
// Running a helper program (the spooler's lp and lpstat) from an argument
// vector, never through a shell: posix_spawn with the given environment,
// standard input fed from memory, standard output captured, standard
// error discarded (it must not reach the program's screen), all within a
// time limit.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace vocatrek {

struct ChildRun {
    bool started = false;   // the program could be spawned
    bool timedOut = false;  // killed at the time limit
    int exitStatus = -1;    // 0..255 when it exited, else -1 (killed, signal)
    std::string output;     // what it wrote to standard output

    bool Succeeded() const { return started && !timedOut && exitStatus == 0; }
};

// Pre: argv is not empty; argv[0] is looked up on PATH. env holds
// "NAME=value" entries, the child's whole environment. The child gets no
// terminal signals' handlers, an empty signal mask and its own standard
// error on /dev/null; at the limit it is killed (SIGKILL) and reaped.
ChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::string_view input, std::chrono::milliseconds limit);

// This process's environment with each "NAME=value" of overrides put in
// place of any NAME already there.
// One write(2). A write to a pipe or FIFO whose reader has gone raises
// SIGPIPE, which would end the program: it is blocked around the write,
// and one raised meanwhile is taken before the mask is put back, so it
// never arrives; the write fails with EPIPE instead.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size);

std::vector<std::string> EnvironmentWith(const char* const* environment,
                                         const std::vector<std::string>& overrides);

}  // namespace vocatrek
