#pragma once
// The table of commands: every command of the command line, in the order
// the help lists them. The parser, the usage lines, help, the bash
// completion and the dispatch are all made from it; a new command is its
// own file in commands/ and one entry here.

#include <span>

#include "cli/Commands.h"

namespace vocatrek::cli {

std::span<const Command* const> CommandTable();

}  // namespace vocatrek::cli
