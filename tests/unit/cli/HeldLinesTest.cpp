// The lines held back while a lock is held: told in the order they came,
// in the same words, however many; past the bound through a temporary
// file of no name; none held once told.

#include "cli/output/HeldLines.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/FaultyFileIo.h"

namespace vocatrek::cli {
namespace {

TEST(HeldLinesTest, LinesPastTheBoundGoThroughAFileOfNoNameAndComeBackInTheirOrder) {
    struct Case {
        int lines;
        int filesMade;  // OpenUnnamed calls
    };
    // A bound of 40 bytes: lines of 19 bytes, three kept first, then
    // through the file as soon as three more are gathered.
    const Case cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}, {37, 1}};
    for (const Case& c : cases) {
        PosixFileIo posix;
        testing::FaultyFileIo io(posix);
        HeldLines held(io, 40);
        std::string expected;
        for (int k = 0; k < c.lines; ++k) {
            const std::string line = "vocatrek: line " + std::to_string(100 + k);  // 18 bytes, 19 told
            held.Add(line);
            expected += line + "\n";
        }
        std::ostringstream told;
        held.TellOn(told);
        EXPECT_EQ(told.str(), expected) << c.lines << " lines";
        EXPECT_EQ(io.Count(testing::IoCall::OpenUnnamed), c.filesMade) << c.lines << " lines";
        std::ostringstream again;
        held.TellOn(again);
        EXPECT_EQ(again.str(), "") << c.lines << " lines";
    }
}

}  // namespace
}  // namespace vocatrek::cli
