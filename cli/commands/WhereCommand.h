#pragma once
// `vocatrek where`: the data directory in use, chosen (and made when it
// is the default) but not entered.

#include "cli/Commands.h"

namespace vocatrek::cli {

extern const Command kWhereCommand;

}  // namespace vocatrek::cli
