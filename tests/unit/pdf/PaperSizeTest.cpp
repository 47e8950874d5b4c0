#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "pdf/PaperSize.h"
#include "tests/support/EnvironmentVars.h"

namespace vocatrek {
namespace {

using testing::ScopedVariable;

TEST(PaperNamed, KnownNamesInAnyCase) {
    struct Case {
        std::string_view name;
        std::string expected;
        PageSize size;
    };
    const Case cases[] = {
        {"letter", "letter", {612, 792}},
        {"Letter", "letter", {612, 792}},
        {"A4", "a4", {595.276, 841.89}},
        {"legal", "legal", {612, 1008}},
    };
    for (const Case& c : cases) {
        const std::optional<Paper> paper = PaperNamed(c.name);
        ASSERT_TRUE(paper) << c.name;
        EXPECT_EQ(paper->name, c.expected);
        EXPECT_NEAR(paper->size.width, c.size.width, 0.01) << c.name;
        EXPECT_NEAR(paper->size.height, c.size.height, 0.01) << c.name;
    }
    EXPECT_FALSE(PaperNamed("A4 "));
    EXPECT_FALSE(PaperNamed("napkin"));
    EXPECT_FALSE(PaperNamed(""));
}

// The system's choice in libpaper's order: PAPERSIZE, the file PAPERCONF
// names, and the built-in default for a name it does not know or a file
// it cannot read.
TEST(SystemPaper, TheVariableThenTheFileThenTheDefault) {
    const std::string file =
        ::testing::TempDir() + "vocatrek-papersize-" + std::to_string(::getpid());
    std::ofstream(file) << "a4\n";
    const std::string missing = file + "-missing";
    const std::string defaultName = [] {
        const ScopedVariable size("PAPERSIZE", nullptr);
        const ScopedVariable conf("PAPERCONF", "/nonexistent/papersize");
        return SystemPaper().name;
    }();
    EXPECT_TRUE(PaperNamed(defaultName)) << defaultName;

    struct Case {
        const char* papersize;
        const char* paperconf;
        std::string expected;
    };
    const Case cases[] = {
        {"a4", nullptr, "a4"},
        {"letter", file.c_str(), "letter"},
        {nullptr, file.c_str(), "a4"},
        {"bogus", file.c_str(), defaultName},
        {nullptr, missing.c_str(), defaultName},
    };
    for (const Case& c : cases) {
        const ScopedVariable size("PAPERSIZE", c.papersize);
        const ScopedVariable conf("PAPERCONF", c.paperconf);
        EXPECT_EQ(SystemPaper().name, c.expected)
            << (c.papersize ? c.papersize : "-") << " " << (c.paperconf ? c.paperconf : "-");
    }
    std::remove(file.c_str());
}

}  // namespace
}  // namespace vocatrek
