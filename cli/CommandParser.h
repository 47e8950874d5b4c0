#pragma once
// The command line as CLI11 parses it, made from the table of commands:
// the program's own options, then a parser for each command (with -d DIR
// when it uses the data directory) holding the options the command adds,
// and the usage line of each made from those options. For the files of
// cli/ only: it shows CLI11.

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"

namespace vocatrek::cli {

class CommandLineParser {
public:
    // The parsers write into inv (-d and the program's flags), which must
    // outlive the parsing.
    explicit CommandLineParser(Invocation& inv);
    CommandLineParser(const CommandLineParser&) = delete;
    CommandLineParser& operator=(const CommandLineParser&) = delete;

    // A command's parser and what its options are parsed into.
    struct Part {
        const Command* entry;
        CLI::App* parser;
        std::unique_ptr<ParsedCommand> parsed;
    };

    CLI::App& app() { return app_; }
    const CLI::App& app() const { return app_; }
    std::vector<Part>& commands() { return commands_; }
    const std::vector<Part>& commands() const { return commands_; }
    const OptionRules& rules() const { return rules_; }
    // Whether an option is one of the usage line and of the completion:
    // not the help and version flags, nothing hidden.
    bool Offered(const CLI::App& parser, const CLI::Option& option) const;
    // The command whose parser was chosen; none when no command was.
    const Part* Chosen() const;

private:
    OptionRules rules_;
    CLI::App app_;
    CLI::Option* version_ = nullptr;
    std::vector<Part> commands_;
};

// The usage line of a command (none: of the program): "usage: vocatrek
// export [-d DIR] [--format csv|vcard|vdir|xlsx] ...", made from its
// options in the order help lists them, then its operands.
std::string UsageLine(const CommandLineParser& line, const Command* command);

// The help of the program (topic empty) or of the command named topic, as
// --help shows it.
std::string HelpText(std::string_view topic);

}  // namespace vocatrek::cli
