#pragma once
// Where the shops live. Every form of the command line works in one data
// directory, the first of:
//  1. the one named with -d DIR;
//  2. $VOCATREK_DATA, when set and not empty;
//  3. the current directory, when it holds at least one state file (a
//     directory of old data, the demo);
//  4. ${XDG_DATA_HOME:-$HOME/.local/share}/vocatrek (XDG_DATA_HOME only
//     when it is an absolute path, as the base-directory rules say), made
//     on first use with mode 0700, like any missing directory above it.

#include <optional>
#include <string>

#include "platform/printer/PrinterPort.h"  // EnvironmentLookup
#include "store/files/FileIo.h"

namespace vocatrek {

enum class DataSource { Option, Environment, CurrentDirectory, Default };

inline constexpr const char* kDataDirectoryVariable = "VOCATREK_DATA";

struct DataDirectory {
    std::string path;  // absolute (links not resolved); empty when there is none
    DataSource source = DataSource::Option;
    // When there is none: the one line that says why.
    std::string problem;
};

// The choice by the order above; nothing is made or entered. option is
// the value of -d (empty: not given), currentDirectory absolute.
DataDirectory ChooseDataDirectory(const std::string& option, const EnvironmentLookup& getenv,
                                  const std::string& currentDirectory, FileIo& io);

// Makes the default directory when it is missing, then checks that the
// chosen one is a directory that can be entered. The one line that says
// what is wrong, naming the directory and where it came from; none when
// it is ready.
std::optional<std::string> PrepareDataDirectory(const DataDirectory& directory);

// The path as the user would type it: "~" for the home directory.
std::string ShownPath(const std::string& path, const EnvironmentLookup& getenv);

}  // namespace vocatrek
