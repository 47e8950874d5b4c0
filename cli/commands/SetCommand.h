#pragma once
// `vocatrek set`: the person's settings (store/settings/) shown, set and
// cleared. No data directory is chosen or made for it.

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "store/settings/SettingsFile.h"

namespace vocatrek::cli {

struct SetOptions {
    std::optional<SettingKey> key;     // none: every key listed
    // As its row's check gives it; "": the key cleared; none: the key shown.
    std::optional<std::string> value;
};

// Lists, shows or changes the settings of the file at place; each key
// shown as "KEY = VALUE" or "KEY is unset (default D)". Lines of the file
// that are no setting are told on err and left in it.
int RunSet(FileIo& io, const SetOptions& options, const SettingsPlace& place, std::ostream& out, std::ostream& err);

extern const Command kSetCommand;

}  // namespace vocatrek::cli
