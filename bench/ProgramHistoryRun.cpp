// The main program's H in the viewer, run on the headless machine in the
// current directory: the viewer opened on a shop, H pressed (the shop's
// contacts read from HISTORY.CSV and listed) and the list left with Esc,
// as many times as asked, in one run of the program, to be timed by hand
// as a whole process beside a grep for the shop's Id; each press's own
// time is printed too, the first and the later ones (the file unchanged
// since).
//
//   ProgramHistoryRun STATEFILE RECORD PRESSES
//
// Prints each press's milliseconds and what the list's first line held
// at the last press, so a run that listed nothing is seen.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/HeadlessProgram.h"
#include "platform/KeyCodes.h"

int main(int argc, char** argv) {
    using namespace vocatrek;
    if (argc != 4) {
        std::fprintf(stderr, "usage: ProgramHistoryRun STATEFILE RECORD PRESSES\n");
        return 2;
    }
    bench::HeadlessProgram program;
    HeadlessMachine& machine = program.machine;
    program.OnShop(argv[1], argv[2]);
    const int presses = std::max(1, std::atoi(argv[3]));
    std::string firstLine;
    for (int press = 1; press <= presses; ++press) {
        // The last press leaves the list on the screen to be read.
        machine.Type("H");
        if (press < presses) machine.Key(kKeyEsc);
        const auto start = std::chrono::steady_clock::now();
        program.RunFrom(EntryPoint::OpenViewer);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("press %d: %.1f ms\n", press, ms);
    }
    // Inside the frame (columns 8 and 72).
    for (int col = 9; col < 72; ++col) firstLine += static_cast<char>(machine.Screen().Char(5, col));
    std::printf("first line: %s\n", firstLine.c_str());
    return 0;
}
