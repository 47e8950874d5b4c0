#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern char** environ;

namespace vocatrek {
namespace {

using namespace std::chrono_literals;

// Far beyond what these commands take: they end by themselves.
constexpr auto kLimit = 30s;

std::vector<std::string> Env() { return EnvironmentWith(environ, {}); }

TEST(EnvironmentWith, OverridesReplaceOrAddAndEverythingElseStays) {
    const char* environment[] = {"PATH=/usr/bin", "LC_ALL=de_DE.UTF-8", "LC_ALLX=1", "LANG=fr",
                                 nullptr};
    EXPECT_EQ(EnvironmentWith(environment, {"LC_ALL=C"}),
              (std::vector<std::string>{"PATH=/usr/bin", "LC_ALLX=1", "LANG=fr", "LC_ALL=C"}));
    EXPECT_EQ(EnvironmentWith(environment, {}),
              (std::vector<std::string>{"PATH=/usr/bin", "LC_ALL=de_DE.UTF-8", "LC_ALLX=1",
                                        "LANG=fr"}));
    const char* empty[] = {nullptr};
    EXPECT_EQ(EnvironmentWith(empty, {"LC_ALL=C"}), (std::vector<std::string>{"LC_ALL=C"}));
}

TEST(RunChild, InputReachesTheChildAndItsOutputComesBack) {
    // More than a pipe holds, so feeding and reading must go on together.
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "Sent Resum\u00e8 line " + std::to_string(i) + "\r\n";
    const ChildRun run = RunChild({"cat"}, Env(), input, kLimit);
    EXPECT_TRUE(run.Succeeded());
    EXPECT_EQ(run.output, input);
}

TEST(RunChild, ArgumentsAreNotInterpreted) {
    const ChildRun run = RunChild({"echo", "$(id)", "a;b", "*", "`x`"}, Env(), {}, kLimit);
    EXPECT_TRUE(run.Succeeded());
    EXPECT_EQ(run.output, "$(id) a;b * `x`\n");
}

TEST(RunChild, TheChildSeesExactlyTheEnvironmentGiven) {
    const ChildRun run = RunChild({"env"}, {"ONLY=this"}, {}, kLimit);
    EXPECT_TRUE(run.started);
    // env is looked up on this process's PATH, but runs with the given one.
    EXPECT_EQ(run.output, "ONLY=this\n");
}

TEST(RunChild, FailuresAreTold) {
    const ChildRun missing = RunChild({"no-such-program-anywhere"}, Env(), {}, kLimit);
    EXPECT_FALSE(missing.Succeeded());
    const ChildRun failing = RunChild({"false"}, Env(), {}, kLimit);
    EXPECT_TRUE(failing.started);
    EXPECT_FALSE(failing.timedOut);
    EXPECT_EQ(failing.exitStatus, 1);
    EXPECT_FALSE(failing.Succeeded());
    // Standard error is discarded, never mixed into the output.
    const ChildRun noisy = RunChild({"ls", "/no/such/dir"}, Env(), {}, kLimit);
    EXPECT_FALSE(noisy.Succeeded());
    EXPECT_EQ(noisy.output, "");
}

TEST(RunChild, AChildThatStopsReadingDoesNotEndTheProgram) {
    // head takes one line and exits: the rest of the input meets a closed
    // pipe, which must not raise SIGPIPE here.
    const std::string input(1 << 20, 'x');
    const ChildRun run = RunChild({"head", "-c", "3"}, Env(), input, kLimit);
    EXPECT_TRUE(run.Succeeded());
    EXPECT_EQ(run.output, "xxx");
}

}  // namespace
}  // namespace vocatrek
