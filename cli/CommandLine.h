#pragma once
// The command line of `vocatrek`: which form was given and its options.
// Every command that uses the data directory takes -d/--data DIR, and so
// does the program itself; with no command the interactive program runs
// (in DIR when given). The program's own flags --ascii and --cursor come
// before any command.

#include <iosfwd>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "text/NarrowGlyphs.h"

namespace vocatrek::cli {

struct Invocation {
    enum class Kind {
        Finished,     // help or version shown (0), or a wrong usage told (2)
        Interactive,  // no command: the full-screen program
        Command,      // a command of the table
    };
    Kind kind = Kind::Interactive;
    int status = kDone;   // when Finished
    std::string dataDir;  // -d DIR; empty: the current directory
    // --ascii: the screen (and a command's printed text) in plain ASCII
    // on any terminal; --cursor: the terminal cursor shown on the current
    // item. The launcher hands them to the main program as the variables
    // it reads (launcher/start/ProgramStart.h).
    bool ascii = false;
    bool cursor = false;
    // The set what a command prints for a person is written in
    // (CharsetOutput.h): the launcher sets it from --ascii and the
    // environment once the line is parsed; UTF-8 changes nothing.
    TerminalCharset charset = TerminalCharset::Utf8;
    const Command* command = nullptr;              // when Command: its entry
    std::shared_ptr<const ParsedCommand> parsed;   // when Command: its options
};

// Help and version go to out; a wrong usage is told on err in one line,
// followed by the usage line of the command.
Invocation ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The options of the command parsed, by their type (std::bad_cast when
// the command has others).
template <typename Options>
const Options& OptionsOf(const Invocation& invocation) {
    return dynamic_cast<const ParsedOptions<Options>&>(*invocation.parsed).options;
}

// Runs the command of the invocation (Kind Command) and returns its exit
// status; a failing file operation ends it with the one line that names
// it and status 1, and so does a failing write of out (with its cause
// when out writes to a descriptor, see OutputBuffer.h) and a failing
// allocation. A command that uses the data directory runs inside
// invocation.dataDir (when not empty). What it writes on err, and on out
// unless it is data, reaches them in invocation.charset.
int RunInvocation(const Invocation& invocation, FileIo& io, std::ostream& out, std::ostream& err);

}  // namespace vocatrek::cli
