#pragma once
// The settings file: ${XDG_CONFIG_HOME:-~/.config}/vocatrek/settings, the
// person's own and no data directory's. UTF-8, one line a key set
// ("week-ends = Sunday"); lines that are no setting of this program
// (another version's keys, comments) are kept as they are. Its folder is
// made private (0700) and the file is the user's alone (0600).
//
// A change is written whole to settings.new beside the file, synced and
// renamed over it, under a lock of the folder: a failure or a stop at any
// call leaves the old file or the new one, never part of either, and two
// changes at once both count. The file is never read or written through
// a symbolic link, and nothing but a regular file is read (a FIFO under
// its name would hang the reader). Every call goes through the FileIo
// seam, but making the folder.

#include <string>
#include <vector>

#include "store/files/FileIo.h"
#include "store/files/UserDirectories.h"
#include "store/settings/Settings.h"

namespace vocatrek {

inline constexpr const char* kSettingsFileName = "settings";
inline constexpr const char* kSettingsWorkFile = "settings.new";

struct SettingsPlace {
    std::string folder;   // absolute: .../vocatrek
    std::string file;     // folder + "/settings"
    std::string problem;  // when there is none: the one line that says why
};

SettingsPlace FindSettingsPlace(const VariableLookup& getenv);

struct SettingsRead {
    SettingValues values;
    std::vector<std::string> kept;      // the lines that are no setting, as they are
    std::vector<std::string> problems;  // a line each: what was not taken, and where ("FILE:3: ...")
    std::string refusal;                // the one line when the file was refused; then nothing else
};

// The settings as the file holds them (none there: all unset). A link or
// anything but a regular file under its name is refused; a failing call
// is FatalError.
SettingsRead ReadSettings(FileIo& io, const std::string& file);

// The settings in force, as the commands and the screens use them: the
// file's values, typed, the defaults where unset; all defaults when the
// settings have no place or their file is missing or refused (`vocatrek
// set` tells why). A failing call is FatalError.
Settings SettingsInForce(FileIo& io, const VariableLookup& getenv);

// Sets key to value, as its row's check gives it (empty: unset), and
// writes the file whole; what it holds then. A place that is none, or a
// file refused, is the refusal and nothing is written; a failing call is
// FatalError, with the old file left as it was.
SettingsRead ChangeSetting(FileIo& io, const SettingsPlace& place, SettingKey key, const std::string& value);

}  // namespace vocatrek
