#include "cli/CommandParser.h"

#include "cli/CommandTable.h"

#ifndef VOCATREK_VERSION
#error "the build defines VOCATREK_VERSION"
#endif

namespace vocatrek::cli {

namespace {

void AddDataOption(CommandOptions& options, std::string& dataDir) {
    options.Keeping(options.parser().add_option("-d,--data", dataDir, "the data directory (default: see below)"),
                    Folder("DIR"));
}

// The option as the usage line shows it: "[-d DIR]", "[--state XX]...",
// "[--bom]"; by its short name when it has one.
std::string OptionWord(const CLI::Option& option) {
    const std::vector<std::string>& shorts = option.get_snames();
    std::string word = "[" + (shorts.empty() ? "--" + option.get_lnames().front() : "-" + shorts.front());
    if (option.get_items_expected_max() > 0) word += " " + option.get_type_name();
    word += "]";
    if (option.get_items_expected_max() > 1) word += "...";
    return word;
}

// An operand as the usage line shows it: "XX", "TEXT...", "[COMMAND]".
std::string OperandWord(const CLI::Option& option) {
    std::string word = option.get_name();
    if (option.get_items_expected_max() > 1) word += "...";
    return option.get_required() ? word : "[" + word + "]";
}

// The options of a parser, then its operands (or the words given for
// them), as the usage line shows them.
std::string UsageWords(const CommandLineParser& line, const CLI::App& parser, std::string_view operands) {
    std::string words;
    auto add = [&words](const std::string& word) { words += (words.empty() ? "" : " ") + word; };
    for (const CLI::Option* option : parser.get_options())
        if (option->nonpositional() && line.Offered(parser, *option)) add(OptionWord(*option));
    if (!operands.empty()) {
        add(std::string(operands));
        return words;
    }
    for (const CLI::Option* option : parser.get_options())
        if (option->get_positional()) add(OperandWord(*option));
    return words;
}

}  // namespace

CommandLineParser::CommandLineParser(Invocation& inv)
    : app_("Vocatrek: the directory of engineering and CAD job shops. With no command, the "
           "full-screen program runs in the data directory.",
           "vocatrek") {
    version_ = app_.set_version_flag("-V,--version", "vocatrek " VOCATREK_VERSION);
    app_.require_subcommand(0, 1);
    // Set before the commands are added: each takes it over.
    app_.footer("The data directory: DIR (-d), else $VOCATREK_DATA, else the current directory\n"
                "if it holds a state file, else ${XDG_DATA_HOME:-~/.local/share}/vocatrek\n"
                "(made on first use). `vocatrek where` prints it.\n"
                "Exit status: 0 done, 1 failed or nothing found, 2 wrong usage. See vocatrek(1).");
    CommandOptions program(app_, rules_);
    AddDataOption(program, inv.dataDir);
    app_.add_flag("--ascii", inv.ascii, "the screen in plain ASCII on any terminal (or VOCATREK_ASCII=1)");
    app_.add_flag("--cursor", inv.cursor, "show the terminal cursor on the current item (or VOCATREK_CURSOR=1)");
    for (const Command* entry : CommandTable()) {
        CLI::App* parser = app_.add_subcommand(std::string(entry->name), std::string(entry->summary));
        CommandOptions options(*parser, rules_);
        if (entry->data != DataDirectoryUse::None) AddDataOption(options, inv.dataDir);
        commands_.push_back({entry, parser, entry->addOptions(options)});
    }
}

bool CommandLineParser::Offered(const CLI::App& parser, const CLI::Option& option) const {
    return &option != parser.get_help_ptr() && &option != parser.get_help_all_ptr() && &option != version_ &&
           !option.get_group().empty();
}

const CommandLineParser::Part* CommandLineParser::Chosen() const {
    for (const Part& part : commands_)
        if (part.parser->parsed()) return &part;
    return nullptr;
}

std::string UsageLine(const CommandLineParser& line, const Command* command) {
    if (command == nullptr) {
        std::string names;
        for (const CommandLineParser::Part& part : line.commands())
            names += (names.empty() ? "" : ", ") + std::string(part.entry->name);
        return "usage: vocatrek " + UsageWords(line, line.app(), "") + " | vocatrek COMMAND [OPTIONS] (" + names +
               "; --help)";
    }
    for (const CommandLineParser::Part& part : line.commands())
        if (part.entry == command)
            return "usage: vocatrek " + std::string(command->name) + " " +
                   UsageWords(line, *part.parser, command->operands);
    return {};
}

std::string HelpText(std::string_view topic) {
    Invocation unused;
    const CommandLineParser line(unused);
    // Through the formatter: App::help shows the help of a command chosen.
    if (topic.empty()) return line.app().get_formatter()->make_help(&line.app(), "vocatrek", CLI::AppFormatMode::Normal);
    for (const CommandLineParser::Part& part : line.commands())
        if (part.entry->name == topic) return part.parser->help("vocatrek");
    return {};
}

}  // namespace vocatrek::cli
