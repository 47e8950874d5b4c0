#pragma once
// The command line of `vocatrek`: which form was given and its options.
// Every form takes -d/--data DIR; with no command the interactive program
// runs (in DIR when given).

#include <iosfwd>
#include <string>

#include "cli/Commands.h"

namespace vocatrek::cli {

struct Invocation {
    // Where: print the data directory (the launcher knows which it is).
    enum class Kind { Finished, Interactive, Export, Import, Find, Due, Log, Contact, Check, Where };
    Kind kind = Kind::Interactive;
    int status = kDone;   // when Finished: help or version shown (0), wrong usage (2)
                          // (`vocatrek help [COMMAND]` is Finished too)
    std::string dataDir;  // -d DIR; empty: the current directory
    ExportOptions exportOptions;
    ImportOptions importOptions;
    FindOptions findOptions;
    DueOptions dueOptions;
    LogOptions logOptions;
    ContactOptions contactOptions;
};

// Help and version go to out; a wrong usage is told on err in one line,
// followed by the usage line of the command.
Invocation ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Runs a command of the invocation (Kind other than Finished and
// Interactive) and returns its exit status; a failing file operation ends
// it with the one line that names it and status 1, and so does a failing
// write of out (with its cause when out writes to a descriptor, see
// OutputBuffer.h) and a failing allocation.
int RunInvocation(const Invocation& invocation, FileIo& io, std::ostream& out, std::ostream& err);

}  // namespace vocatrek::cli
