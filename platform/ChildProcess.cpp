#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

namespace vocatrek {

namespace {

// Both ends of a pipe, closed on every way out.
struct Pipe {
    int fd[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of the child, which gets just the copies made by
    // dup2. A child still holding the write end of its own input would never see end of file.
    bool Open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
    // May be called again for the same end: -1 marks it closed, and the loop in RunChild tests for
    // that.
    void Close(int end) {
        if (fd[end] >= 0) ::close(fd[end]);
        fd[end] = -1;
    }
    ~Pipe() {
        Close(0);
        Close(1);
    }
};

// Owns the spawn attributes and file actions.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    // A copy would destroy the same attributes twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Rounded up, so that 0 means the deadline has passed: a wait of the
// whole milliseconds left would give a child up to one early.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // poll takes a negative time-out as no limit, so a deadline already passed must become 0.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

using Clock = std::chrono::steady_clock;

// The child started from argv with env as its whole environment, its
// standard input and output the pipes' ends, its standard error
// /dev/null, no signal blocked or caught; none when it could not be.
std::optional<pid_t> Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, Pipe& in,
                           Pipe& out) {
    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.actions, in.fd[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, out.fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    posix_spawnattr_setsigdefault(&setup.attr, &all);
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), envp.data()) != 0)
        return std::nullopt;
    return pid;
}

// What the child has written, appended to output; its end closed at the
// end of its output or a failure.
void ReadSome(Pipe& out, std::string& output) {
    char buffer[4096];
    const ssize_t n = ::read(out.fd[0], buffer, sizeof buffer);
    if (n > 0)
        output.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        out.Close(0);
}

// More of input written to the child; its end closed when all is, or
// when the child stopped reading (it has taken all it wants).
void WriteSome(Pipe& in, std::string_view input, std::size_t& written) {
    const ssize_t n = WriteWithoutSigpipe(in.fd[1], input.data() + written, input.size() - written);
    if (n > 0) written += static_cast<std::size_t>(n);
    if (written == input.size() || (n < 0 && errno != EINTR && errno != EAGAIN)) in.Close(1);
}

// The input fed and the output taken, both at once, until the child
// closes its output or the deadline passes; whether it passed.
bool Exchange(Pipe& in, Pipe& out, std::string_view input, Clock::time_point deadline, std::string& output) {
    std::size_t written = 0;
    if (input.empty()) in.Close(1);
    while (out.fd[0] >= 0 || in.fd[1] >= 0) {
        pollfd fds[2];
        nfds_t count = 0;
        int outAt = -1, inAt = -1;
        if (out.fd[0] >= 0) {
            outAt = static_cast<int>(count);
            fds[count++] = {out.fd[0], POLLIN, 0};
        }
        if (in.fd[1] >= 0) {
            inAt = static_cast<int>(count);
            fds[count++] = {in.fd[1], POLLOUT, 0};
        }
        const int ready = ::poll(fds, count, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return true;
        if (outAt >= 0 && fds[outAt].revents) ReadSome(out, output);
        if (inAt >= 0 && fds[inAt].revents) WriteSome(in, input, written);
    }
    return false;
}

// The child waited for (killed first when it ran out of time, or when it
// outlives the deadline after closing its output) and its exit status
// set in run.
void Reap(pid_t pid, Clock::time_point deadline, ChildRun& run) {
    if (run.timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, run.timedOut ? 0 : WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return;
        // Its output is closed but it has not ended yet: short naps until
        // it does or the time is up.
        if (MillisecondsLeft(deadline) == 0) {
            run.timedOut = true;
            ::kill(pid, SIGKILL);
            continue;
        }
        const timespec nap{0, 2'000'000};
        ::nanosleep(&nap, nullptr);
    }
    if (run.timedOut) {
        run.exitStatus = -1;
    } else if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    }
}

}  // namespace

ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &pipeSet, &old);
    const ssize_t n = ::write(fd, data, size);
    // The signal calls below may change errno, and the caller decides by it whether to try again.
    const int savedErrno = errno;
    if (n < 0 && savedErrno == EPIPE) {
        // With a zero time-out this returns at once when no signal is pending, as when SIGPIPE is
        // ignored.
        const timespec zero{0, 0};
        while (::sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = savedErrno;
    return n;
}

// Inherited entries keep their order and the overrides follow: LANG=x, LC_ALL=de with the override
// LC_ALL=C gives LANG=x, LC_ALL=C. A null environment gives the overrides alone.
std::vector<std::string> EnvironmentWith(const char* const* environment,
                                         const std::vector<std::string>& overrides) {
    // An entry without '=' counts as all name, since substr then takes the whole of it.
    auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (const char* const* e = environment; e && *e; ++e) {
        const std::string_view entry(*e);
        bool replaced = false;
        for (const std::string& o : overrides)
            if (nameOf(o) == nameOf(entry)) replaced = true;
        if (!replaced) env.emplace_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

ChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::string_view input, std::chrono::milliseconds limit) {
    ChildRun run;
    const auto deadline = Clock::now() + limit;
    Pipe in, out;
    if (argv.empty() || !in.Open() || !out.Open()) return run;
    const std::optional<pid_t> pid = Spawn(argv, env, in, out);
    if (!pid) return run;
    run.started = true;
    in.Close(0);
    out.Close(1);
    ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    ::fcntl(out.fd[0], F_SETFL, O_NONBLOCK);
    run.timedOut = Exchange(in, out, input, deadline, run.output);
    in.Close(1);
    Reap(*pid, deadline, run);
    return run;
}

}  // namespace vocatrek
