#include "launcher/start/ProgramStart.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace vocatrek {
namespace {

TEST(ProgramStartTest, CandidatesAreTheLaunchersOwnDirectoryThenTheCurrentOne) {
    struct Case {
        std::string self;
        std::vector<std::string> want;
    } cases[] = {
        {"/usr/lib/vocatrek/vocatrek", {"/usr/lib/vocatrek/VOCATREK.OVL", "./VOCATREK.OVL"}},
        {"/home/a b/build/bin/vocatrek", {"/home/a b/build/bin/VOCATREK.OVL", "./VOCATREK.OVL"}},
        {"/vocatrek", {"/VOCATREK.OVL", "./VOCATREK.OVL"}},
        // The file was replaced while running: the directory still holds.
        {"/opt/vt/vocatrek (deleted)", {"/opt/vt/VOCATREK.OVL", "./VOCATREK.OVL"}},
        // The own path is unknown: only the current directory is left.
        {"", {"./VOCATREK.OVL"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramCandidates(c.self), c.want) << c.self;
}

TEST(ProgramStartTest, TheFlagsBecomeTheVariablesTheMainProgramReads) {
    struct Case {
        ProgramFlags flags;
        std::map<std::string, std::string> want;
    } cases[] = {
        {{}, {}},
        {{.ascii = true}, {{"VOCATREK_ASCII", "1"}}},
        {{.cursor = true}, {{"VOCATREK_CURSOR", "1"}}},
        {{.ascii = true, .cursor = true}, {{"VOCATREK_ASCII", "1"}, {"VOCATREK_CURSOR", "1"}}},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> got;
        for (const ProgramVariable& variable : ProgramVariables(c.flags)) got[variable.name] = variable.value;
        EXPECT_EQ(got, c.want) << c.flags.ascii << c.flags.cursor;
    }
}

TEST(ProgramStartTest, OnlyAMissingFileFallsThroughToTheNextCandidate) {
    const std::vector<std::string> candidates = {"/opt/vt/VOCATREK.OVL", "./VOCATREK.OVL"};
    struct Case {
        const char* what;
        std::map<std::string, int> errors;  // errno of each exec
        std::vector<std::string> tried;
        StartFailure want;
    } cases[] = {
        {"installed one missing, local one not executable",
         {{candidates[0], ENOENT}, {candidates[1], EACCES}},
         candidates,
         {candidates[1], EACCES}},
        {"installed one present but not executable: no fallback",
         {{candidates[0], EACCES}, {candidates[1], 0}},
         {candidates[0]},
         {candidates[0], EACCES}},
        {"installed one not a program: no fallback",
         {{candidates[0], ENOEXEC}, {candidates[1], 0}},
         {candidates[0]},
         {candidates[0], ENOEXEC}},
        {"both missing: the installed one is named",
         {{candidates[0], ENOENT}, {candidates[1], ENOENT}},
         candidates,
         {candidates[0], ENOENT}},
        {"own directory gone",
         {{candidates[0], ENOTDIR}, {candidates[1], ENOENT}},
         candidates,
         {candidates[0], ENOTDIR}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tried;
        const StartFailure failure = StartProgram(candidates, [&](const std::string& path) {
            tried.push_back(path);
            return c.errors.at(path);
        });
        EXPECT_EQ(tried, c.tried) << c.what;
        EXPECT_EQ(failure.file, c.want.file) << c.what;
        EXPECT_EQ(failure.error, c.want.error) << c.what;
    }
}

}  // namespace
}  // namespace vocatrek
