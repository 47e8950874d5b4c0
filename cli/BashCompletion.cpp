#include "cli/BashCompletion.h"

#include <cctype>

#include "cli/CommandParser.h"
#include "store/records/StateTable.h"

namespace vocatrek::cli {

namespace {

using Kind = Completion::Kind;

// Words as one $'...' word of bash, a word a line (IFS is a line end).
std::string BashWords(const std::vector<std::string>& words) {
    std::string quoted = "$'";
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (k > 0) quoted += "\\n";
        for (const char c : words[k]) {
            if (c == '\\' || c == '\'') quoted += '\\';
            quoted += c;
        }
    }
    return quoted + "'";
}

// "csv" as the glob that takes it in any case: "[cC][sS][vV]".
std::string AnyCaseGlob(const std::string& ending) {
    std::string glob;
    for (const char c : ending) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte) != 0)
            glob += std::string("[") + static_cast<char>(std::tolower(byte)) + static_cast<char>(std::toupper(byte)) + "]";
        else
            glob += c;
    }
    return glob;
}

std::vector<std::string> OtherCommands(const CommandLineParser& line, const Command* self) {
    std::vector<std::string> names;
    for (const CommandLineParser::Part& part : line.commands())
        if (part.entry != self) names.emplace_back(part.entry->name);
    return names;
}

// The statement that completes a word as the completion says, and ends
// the function.
std::string Reply(const Completion& completion, const CommandLineParser& line, const Command* self) {
    switch (completion.kind) {
        case Kind::Nothing: return "COMPREPLY=(); return";
        case Kind::Words: return "COMPREPLY=($(compgen -W " + BashWords(completion.words) + " -- \"$cur\")); return";
        case Kind::StateCodes: return "COMPREPLY=($(compgen -W \"${states// /$'\\n'}\" -- \"${cur^^}\")); return";
        case Kind::Directories: return "COMPREPLY=($(compgen -d -- \"$cur\")); return";
        case Kind::Commands:
            return "COMPREPLY=($(compgen -W " + BashWords(OtherCommands(line, self)) + " -- \"$cur\")); return";
        case Kind::Files:
            if (completion.words.empty()) return "COMPREPLY=($(compgen -f -- \"$cur\")); return";
            {
                std::string reply = "COMPREPLY=(";
                for (const std::string& ending : completion.words)
                    reply += "$(compgen -f -X '!*." + AnyCaseGlob(ending) + "' -- \"$cur\") ";
                return reply + "$(compgen -d -- \"$cur\")); return";
            }
    }
    return "return";
}

const Completion& CompletionOf(const CommandLineParser& line, const CLI::Option* option) {
    static const Completion kNothing;
    const auto found = line.rules().completions.find(option);
    return found != line.rules().completions.end() ? found->second : kNothing;
}

std::vector<std::string> NamesOf(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames()) names.push_back("-" + name);
    for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
    return names;
}

// What the words of one parser are: its options' values before the
// cursor, its options, the options that take a value.
struct ParserWords {
    std::string values;  // case branches on $prev
    std::vector<std::string> options;
    std::string valued;  // " -d --data ... ", for the operands' count
};

ParserWords WordsOf(const CommandLineParser& line, const CLI::App& parser, const Command* self) {
    ParserWords words;
    words.valued = " ";
    for (const CLI::Option* option : parser.get_options()) {
        if (option->get_positional() || option->get_group().empty()) continue;
        const std::vector<std::string> names = NamesOf(*option);
        words.options.insert(words.options.end(), names.begin(), names.end());
        if (option->get_items_expected_max() == 0) continue;
        std::string pattern;
        for (const std::string& name : names) {
            pattern += (pattern.empty() ? "" : "|") + name;
            words.valued += name + " ";
        }
        words.values += "                " + pattern + ") " + Reply(CompletionOf(line, option), line, self) + " ;;\n";
    }
    return words;
}

// The branch of one parser in the case over $command.
std::string Branch(const std::string& label, const ParserWords& words) {
    std::string branch = "        " + label + ")\n";
    if (!words.values.empty()) branch += "            case $prev in\n" + words.values + "            esac\n";
    branch += "            options=" + BashWords(words.options) + "\n";
    branch += "            valued=\"" + words.valued + "\" ;;\n";
    return branch;
}

// The tests of the operand at the cursor for one command; past its last
// operand, the last one's completion again (as for a repeated one).
std::string OperandTests(const CommandLineParser& line, const CommandLineParser::Part& part) {
    std::vector<const CLI::Option*> operands;
    for (const CLI::Option* option : part.parser->get_options())
        if (option->get_positional()) operands.push_back(option);
    std::string tests;
    for (std::size_t k = 0; k < operands.size(); ++k) {
        const Completion& completion = CompletionOf(line, operands[k]);
        if (completion.kind == Kind::Nothing) continue;
        const std::string test = k + 1 < operands.size() ? "operand == " + std::to_string(k)
                                                         : "operand >= " + std::to_string(k);
        tests += "                if ((" + test + ")); then " + Reply(completion, line, part.entry) + "; fi\n";
    }
    if (tests.empty()) return {};
    return "            " + std::string(part.entry->name) + ")\n" + tests + "                ;;\n";
}

}  // namespace

std::string BashCompletionScript(const CommandLineParser& line) {
    std::string states;
    for (const StateRow& row : kStateTable) states += (states.empty() ? "" : " ") + std::string(row.code());
    std::string names, branches, operands;
    for (const CommandLineParser::Part& part : line.commands()) {
        names += (names.empty() ? "" : "|") + std::string(part.entry->name);
        branches += Branch(std::string(part.entry->name), WordsOf(line, *part.parser, part.entry));
        operands += OperandTests(line, part);
    }
    ParserWords program = WordsOf(line, line.app(), nullptr);
    for (const CommandLineParser::Part& part : line.commands()) program.options.emplace_back(part.entry->name);
    branches += Branch("\"\"", program);

    return "# bash completion for vocatrek, made by `vocatrek --bash-completion` from its\n"
           "# table of commands: the commands, each command's options, the values each\n"
           "# option takes (state codes in capitals, directories after -d/--data, files,\n"
           "# formats, methods, a few encodings) and each command's operands. Needs\n"
           "# nothing but bash itself.\n"
           "_vocatrek() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
           "    local prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local states=\"" + states + "\"\n"
           "    local IFS=$'\\n'\n"
           "\n"
           "    local command=\"\" at=0 k\n"
           "    for ((k = 1; k < COMP_CWORD; k++)); do\n"
           "        case ${COMP_WORDS[k]} in\n"
           "            " + names + ") command=${COMP_WORDS[k]}; at=$k; break ;;\n"
           "        esac\n"
           "    done\n"
           "\n"
           "    # The value of the option before the cursor; else the command's options\n"
           "    # (the program's and the commands, before any) and those that take a value.\n"
           "    local options valued\n"
           "    case $command in\n" + branches +
           "    esac\n"
           "\n"
           "    # An operand: counted past the options and their values.\n"
           "    if [[ -n $command && $cur != -* ]]; then\n"
           "        local operand=0\n"
           "        for ((k = at + 1; k < COMP_CWORD; k++)); do\n"
           "            [[ $valued == *\" ${COMP_WORDS[k-1]} \"* ]] && continue\n"
           "            [[ ${COMP_WORDS[k]} == -* ]] || operand=$((operand + 1))\n"
           "        done\n"
           "        case $command in\n" + operands +
           "        esac\n"
           "    fi\n"
           "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "}\n"
           "complete -F _vocatrek vocatrek\n";
}

}  // namespace vocatrek::cli
