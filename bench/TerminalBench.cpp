// The terminal machine in a pseudo-terminal, measured from outside:
//  - idle CPU over 5 s while the program waits in a menu-style poll loop
//    (goal: under 0.5 % of one core);
//  - time from a key arriving on the pty to the changed cells being
//    written (goal: under 2 ms median).
// Usage: TerminalBench [idle-seconds] [keys]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/KeyCodes.h"
#include "platform/terminal/TerminalMachine.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace vocatrek;

// The program side: a menu-style loop polling the keyboard, redrawing a
// row for each key, ending on 'q'.
[[noreturn]] void RunPollLoop(const char* slaveName) {
    ::setsid();
    const int slave = ::open(slaveName, O_RDWR);
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("COLORTERM", "truecolor", 1);
    try {
        TerminalMachine m;
        TextScreen& s = m.Screen();
        int presses = 0;
        for (;;) {
            if (!m.KeyWaiting()) continue;  // the second empty poll blocks
            const KeyCode key = m.ReadKey();
            if ((key & 0xFF) == 'q') break;
            ++presses;
            for (int c = 0; c < 40; ++c) {
                s.Char(12, 20 + c) = static_cast<std::uint8_t>('A' + (presses + c) % 26);
                s.Attr(12, 20 + c) = static_cast<std::uint8_t>(presses % 2 ? 0x1F : 0x70);
            }
        }
        m.Restore();
    } catch (const FatalError& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        ::_exit(1);
    }
    ::_exit(0);
}

// Reads whatever arrives within `ms`; returns the byte count.
std::size_t Drain(int fd, int ms) {
    std::size_t total = 0;
    pollfd p{fd, POLLIN, 0};
    char buffer[65536];
    while (::poll(&p, 1, ms) > 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Fields after the name: state is field 3; utime and stime are 14, 15.
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < text.size()) {
        const auto space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    if (fields.size() < 13) return -1;
    return std::stol(fields[11]) + std::stol(fields[12]);
}

}  // namespace

int main(int argc, char** argv) {
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int keys = argc > 2 ? std::atoi(argv[2]) : 200;

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("pty");
        return 1;
    }
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    const std::string slaveName = ::ptsname(master);
    // Kept open here too, so the master never reads as hung up while the
    // program opens its side.
    const int slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    ::ioctl(slave, TIOCSWINSZ, &ws);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(master);
        ::close(slave);
        RunPollLoop(slaveName.c_str());
    }

    const std::size_t firstFrame = Drain(master, 300);
    const long before = CpuTicks(child);
    const auto idleStart = Clock::now();
    Drain(master, idleSeconds * 1000);
    const double idleWall = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const long after = CpuTicks(child);
    const double cpuPercent =
        100.0 * static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / idleWall;

    std::vector<double> latencies;
    std::size_t updateBytes = 0;
    for (int i = 0; i < keys; ++i) {
        pollfd p{master, POLLIN, 0};
        const auto sent = Clock::now();
        if (::write(master, "a", 1) != 1) break;
        if (::poll(&p, 1, 2000) <= 0) break;
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        updateBytes = Drain(master, 5);
    }
    [[maybe_unused]] ssize_t n = ::write(master, "q", 1);
    Drain(master, 200);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    ::close(slave);

    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))];
    };
    std::printf("first frame bytes            %zu\n", firstFrame);
    std::printf("idle CPU over %.1f s           %.3f %% of one core (goal < 0.5 %%)\n", idleWall, cpuPercent);
    std::printf("key to write, %zu keys        median %.3f ms, p90 %.3f ms, max %.3f ms (goal median < 2 ms)\n",
                latencies.size(), at(0.5), at(0.9), at(1.0));
    std::printf("bytes for 40 changed cells   %zu (goal < 200)\n", updateBytes);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
