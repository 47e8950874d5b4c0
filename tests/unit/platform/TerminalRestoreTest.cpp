#include "platform/terminal/TerminalRestore.h"

#include <gtest/gtest.h>

#include <string>

namespace vocatrek {
namespace {

TEST(RestoreSequence, UndoesInReverseOrderOfSetting) {
    RestoreSequence r;
    EXPECT_EQ(r.Bytes(), "");
    EXPECT_TRUE(r.Push("<screen>"));
    EXPECT_TRUE(r.Push("<wrap>"));
    EXPECT_TRUE(r.Push("<mouse>"));
    EXPECT_EQ(r.Bytes(), "<mouse><wrap><screen>");
    r.Clear();
    EXPECT_EQ(r.Bytes(), "");
}

TEST(RestoreSequence, FullListKeepsWhatItHas) {
    RestoreSequence r;
    const std::string big(RestoreSequence::kCapacity - 2, 'x');
    EXPECT_TRUE(r.Push(big));
    EXPECT_FALSE(r.Push("abc"));
    EXPECT_EQ(r.Bytes(), big);
    EXPECT_TRUE(r.Push("ab"));
    EXPECT_EQ(r.Bytes(), "ab" + big);
}

}  // namespace
}  // namespace vocatrek
