#pragma once
// Running a program of the system (python3, soffice, prlimit, the built
// vocatrek) from an argument vector, never through a shell, with its
// output gathered and a time limit, for the end-to-end tests of the
// command line.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vocatrek::e2e {

struct SpawnResult {
    int exitCode = -1;  // -1 when it did not exit (a signal, or killed at the limit)
    int signal = 0;     // the signal that ended it, if one did
    std::string out, err;
};

struct SpawnSpec {
    std::vector<std::string> argv;     // argv[0] is looked up in PATH when it has no slash
    std::string directory;             // where it runs; empty: here
    std::string input = "/dev/null";   // the file its standard input reads
    std::string output;                // a file standard output goes to; empty: gathered
    std::vector<std::string> env;      // NAME=VALUE put in the environment, over any NAME there
    std::chrono::seconds limit{60};
};

SpawnResult Spawn(const SpawnSpec& spec);

// A run of argv with everything else as it comes.
inline SpawnSpec Program(std::vector<std::string> argv) {
    SpawnSpec spec;
    spec.argv = std::move(argv);
    return spec;
}

// The environment of a program given a home of the test's own (HOME and
// the XDG folders of its configuration and data in it) and a UTF-8
// locale: what an address book, a calendar or vdirsyncer reads and
// writes stays the test's.
inline std::vector<std::string> OwnHome(const std::filesystem::path& home) {
    return {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "XDG_DATA_HOME=" + (home / ".local/share").string(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
}
// A run of argv with that home, given two minutes (a client syncing a
// few hundred items).
inline SpawnSpec ProgramAtHome(std::vector<std::string> argv, const std::filesystem::path& home) {
    SpawnSpec spec = Program(std::move(argv));
    spec.env = OwnHome(home);
    spec.limit = std::chrono::seconds(120);
    return spec;
}

// Reads the two pipes of a child's output into out and err until both are
// closed or the deadline passes; whether both were closed. The pipes are
// closed on return.
bool GatherOutput(int outFd, int errFd, std::chrono::steady_clock::time_point deadline, std::string& out,
                  std::string& err);

// The absolute path of a program in PATH; empty when there is none.
std::string FindProgram(const std::string& name);

}  // namespace vocatrek::e2e
