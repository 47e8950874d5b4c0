#pragma once
// The terminal probe (tests/e2e/probe) in a pseudo-terminal: starts it,
// waits until it is ready, and reads back the events it logged.

#include <string>

#include "PtyTerminal.h"

namespace vocatrek::e2e {

// Command keys of the probe, as a terminal sends them.
inline constexpr std::string_view kProbeClear = "\x12";      // Ctrl+R
inline constexpr std::string_view kProbeUnderline = "\x15";  // Ctrl+U
inline constexpr std::string_view kProbeBlock = "\x02";      // Ctrl+B
inline constexpr std::string_view kProbeNoCursor = "\x0e";   // Ctrl+N
inline constexpr std::string_view kProbePrint = "\x10";      // Ctrl+P
inline constexpr std::string_view kProbeFail = "\x06";       // Ctrl+F
inline constexpr std::string_view kProbePause = "\x17";      // Ctrl+W
inline constexpr std::string_view kProbeThrow = "\x18";      // Ctrl+X
inline constexpr std::string_view kProbeThrowOther = "\x14"; // Ctrl+T
inline constexpr std::string_view kProbeQuit = "\x11";       // Ctrl+Q

Launch ProbeLaunch(int rows = 25, int cols = 80);

class Probe {
public:
    explicit Probe(const Launch& launch = ProbeLaunch());
    PtyTerminal& term() { return term_; }
    bool Ready() const { return ready_; }

    // Screen row/column of the probe's 80 x 25 screen (1-based) in the
    // terminal, the screen being centred.
    int Top() const { return (term_.Rows() - 25) / 2; }
    int Left() const { return (term_.Cols() - 80) / 2; }
    std::string ScreenRow(int row) { return term_.Rows(Top() + row, Top() + row, Left() + 1, Left() + 80); }

    // Waits until the probe has logged `count` events; false on time-out.
    bool WaitEvents(int count);
    // The logged events, e.g. "k4800 m1:3,4".
    std::string Log();
    // Clears the log, sends bytes, waits for `count` events and returns the log.
    std::string Exchange(std::string_view bytes, int count);

private:
    PtyTerminal term_;
    bool ready_ = false;
};

}  // namespace vocatrek::e2e
