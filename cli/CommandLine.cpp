#include "cli/CommandLine.h"

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/BashCompletion.h"
#include "cli/CommandParser.h"
#include "text/TerminalText.h"

namespace vocatrek::cli {

namespace {

// An invocation with nothing left to run: whatever had to be said is already written, and status
// is the exit status.
Invocation Finished(int status) {
    Invocation inv;
    inv.kind = Invocation::Kind::Finished;
    inv.status = status;
    return inv;
}

Invocation WrongUsage(const CommandLineParser& line, std::string_view message, const Command* command,
                      std::ostream& err) {
    err << TerminalText("vocatrek: " + std::string(message)) << "\n" << UsageLine(line, command) << "\n";
    return Finished(kWrongUsage);
}

// The option that the last word names when CLI11 found its value
// missing. CLI11 takes whatever word follows an option as its value, so
// a value can be missing only after the last word: "--days", "-d" or
// "--days=". None when the last word names no option that takes a value.
const CLI::Option* ValueMissingAfter(const CommandLineParser& line, std::string_view last) {
    std::string name(last);
    if (name.starts_with("--")) {
        const std::size_t equals = name.find('=');
        if (equals != std::string::npos) {
            if (equals + 1 != name.size()) return nullptr;
            name.resize(equals);
        }
    }
    const CommandLineParser::Part* chosen = line.Chosen();
    const CLI::App& parser = chosen != nullptr ? *chosen->parser : line.app();
    const CLI::Option* option = parser.get_option_no_throw(name);
    return option != nullptr && option->get_items_expected_min() > 0 ? option : nullptr;
}

// A parse error in the command line's own words: what was given and what
// is wanted, never the parser's type names. Each is known by its type:
// a value a check refused (said by the check itself), words no option or
// command took (in the order typed; CLI11's own message joins them the
// other way round), a value missing (the option known from the last
// word). What CLI11 says of anything else is plain enough.
std::string InOwnWords(const CommandLineParser& line, const CLI::ParseError& e,
                       std::span<const char* const> words) {
    if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr && !line.rules().problem.empty())
        return line.rules().problem;
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        std::string leftover;
        for (const std::string& word : line.app().remaining(true)) leftover += (leftover.empty() ? "" : " ") + word;
        if (!leftover.empty()) return "\"" + leftover + "\" is not expected here";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && words.size() > 1)
        if (const CLI::Option* option = ValueMissingAfter(line, words.back()))
            return option->get_name() + " needs a value (" + option->get_type_name() + ")";
    return e.what();
}

}  // namespace

Invocation ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // The parsers write into inv, which outlives them.
    Invocation inv;
    CommandLineParser line(inv);
    CLI::App& app = line.app();
    // The script the build installs (cmake/BashCompletion.cmake): asked
    // for alone, and no option of the parser, so no help shows it.
    if (argc == 2 && std::string_view(argv[1]) == kBashCompletionOption) {
        out << BashCompletionScript(line);
        return Finished(kDone);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return Finished(app.exit(e, out, err));
    } catch (const CLI::CallForAllHelp& e) {
        return Finished(app.exit(e, out, err));
    } catch (const CLI::CallForVersion& e) {
        return Finished(app.exit(e, out, err));
    } catch (const CLI::ParseError& e) {
        const CommandLineParser::Part* chosen = line.Chosen();
        return WrongUsage(line, InOwnWords(line, e, {argv, static_cast<std::size_t>(argc)}),
                          chosen != nullptr ? chosen->entry : nullptr, err);
    }
    for (CommandLineParser::Part& part : line.commands()) {
        if (!part.parser->parsed()) continue;
        if (const std::optional<std::string> problem = part.parsed->Complete())
            return WrongUsage(line, *problem, part.entry, err);
        inv.kind = Invocation::Kind::Command;
        inv.command = part.entry;
        inv.parsed = std::move(part.parsed);
        break;
    }
    return inv;
}

}  // namespace vocatrek::cli
