#pragma once
// `vocatrek help [COMMAND]`: the help of the program or of one command.

#include "cli/Commands.h"

namespace vocatrek::cli {

extern const Command kHelpCommand;

}  // namespace vocatrek::cli
