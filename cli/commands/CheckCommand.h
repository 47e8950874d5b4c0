#pragma once
// `vocatrek check`: what is damaged in the data directory.

#include <iosfwd>

#include "cli/Commands.h"

namespace vocatrek::cli {

int RunCheck(FileIo& io, std::ostream& out, std::ostream& err);

extern const Command kCheckCommand;

}  // namespace vocatrek::cli
