// VOCATREK.OVL: the main program on the terminal it is started in.

#include <csignal>
#include <cstdlib>
#include <string>

#include "store/DataDirectory.h"
#include "store/files/FileIo.h"
#include "app/Program.h"
#include "text/Cp437.h"
#include "platform/terminal/RunOnTerminal.h"

int main() {
    using namespace vocatrek;
    // Past a file-size limit (ulimit -f) SIGXFSZ would end the program in
    // the middle of a write, the terminal still raw and nothing said.
    // Ignored, the write comes up short and fails (EFBIG) like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    // The launcher's word that the data directory is new is for this
    // program alone, never for the programs it starts.
    std::string newDataDirectory;
    if (const char* shown = std::getenv(kNewDataDirectoryVariable)) {
        newDataDirectory = Utf8ToCp437(shown);
        ::unsetenv(kNewDataDirectoryVariable);
    }
    return RunOnTerminal([&](TerminalMachine& machine) {
        PosixFileIo io;
        return RunMainProgram(machine, io, OwnDirectory(), newDataDirectory);
    });
}
