// VOCATREK.OVL: the main program on the terminal it is started in.

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/FileIo.h"
#include "app/Program.h"
#include "platform/TerminalMachine.h"

int main() {
    using namespace vocatrek;
    // Past a file-size limit (ulimit -f) SIGXFSZ would end the program in
    // the middle of a write, the terminal still raw and nothing said.
    // Ignored, the write comes up short and fails (EFBIG) like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    std::optional<TerminalMachine> machine;
    try {
        machine.emplace();
        PosixFileIo io;
        const int status = RunMainProgram(*machine, io);
        machine->Restore();
        return status;
    } catch (const TerminalUnavailable& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        return 2;
    } catch (const FatalError& e) {
        // The message goes to the restored terminal, after the program's
        // screen has gone.
        if (machine) machine->Restore();
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        return 1;
    } catch (const std::exception& e) {
        // Anything else (out of memory) must not leave the terminal raw.
        if (machine) machine->Restore();
        std::fprintf(stderr, "vocatrek: %s\n", e.what());
        return 1;
    }
}
