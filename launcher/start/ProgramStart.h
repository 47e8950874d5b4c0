#pragma once
// Finding and starting the main program. The file installed beside the
// launcher wins; the current directory is only a fallback for when there
// is none, so a program file lying in whatever directory the user happens
// to be in never replaces the installed one.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/TerminalSettings.h"

namespace vocatrek {

inline constexpr std::string_view kMainProgramFile = "VOCATREK.OVL";

// The paths to try, best first: the launcher's own directory (from the
// resolved path of its executable; empty when unknown), then the current
// directory.
std::vector<std::string> ProgramCandidates(std::string_view selfExecutable);

// The program's flags (--ascii, --cursor) reach the main program as the
// variables its terminal machine reads (platform/terminal/
// TerminalSettings.h); the splash, on the same machine, reads them too.
struct ProgramFlags {
    bool ascii = false;
    bool cursor = false;
};

struct ProgramVariable {
    const char* name;
    const char* value;
};

// The variables to set for the flags given; a flag not given leaves its
// variable as the user's environment has it (VOCATREK_ASCII=1 alone
// works as well).
std::vector<ProgramVariable> ProgramVariables(const ProgramFlags& flags);

// Replaces the process with the program at path; returns only when that
// failed, with the errno.
using ExecProgram = std::function<int(const std::string& path)>;

struct StartFailure {
    std::string file;  // the candidate the user must hear about
    int error = 0;     // its errno
};

// Tries the candidates in order and returns only when none could be run.
// A candidate that is missing lets the next one be tried; one that exists
// but cannot be run ends the search, so the error names the file that is
// really there. When every candidate is missing, the first is named.
StartFailure StartProgram(const std::vector<std::string>& candidates, const ExecProgram& exec);

}  // namespace vocatrek
