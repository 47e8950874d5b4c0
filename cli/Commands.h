#pragma once
// A command of the command line is one entry of the table (CommandTable.h):
// its name, its summary, the options it adds to the command line and what
// they are parsed into, which completes them and runs the command. Usage
// lines, help, bash completion and dispatch are all made from the table.
//
// The commands run in the data directory (the current directory when they
// are called), except where they say otherwise. Output goes to out,
// messages and errors to err, one line each, every text shown as the
// program shows it (TerminalText.h); each returns the exit status: 0 done,
// 1 failed (or, for find, log, contact and check, nothing found and
// problems found; for export, find, due and check, a state file passed
// over), 2 wrong usage. Only import, contact and the calendar folder's
// export (the follow-ups done on a phone) write data files; they wait
// while another copy writes (unless told not to), the others never wait.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/printer/PrinterPort.h"  // EnvironmentLookup
#include "store/files/FileIo.h"
#include "store/history/CalendarDate.h"

namespace vocatrek::cli {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kWrongUsage = 2;

// What a command is given to run.
struct CommandContext {
    FileIo& io;
    std::ostream& out;
    std::ostream& err;
    CalendarDate today;         // the local date
    EnvironmentLookup getenv;
    // Where the command line was given (absolute; empty when unknown):
    // the names it holds are relative to it, not to the data directory.
    std::string startDirectory;
    std::string dataDirectory;  // as chosen (absolute); empty: the current directory

    // A file named on the command line as a path that still names it
    // inside the data directory ("-", standard input or output, stays).
    std::string FromStartDirectory(const std::string& path) const;
};

// What a command writes on standard output: text for a person, in the
// terminal's character set (CharsetOutput.h); the same, read through the
// pager when it goes to a terminal (Pager.h); or the bytes of a format
// (CSV, vCard, a spreadsheet), which nothing changes.
enum class CommandOutput { Text, PagedText, Data };

// A command as parsed: what its options were read into, completed once
// every word is parsed, then run.
class ParsedCommand {
public:
    virtual ~ParsedCommand() = default;
    // Known once the options are complete (a format chosen, --no-pager).
    virtual CommandOutput Output() const { return CommandOutput::Text; }
    // The options made whole from the texts given (a format by name, a
    // date as typed, the words of a text); the wrong usage they make
    // together, if any, in the command line's words.
    virtual std::optional<std::string> Complete() { return std::nullopt; }
    virtual int Run(const CommandContext& context) const = 0;
};

// A parsed command whose options are one struct, read as parsed by the
// tests (OptionsOf in CommandLine.h).
template <typename Options>
struct ParsedOptions : ParsedCommand {
    Options options;
};

// What a command has to do with the data directory.
enum class DataDirectoryUse {
    Entered,  // it runs inside it, and takes -d DIR
    Named,    // it is chosen and made, not entered; -d DIR (where)
    None,     // no data directory is chosen or made; no -d (help, set)
};

class CommandOptions;

// One entry of the table.
struct Command {
    std::string_view name;
    std::string_view summary;  // one line, in the help's list of commands
    // Adds the command's options to its parser (CommandOptions.h), in the
    // order help lists them; returns what they are parsed into.
    std::unique_ptr<ParsedCommand> (*addOptions)(CommandOptions& options);
    DataDirectoryUse data = DataDirectoryUse::Entered;
    // The usage line's words for the operands when they are not their
    // names (import's file or folder); empty: the names.
    std::string_view operands = {};
};

}  // namespace vocatrek::cli
