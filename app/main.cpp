// VOCATREK.OVL: the main program on the terminal it is started in.

#include <csignal>

#include "store/FileIo.h"
#include "app/Program.h"
#include "platform/RunOnTerminal.h"

int main() {
    using namespace vocatrek;
    // Past a file-size limit (ulimit -f) SIGXFSZ would end the program in
    // the middle of a write, the terminal still raw and nothing said.
    // Ignored, the write comes up short and fails (EFBIG) like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    return RunOnTerminal([](TerminalMachine& machine) {
        PosixFileIo io;
        return RunMainProgram(machine, io);
    });
}
