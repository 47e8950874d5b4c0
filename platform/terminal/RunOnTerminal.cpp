#include "platform/terminal/RunOnTerminal.h"

#include <cstdio>
#include <exception>
#include <optional>

namespace vocatrek {

int RunOnTerminal(const std::function<int(TerminalMachine&)>& body) {
    std::optional<TerminalMachine> machine;
    try {
        machine.emplace();
        const int status = body(*machine);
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

}  // namespace vocatrek
