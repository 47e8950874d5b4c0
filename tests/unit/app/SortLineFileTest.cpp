#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/widgets/Sorting.h"
#include "store/changes/SortLineFile.h"
#include "platform/KeyCodes.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/ScreenText.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::FaultyFileIo;
using testing::IoCall;

constexpr const char* kFile = "LINES.TXT";

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

class SortLineFileTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    testing::HeadlessToolkit headless;
    PosixFileIo posix;
    FaultyFileIo io{posix};

    void Sort(std::int16_t keyStart, std::int16_t keyLength) {
        SortLineFileOnScreen(headless.tk, io, kFile, keyStart, keyLength);
    }
    // Runs the sort with no key scripted; the status line as it waits.
    std::string MessageShown(std::int16_t keyStart, std::int16_t keyLength) {
        if (!headless.RunsOutOfInput([&] { Sort(keyStart, keyLength); })) return "(no message)";
        return testing::RowText(headless.machine.Screen(), 25);
    }
};

TEST_F(SortLineFileTest, LinesComeOutInKeyOrder) {
    dir.Write(kFile, Join({"K-line", "J-line", "L-line"}));
    Sort(1, 6);
    EXPECT_EQ(dir.Read(kFile), Join({"J-line", "K-line", "L-line"}));
}

TEST_F(SortLineFileTest, KeysCompareByteByByteAsUnsignedValues) {
    // Capitals before small letters, digits before letters, a name before
    // a longer one beginning with it (space 0x20 is lowest), high code page
    // bytes after all of these.
    const std::vector<std::string> sorted = {
        "1ST  ",
        "ACME ",
        "ACMEX",
        "Acme ",
        "acme ",
        "\x80"
        "CME ",
        "\xE9"
        "CME ",
    };
    std::vector<std::string> shuffled = {sorted[5], sorted[3], sorted[0], sorted[6],
                                         sorted[2], sorted[4], sorted[1]};
    dir.Write(kFile, Join(shuffled));
    Sort(1, 5);
    EXPECT_EQ(dir.Read(kFile), Join(sorted));
}

TEST_F(SortLineFileTest, OnlyTheKeyColumnsDecideAndTheRestTravelsWithThem) {
    // Key in columns 3-4; the other columns would sort the other way.
    dir.Write(kFile, Join({"a|30|z", "b|10|y", "c|20|x"}));
    Sort(3, 2);
    EXPECT_EQ(dir.Read(kFile), Join({"b|10|y", "c|20|x", "a|30|z"}));
}

TEST_F(SortLineFileTest, EqualKeysAreNeverExchanged) {
    dir.Write(kFile, Join({"SAME-2", "SAME-1", "SAME-3", "SAME-0"}));
    Sort(1, 4);
    EXPECT_EQ(dir.Read(kFile), Join({"SAME-2", "SAME-1", "SAME-3", "SAME-0"}));
    EXPECT_EQ(io.Count(IoCall::WriteAt), 0);
}

TEST_F(SortLineFileTest, NoLineIsMovedByACallOfItsOwn) {
    // A file of many lines, in reverse order: every gap exchanges.
    std::vector<std::string> lines;
    for (int i = 2000; i > 0; --i) lines.push_back("LINE" + std::to_string(100000 + i) + std::string(176, ' '));
    dir.Write(kFile, Join(lines));
    Sort(1, 186);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(dir.Read(kFile), Join(lines));
    // One read for the length of the first line; the sort itself works in
    // the mapped file.
    EXPECT_EQ(io.Count(IoCall::ReadAt), 1);
    EXPECT_EQ(io.Count(IoCall::WriteAt), 0);
    EXPECT_EQ(io.Count(IoCall::Map), 1);
    EXPECT_EQ(io.Count(IoCall::Unmap), 1);
}

TEST_F(SortLineFileTest, AOneLineFileIsNotSortedAtAll) {
    dir.Write(kFile, Join({"ONLY"}));
    Sort(1, 4);
    EXPECT_LE(io.Count(IoCall::ReadAt), 2);  // the first line, for its length, up to the end
    EXPECT_EQ(io.Count(IoCall::WriteAt), 0);
    EXPECT_EQ(dir.Read(kFile), Join({"ONLY"}));
}

TEST_F(SortLineFileTest, RandomFilesComeOutAsAFullSortWould) {
    std::mt19937 random(7);
    for (int count : {2, 3, 50, 257, 1000}) {
        SCOPED_TRACE(count);
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            std::string line(186, ' ');
            // Few distinct leading bytes, so long common prefixes occur.
            for (int c = 0; c < 8; ++c)
                line[static_cast<std::size_t>(c)] = static_cast<char>('A' + random() % 3);
            line[185] = static_cast<char>(random() % 256);
            lines.push_back(line);
        }
        dir.Write(kFile, Join(lines));
        Sort(1, 186);
        std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                });
        });
        EXPECT_EQ(dir.Read(kFile), Join(lines));
    }
}

TEST_F(SortLineFileTest, BytesAfterTheLastWholeLineStayWhereTheyAre) {
    dir.Write(kFile, Join({"CC", "BB", "AA"}) + "Z\r");
    Sort(1, 2);
    EXPECT_EQ(dir.Read(kFile), Join({"AA", "BB", "CC"}) + "Z\r");
}

TEST_F(SortLineFileTest, AWholeRecordKeyFitsA188ByteLine) {
    dir.Write(kFile, Join({std::string(186, 'B'), std::string(186, 'A')}));
    Sort(1, 186);
    EXPECT_EQ(dir.Read(kFile), Join({std::string(186, 'A'), std::string(186, 'B')}));
}

TEST_F(SortLineFileTest, AMissingOrEmptyFileShowsFileNotFound) {
    EXPECT_NE(MessageShown(1, 186).find("File not found!"), std::string::npos);
    EXPECT_FALSE(dir.Exists(kFile)) << "the check must not create the file";

    dir.Write(kFile, "");
    EXPECT_NE(MessageShown(1, 186).find("File not found!"), std::string::npos);
    EXPECT_EQ(dir.Read(kFile), "");
}

TEST_F(SortLineFileTest, AKeyBeyondTheLineShowsBadRecordLength) {
    struct Case {
        std::string content;
        std::int16_t keyStart, keyLength;
    };
    const Case cases[] = {
        {Join({std::string(184, 'B'), std::string(184, 'A')}), 1, 186},  // 186-byte lines
        {Join({"BBB", "AAA"}), 4, 3},
        {Join({"BBB", "AAA"}), 0, 3},
        {std::string(40000, 'x'), 1, 186},  // no line end: not a record file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keyStart) + "," + std::to_string(c.keyLength));
        dir.Write(kFile, c.content);
        EXPECT_NE(MessageShown(c.keyStart, c.keyLength).find("Bad record length!"),
                  std::string::npos);
        EXPECT_EQ(dir.Read(kFile), c.content);
    }
}

TEST_F(SortLineFileTest, TheMessageEndsWithAKeyAndTheFileIsLeftAlone) {
    headless.machine.Type(" ");
    Sort(1, 186);
    EXPECT_EQ(headless.machine.PendingEvents(), 0u);
    EXPECT_FALSE(dir.Exists(kFile));
}

TEST_F(SortLineFileTest, EveryFileOpenedIsClosed) {
    dir.Write(kFile, Join({"B", "A"}));
    Sort(1, 1);
    EXPECT_EQ(io.Count(IoCall::Open), 3);  // size check, first line, the sort
    EXPECT_EQ(io.Count(IoCall::Close), io.Count(IoCall::Open));
}

}  // namespace
}  // namespace vocatrek
