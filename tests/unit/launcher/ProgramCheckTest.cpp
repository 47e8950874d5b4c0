#include "launcher/start/ProgramCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::TempDirectory;

// Files in a fresh directory: "run" executable, "text" not, "dir" a
// directory.
struct Files {
    TempDirectory dir;
    std::string run = dir.path() + "/run", text = dir.path() + "/text", sub = dir.path() + "/dir",
                missing = dir.path() + "/missing";
    Files() {
        dir.Write("run", "#!/bin/sh\n");
        dir.Write("text", "#!/bin/sh\n");
        ::chmod(run.c_str(), 0755);
        ::chmod(text.c_str(), 0644);
        ::mkdir(sub.c_str(), 0755);
    }
};

TEST(ProgramCheckTest, RunnableErrorIsWhatAnExecWouldSay) {
    Files f;
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {f.run, 0},
        {f.text, EACCES},
        {f.sub, EACCES},
        {f.missing, ENOENT},
        {f.text + "/VOCATREK.OVL", ENOTDIR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunnableError(c.path), c.error) << c.path << ": " << std::strerror(RunnableError(c.path));
}

TEST(ProgramCheckTest, TheCandidateThatWouldBeRunDecides) {
    Files f;
    const struct {
        const char* what;
        std::vector<std::string> candidates;
        std::optional<StartFailure> want;
    } cases[] = {
        {"installed one runnable", {f.run, f.text}, std::nullopt},
        {"installed one missing, local one runnable", {f.missing, f.run}, std::nullopt},
        {"installed one missing, local one not executable", {f.missing, f.text},
         StartFailure{f.text, EACCES}},
        {"installed one not executable: no fallback", {f.text, f.run}, StartFailure{f.text, EACCES}},
        {"both missing: the installed one is named", {f.missing, f.missing + "2"},
         StartFailure{f.missing, ENOENT}},
    };
    for (const auto& c : cases) {
        const auto failure = CheckProgram(c.candidates);
        ASSERT_EQ(failure.has_value(), c.want.has_value()) << c.what;
        if (!failure) continue;
        EXPECT_EQ(failure->file, c.want->file) << c.what;
        EXPECT_EQ(failure->error, c.want->error) << c.what;
    }
}

}  // namespace
}  // namespace vocatrek
