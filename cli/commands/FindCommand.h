#pragma once
// `vocatrek find`: the shops that hold a text, in every state file or the
// ones chosen.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/reading/OrderedStateWork.h"

namespace vocatrek::cli {

struct FindOptions {
    std::vector<std::string> states;
    std::string text;  // UTF-8; the words of the command line joined by one space
};

int RunFind(FileIo& io, const FindOptions& options, std::ostream& out, std::ostream& err,
            const StateWorkShape& shape = {});

extern const Command kFindCommand;

}  // namespace vocatrek::cli
