#include "cli/commands/WhereCommand.h"

#include <ostream>

#include "cli/CommandOptions.h"

namespace vocatrek::cli {

namespace {

struct WhereLine final : ParsedCommand {
    int Run(const CommandContext& context) const override {
        context.out << context.dataDirectory << "\n";
        return kDone;
    }
};

std::unique_ptr<ParsedCommand> AddWhereOptions(CommandOptions&) { return std::make_unique<WhereLine>(); }

}  // namespace

// Not entered: where names a directory even when it cannot be entered.
const Command kWhereCommand{
    .name = "where",
    .summary = "print the data directory in use",
    .addOptions = AddWhereOptions,
    .data = DataDirectoryUse::Named,
};

}  // namespace vocatrek::cli
