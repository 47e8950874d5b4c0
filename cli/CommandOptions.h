#pragma once
// What a command adds to the command line: its options on its own CLI11
// parser, and for each option that takes a value the rule it keeps: what
// help and usage call the value, how it is checked (the problem said in
// the command line's own words, through CLI11's validator hook, never
// read back from CLI11's message) and how bash completes it.

#include <CLI/CLI.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"

namespace vocatrek::cli {

// How bash completes a word.
struct Completion {
    enum class Kind {
        Nothing,      // nothing to offer (a date, a number, a text)
        Words,        // words
        StateCodes,   // the codes of the state files, in capitals
        Files,        // files (with folders); words: the endings taken, none for any file
        Directories,  // folders
        Commands,     // the names of the commands
    };
    Kind kind = Kind::Nothing;
    std::vector<std::string> words;
};

// What an option's value must be.
struct ValueRule {
    std::string typeName;  // the value in help and usage ("XX", "csv|vcard"); an operand shows its name alone
    // What is wrong with the value, said whole with the option's name as
    // CLI11 names it ("--days", "XX"); none when the value is right. No
    // check: any value.
    std::function<std::optional<std::string>(const std::string& option, const std::string& value)> problem;
    Completion completion;
};

// What the command line keeps of its options besides CLI11's parsers.
struct OptionRules {
    std::map<const CLI::Option*, Completion> completions;
    // What the check that failed said; CLI11 throws its ValidationError
    // right after, which the command line reports in these words.
    std::string problem;
};

// One command's part of the command line as it is made.
class CommandOptions {
public:
    CommandOptions(CLI::App& parser, OptionRules& rules) : parser_(parser), rules_(rules) {}

    CLI::App& parser() { return parser_; }
    // The option keeps rule: named, checked and completed by it. Returns
    // the option, to go on with CLI11's calls.
    CLI::Option* Keeping(CLI::Option* option, const ValueRule& rule);
    // --state XX, repeatable.
    CLI::Option* States(std::vector<std::string>& states, const std::string& help);
    // --no-pager, of the commands whose text goes through the pager on a
    // terminal (log, help); their output given it.
    CLI::Option* NoPager(bool& noPager);

private:
    CLI::App& parser_;
    OptionRules& rules_;
};

// What a command that pages writes: PagedText, or Text with --no-pager.
CommandOutput PagedUnless(bool noPager);

// The code of a state file, in either case.
ValueRule StateCode();
// One of the words, as written; what: what they are ("format of export").
ValueRule OneOf(const std::string& what, std::vector<std::string> words);
// A whole number of days, 0 or more, that an int holds.
inline constexpr int kMostDays = 999'999'999;
ValueRule Days();
// A date as YYYY-MM-DD or MM/DD/YY.
ValueRule Date();
// Any text, nothing to complete.
ValueRule AnyText(std::string typeName);
// A file (or folder) to write or read, of any name.
ValueRule AnyFile(std::string typeName);
// A file whose name ends in one of the endings (in any case), or a folder.
ValueRule FileOfEndings(std::vector<std::string> endings);
// A folder.
ValueRule Folder(std::string typeName);

// A text of the command line as a record or the history stores it (a
// note, a position): code page 437, one line without control characters,
// at most length characters, put in text; or what is wrong with it, said
// with the option's name.
std::optional<std::string> CodePageTextProblem(std::string_view option, const std::string& utf8, std::size_t length,
                                               std::string& text);

// The words of a text operand joined by one space (find's TEXT...).
std::string JoinedWords(const std::vector<std::string>& words);

}  // namespace vocatrek::cli
