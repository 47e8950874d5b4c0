#include "cli/CommandTable.h"

#include <array>

#include "cli/commands/CheckCommand.h"
#include "cli/commands/ContactCommand.h"
#include "cli/commands/DemoCommand.h"
#include "cli/commands/DueCommand.h"
#include "cli/commands/ExportCommand.h"
#include "cli/commands/FindCommand.h"
#include "cli/commands/HelpCommand.h"
#include "cli/commands/ImportCommand.h"
#include "cli/commands/LogCommand.h"
#include "cli/commands/PrintCommand.h"
#include "cli/commands/SetCommand.h"
#include "cli/commands/WhereCommand.h"

namespace vocatrek::cli {

std::span<const Command* const> CommandTable() {
    // clang-format off
    static constexpr std::array kTable = {
        &kExportCommand,
        &kImportCommand,
        &kFindCommand,
        &kDueCommand,
        &kPrintCommand,
        &kLogCommand,
        &kContactCommand,
        &kCheckCommand,
        &kWhereCommand,
        &kDemoCommand,
        &kSetCommand,
        &kHelpCommand,
    };
    // clang-format on
    return kTable;
}

}  // namespace vocatrek::cli
