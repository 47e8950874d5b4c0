#include "Probe.h"

namespace vocatrek::e2e {

Launch ProbeLaunch(int rows, int cols) {
    Launch l;
    l.program = VOCATREK_PROBE_PATH;
    l.rows = rows;
    l.cols = cols;
    return l;
}

Probe::Probe(const Launch& launch) : term_(launch) {
    // The first frame is sent row by row and may arrive in pieces: the data
    // bytes of the last row come last.
    ready_ = term_.WaitForText("PROBE READY") && term_.WaitForText("EVENTS 0") &&
             term_.WaitUntil([&] { return ScreenRow(25).starts_with("←[31mZ•♪◙⌂ !"); });
}

bool Probe::WaitEvents(int count) {
    const std::string want = "EVENTS " + std::to_string(count) + " ";
    return term_.WaitUntil([&] { return ScreenRow(2).starts_with(want); });
}

std::string Probe::Log() {
    std::string log;
    for (int r = 3; r <= 22; ++r) log += ScreenRow(r);
    while (!log.empty() && log.back() == ' ') log.pop_back();
    return log;
}

std::string Probe::Exchange(std::string_view bytes, int count) {
    term_.Send(kProbeClear);
    if (!WaitEvents(0)) return "<not cleared>";
    term_.Send(bytes);
    if (!WaitEvents(count)) return "<timed out> " + Log();
    return Log();
}

}  // namespace vocatrek::e2e
