#include "TracedProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

extern char** environ;

namespace vocatrek::e2e {

namespace {

using Clock = std::chrono::steady_clock;

bool OneOf(long number, std::initializer_list<long> numbers) {
    for (const long n : numbers)
        if (n == number) return true;
    return false;
}

bool IsMakeDirectory(long number) {
    return OneOf(number, {
#ifdef SYS_mkdir
                             SYS_mkdir,
#endif
                             SYS_mkdirat});
}

// The calls of a program on files and descriptors.
bool IsFileCall(long number) {
    return IsRename(number) || IsMakeDirectory(number) ||
           OneOf(number, {
#ifdef SYS_open
                             SYS_open, SYS_creat, SYS_stat, SYS_lstat, SYS_unlink, SYS_readlink, SYS_access,
#endif
                             SYS_openat, SYS_read, SYS_pread64, SYS_readv, SYS_write, SYS_pwrite64, SYS_writev,
                             SYS_close, SYS_newfstatat, SYS_fstat, SYS_statx, SYS_unlinkat, SYS_getdents64,
                             SYS_flock, SYS_fsync, SYS_fdatasync, SYS_fchmod, SYS_fchown, SYS_fchmodat,
                             SYS_fchownat, SYS_readlinkat, SYS_faccessat, SYS_lseek, SYS_ftruncate, SYS_linkat,
                             SYS_symlinkat});
}

// A file of no name for an output of the program, read back at the end.
int OutputFile() {
    char name[] = "/tmp/vocatrek-traced-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::unlink(name);
    return fd;
}

std::string ReadBack(int fd) {
    std::string bytes;
    char block[4096];
    ssize_t n;
    ::lseek(fd, 0, SEEK_SET);
    while ((n = ::read(fd, block, sizeof block)) > 0) bytes.append(block, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

// The next change of the traced child (a stop, its end), waiting at most
// until deadline; false past it. SIGCHLD is blocked: it is waited for.
bool NextChange(pid_t pid, Clock::time_point deadline, int& status) {
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    while (true) {
        const pid_t changed = ::waitpid(pid, &status, WNOHANG | __WALL);
        if (changed == pid) return true;
        if (changed < 0 && errno != EINTR) return false;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return false;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        ::sigtimedwait(&child, nullptr, &wait);
    }
}

[[noreturn]] void StartInChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                               const std::string& directory, int out, int err, const sigset_t& mask) {
    const int none = ::open("/dev/null", O_RDONLY);
    if (none < 0 || ::dup2(none, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
    // Stopped until the tracer has set its options.
    ::raise(SIGSTOP);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // LeakSanitizer cannot look at a process under ptrace: in a sanitizer
    // build the leak check is left to the runs that are not traced.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string noLeakCheck = "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) envp.push_back(*e);
    envp.push_back(noLeakCheck.data());
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
}

}  // namespace

bool IsRename(long number) {
    return OneOf(number, {
#ifdef SYS_rename
                             SYS_rename,
#endif
                             SYS_renameat, SYS_renameat2});
}

TracedRun RunTraced(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& directory, const std::function<void(const TracedCall&)>& hook,
                    std::chrono::seconds limit) {
    TracedRun run;
    const int out = OutputFile(), err = OutputFile();
    sigset_t child, previous;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    ::pthread_sigmask(SIG_BLOCK, &child, &previous);
    const pid_t pid = ::fork();
    if (pid == 0) StartInChild(argv, env, directory, out, err, previous);
    const Clock::time_point deadline = Clock::now() + limit;
    int status = 0;
    bool ended = false;
    if (pid > 0 && NextChange(pid, deadline, status) && WIFSTOPPED(status)) {
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
        bool counting = false;
        while (NextChange(pid, deadline, status)) {
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                ended = true;
                if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
                break;
            }
            int deliver = 0;
            if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
                __ptrace_syscall_info info{};
                if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) > 0 &&
                    info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                    const long number = static_cast<long>(info.entry.nr);
                    counting = counting || IsMakeDirectory(number);
                    if (counting && IsFileCall(number)) {
                        ++run.calls;
                        // The hook may start programs of its own: they get
                        // the test's signal mask, not this wait's.
                        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
                        hook({run.calls, number});
                        ::pthread_sigmask(SIG_BLOCK, &child, nullptr);
                    }
                }
            } else if (WSTOPSIG(status) != SIGTRAP) {
                deliver = WSTOPSIG(status);  // a signal of its own, passed on
            }
            ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
        }
    }
    if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, __WALL);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    run.out = ReadBack(out);
    run.err = ReadBack(err);
    return run;
}

}  // namespace vocatrek::e2e
