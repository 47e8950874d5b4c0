#include "PrintSpooler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "Spawn.h"
#include "tests/support/Files.h"

extern char** environ;

namespace vocatrek::e2e {

bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

constexpr auto kClientLimit = 20s;
// Checked between two lpstat attempts, so an attempt under way when it expires is still finished
// first.
constexpr auto kStartLimit = 15s;

// Counts newlines, so a last line without one is left out: "a\nb\n" gives 2, "a\nb" gives 1 and an
// empty text 0.
int CountLines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

// --- JobCatcher ---

JobCatcher::JobCatcher() {
    // The stop pipe comes first because Serve() waits without a time limit and can only be woken
    // through it.
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so tests running side by side do not collide;
    // getsockname below reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    // Both fields are set before the thread starts, since Serve() reads listenFd_ without the
    // lock. A client may connect even before the first accept: the socket already listens and
    // queues it.
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

JobCatcher::~JobCatcher() {
    // The order matters: wake the thread, join it, and only then close the descriptors it polls.
    // Closed earlier, their numbers could be reused while the thread still waits on them.
    if (stopPipe_[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] ssize_t n = ::write(stopPipe_[1], &byte, 1);
    }
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    for (int fd : stopPipe_)
        if (fd >= 0) ::close(fd);
}

// Hands out a copy made under the lock, so the caller can look at it while Serve() adds more. A
// job shows up here only after its connection has ended.
std::vector<std::string> JobCatcher::Jobs() const {
    std::lock_guard lock(mutex_);
    return jobs_;
}

// Takes one connection at a time and reads it to its end; further ones wait in the listen queue
// meanwhile.
void JobCatcher::Serve() {
    for (;;) {
        pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop byte is never read, so the pipe stays readable and whichever poll comes next
        // sees it too.
        if (fds[0].revents) return;
        const int conn = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0) continue;
        std::string job;
        for (;;) {
            // The stop pipe is watched here as well, so a sender that keeps its connection open
            // cannot hold up the destructor. A job cut off this way is dropped.
            pollfd c[2] = {{stopPipe_[0], POLLIN, 0}, {conn, POLLIN, 0}};
            if (::poll(c, 2, -1) < 0 && errno == EINTR) continue;
            if (c[0].revents) {
                ::close(conn);
                return;
            }
            char buffer[65536];
            const ssize_t n = ::read(conn, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // End of stream and a read error both finish the job with the bytes received so far; a
            // connection that sent nothing counts as an empty job.
            if (n <= 0) break;
            job.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(conn);
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
}

// --- PrintSpooler ---

PrintSpooler::PrintSpooler() {
    if (::access("/usr/sbin/cupsd", X_OK) != 0) {
        problem_ = "no cupsd: the print scheduler is not installed (apt-get install cups cups-client)";
        return;
    }
    char pattern[] = "/tmp/vocatrek-cupsXXXXXX";
    if (!::mkdtemp(pattern)) {
        problem_ = std::string("cannot make a directory for the scheduler: ") + std::strerror(errno);
        return;
    }
    dir_ = pattern;
    for (const char* sub : {"spool", "cache", "state", "log", "home"}) fs::create_directory(dir_ + "/" + sub);
    // The spool is shared with the jobs' helpers, which run unprivileged.
    ::chmod((dir_ + "/spool").c_str(), 01777);
    socket_ = dir_ + "/cups.sock";

    // Debug logging records each job's title among the arguments it is
    // printed with.
    const std::string conf =
        "Listen " + socket_ +
        "\n"
        "LogLevel debug\n"
        "Browsing No\n"
        "WebInterface No\n"
        "DefaultAuthType None\n"
        "JobRetryLimit 0\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
        "</Policy>\n";
    const std::string files = "FileDevice Yes\n"
                              "ServerRoot " + dir_ + "\n"
                              "RequestRoot " + dir_ + "/spool\n"
                              "TempDir " + dir_ + "/spool\n"
                              "CacheDir " + dir_ + "/cache\n"
                              "StateDir " + dir_ + "/state\n"
                              "ErrorLog " + dir_ + "/log/error_log\n"
                              "AccessLog " + dir_ + "/log/access_log\n"
                              "PageLog " + dir_ + "/log/page_log\n"
                              "Printcap " + dir_ + "/printcap\n";
    if (!WriteFile(dir_ + "/cupsd.conf", conf) || !WriteFile(dir_ + "/cups-files.conf", files)) {
        problem_ = "cannot write the scheduler's configuration in " + dir_;
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string out = dir_ + "/log/cupsd.out";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::string confPath = dir_ + "/cupsd.conf", filesPath = dir_ + "/cups-files.conf";
    std::vector<char*> argv = {const_cast<char*>("/usr/sbin/cupsd"), const_cast<char*>("-f"),
                               const_cast<char*>("-c"), const_cast<char*>(confPath.c_str()),
                               const_cast<char*>("-s"), const_cast<char*>(filesPath.c_str()),
                               nullptr};
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
        problem_ = std::string("cannot start cupsd: ") + std::strerror(rc);
        return;
    }

    // lpstat -r ends with status 0 whether the scheduler runs or not: only
    // its words tell. Until the scheduler listens on its socket a client
    // fails at once ("Unable to connect to server"), so a queue added
    // after a start slower than lpstat's (a loaded machine) was refused.
    // Once it listens, requests wait for it to serve them.
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    std::string said;
    while (!Client({"lpstat", "-r"}, &said) || said != "scheduler is running\n") {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            problem_ = "cupsd ended at once: " + ReadFile(out) + ReadFile(dir_ + "/log/error_log");
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            problem_ = "cupsd did not answer on " + socket_ + " within 15 s: " + ReadFile(out);
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
}

PrintSpooler::~PrintSpooler() {
    // The guard matters: kill with -1 would signal every process the user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // The result is 0 only while cupsd still runs. After 10 s of that it is killed and reaped
        // with a blocking wait.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    if (!dir_.empty()) {
        // The error_code form does not throw on a file that cannot be removed, which in a
        // destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
}

::testing::AssertionResult PrintSpooler::Run(const std::vector<std::string>& argv, std::string* output) {
    SpawnSpec spec = Program(argv);
    spec.env = {"CUPS_SERVER=" + socket_, "LC_ALL=C", "HOME=" + Home()};
    spec.limit = kClientLimit;
    const SpawnResult run = Spawn(spec);
    if (output) *output = run.out;
    if (run.exitCode == 0) return ::testing::AssertionSuccess();
    std::string line;
    for (const std::string& word : argv) line += (line.empty() ? "" : " ") + word;
    std::string ended = run.exitCode > 0            ? "exit status " + std::to_string(run.exitCode)
                        : run.signal == SIGKILL     ? "killed at the " + std::to_string(kClientLimit.count()) + " s limit"
                                                    : "signal " + std::to_string(run.signal);
    return ::testing::AssertionFailure() << line << ": " << ended << "; standard output: \"" << run.out
                                         << "\"; standard error: \"" << run.err << "\"";
}

::testing::AssertionResult PrintSpooler::AddQueue(const std::string& name, const JobCatcher& catcher) {
    return Run({"lpadmin", "-p", name, "-v", "socket://127.0.0.1:" + std::to_string(catcher.Port()), "-E"});
}

bool PrintSpooler::Disable(const std::string& name) { return Client({"cupsdisable", name}); }

bool PrintSpooler::Reject(const std::string& name) { return Client({"cupsreject", name}); }

// lpstat prints one line for each job, so the lines are the jobs.
int PrintSpooler::CompletedJobs(const std::string& name) {
    std::string out;
    Client({"lpstat", "-W", "completed", "-o", name}, &out);
    return CountLines(out);
}

int PrintSpooler::PendingJobs(const std::string& name) {
    std::string out;
    Client({"lpstat", "-W", "not-completed", "-o", name}, &out);
    return CountLines(out);
}

bool PrintSpooler::AddInstance(const std::string& destination, const std::string& option) {
    return Client({"lpoptions", "-p", destination, "-o", option});
}

// For index 3 the marker is ] argv[3]=" and a log line ending in [Job 7] argv[3]="Shops" yields
// Shops. Values come in log order, and lines without the marker are passed over.
std::vector<std::string> PrintSpooler::JobArguments(int index) {
    std::vector<std::string> values;
    std::istringstream log(ReadFile(dir_ + "/log/error_log"));
    std::string line;
    const std::string marker = "] argv[" + std::to_string(index) + "]=\"";
    while (std::getline(log, line)) {
        const auto at = line.find(marker);
        if (at == std::string::npos) continue;
        std::string value = line.substr(at + marker.size());
        // Only the closing quote is taken off; quotes within the value stay.
        if (!value.empty() && value.back() == '"') value.pop_back();
        values.push_back(value);
    }
    return values;
}

// argv[3] of a job's filters and backend is its title, argv[5] its
// options.
std::vector<std::string> PrintSpooler::JobTitles() { return JobArguments(3); }
std::vector<std::string> PrintSpooler::JobOptions() { return JobArguments(5); }

}  // namespace vocatrek::e2e
