// The main program's "/" on the state list, run once on the headless
// machine in the current directory: the search of every state for the
// text given, then the list or "Not found" on the screen, and the end of
// the script. The commands' bench times it as a whole process beside
// grep, as it times the commands.
//
//   ProgramFindRun TEXT
//
// Prints what row 25 says at the end ("Not found: TEXT" for a miss), so
// a run that did not search is seen.

#include <cstdio>
#include <string>

#include "bench/HeadlessProgram.h"

int main(int argc, char** argv) {
    using namespace vocatrek;
    if (argc != 2) {
        std::fprintf(stderr, "usage: ProgramFindRun TEXT\n");
        return 2;
    }
    bench::HeadlessProgram program;
    HeadlessMachine& machine = program.machine;
    machine.Type("/" + std::string(argv[1]) + "\r");
    program.RunFrom(EntryPoint::OpenStateList);
    std::printf("%s\n", program.Row(TextScreen::kRows - 1).c_str());
    return 0;
}
