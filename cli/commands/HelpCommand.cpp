#include "cli/commands/HelpCommand.h"

#include <ostream>
#include <vector>

#include "cli/CommandOptions.h"
#include "cli/CommandParser.h"
#include "cli/CommandTable.h"
#include "text/WordList.h"

namespace vocatrek::cli {

namespace {

// The commands help tells of: all but itself.
std::vector<std::string> Topics() {
    std::vector<std::string> topics;
    for (const Command* command : CommandTable())
        if (command != &kHelpCommand) topics.emplace_back(command->name);
    return topics;
}

struct HelpLine final : ParsedCommand {
    std::string topic;
    bool noPager = false;

    CommandOutput Output() const override { return PagedUnless(noPager); }

    std::optional<std::string> Complete() override {
        const std::vector<std::string> topics = Topics();
        if (topic.empty() || std::find(topics.begin(), topics.end(), topic) != topics.end()) return std::nullopt;
        return "\"" + topic + "\" is no command: " + ListedWords(topics);
    }

    int Run(const CommandContext& context) const override {
        context.out << HelpText(topic);
        return kDone;
    }
};

std::unique_ptr<ParsedCommand> AddHelpOptions(CommandOptions& command) {
    auto line = std::make_unique<HelpLine>();
    command.Keeping(command.parser().add_option("COMMAND", line->topic, ListedWords(Topics())),
                    {.typeName = "", .problem = {}, .completion = {.kind = Completion::Kind::Commands, .words = {}}});
    command.NoPager(line->noPager);
    return line;
}

}  // namespace

const Command kHelpCommand{
    .name = "help",
    .summary = "the usage of vocatrek, or of one command",
    .addOptions = AddHelpOptions,
    .data = DataDirectoryUse::None,
};

}  // namespace vocatrek::cli
