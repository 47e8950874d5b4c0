// The main program's S in the viewer, run on the headless machine in the
// current directory: the viewer opened on a shop, the form "Record a
// Contact" filled with today, Mail and the note given, and saved, once
// in one run of the program, to be timed by hand as a whole process
// (time and peak memory) beside a grep for the shop's Id. A note not
// used yet that day makes a new line; the same again is refused as
// recorded already, which is timed the same way.
//
//   ProgramContactRun STATEFILE RECORD NOTE
//
// Prints the recording's milliseconds and row 25 after it, so a run that
// recorded nothing is seen.

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/HeadlessProgram.h"
#include "platform/KeyCodes.h"

int main(int argc, char** argv) {
    using namespace vocatrek;
    if (argc != 4) {
        std::fprintf(stderr, "usage: ProgramContactRun STATEFILE RECORD NOTE\n");
        return 2;
    }
    bench::HeadlessProgram program;
    HeadlessMachine& machine = program.machine;
    program.OnShop(argv[1], argv[2]);
    // The date as it stands, Mail from its menu, then Position, Result,
    // the Reference's two lines, Person and Next passed to the note.
    machine.Type(std::string("S\r\r\r\r\r\r\r\r") + argv[3] + "\r");
    machine.Key(kKeyReturn);  // "  Save Contact"
    const auto start = std::chrono::steady_clock::now();
    program.RunFrom(EntryPoint::OpenViewer);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("S saved: %.1f ms\nrow 25: %s\n", ms, program.Row(TextScreen::kRows - 1).c_str());
    return 0;
}
