// What the command line prints for a person, in the terminal's set: the
// screens' rules through a stream, a character cut between two writes
// kept whole, failures kept with their cause; a command's messages and
// text converted, the bytes of a format never.

#include "cli/output/CharsetOutput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <sstream>

#include "cli/CommandLine.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"
#include "text/Cp437.h"

namespace vocatrek::cli {
namespace {

// The text written in pieces cut at these byte offsets, then finished.
std::string Through(TerminalCharset set, std::string_view text, const std::vector<std::size_t>& cuts = {}) {
    std::ostringstream target;
    CharsetStream stream(target, set);
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        stream.stream().write(text.data() + at, static_cast<std::streamsize>(cut - at));
        at = cut;
    }
    stream.stream().write(text.data() + at, static_cast<std::streamsize>(text.size() - at));
    stream.Finish();
    return target.str();
}

TEST(CharsetOutputTest, EachSetGetsTheScreensFormOfTheText) {
    struct Case {
        std::string_view text;
        TerminalCharset set;
        std::string expected;
    } cases[] = {
        {"résumé, MÜLLER ─ 5€", TerminalCharset::Utf8, "résumé, MÜLLER ─ 5€"},
        {"résumé, MÜLLER ─ 5€", TerminalCharset::Latin1, "r\xE9sum\xE9, M\xDCLLER - 5?"},
        {"résumé, MÜLLER ─ 5€", TerminalCharset::Latin9, "r\xE9sum\xE9, M\xDCLLER - 5\xA4"},
        {"résumé, MÜLLER ─ 5€", TerminalCharset::Ascii, "resume, MULLER - 5?"},
        // Line ends and tabs of the lines printed stay; a byte that is no
        // UTF-8 is "?".
        {"IL\t2\tB\xC3\x9CRO\n\xFF!\n", TerminalCharset::Ascii, "IL\t2\tBURO\n?!\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Through(c.set, c.text), c.expected) << c.text;
}

TEST(CharsetOutputTest, ACharacterCutBetweenWritesIsConvertedWhole) {
    const std::string text = "é─€😀";  // two, three, three and four bytes
    for (TerminalCharset set : {TerminalCharset::Latin1, TerminalCharset::Ascii}) {
        const std::string whole = Through(set, text);
        for (std::size_t cut = 1; cut < text.size(); ++cut)
            EXPECT_EQ(Through(set, text, {cut}), whole) << "cut at " << cut;
        std::vector<std::size_t> everyByte;
        for (std::size_t cut = 1; cut < text.size(); ++cut) everyByte.push_back(cut);
        EXPECT_EQ(Through(set, text, everyByte), whole) << "a byte a write";
    }
    // Left unfinished at the end: one "?", as any byte that is no UTF-8.
    EXPECT_EQ(Through(TerminalCharset::Ascii, "ab\xE2\x94"), "ab?");
}

TEST(CharsetOutputTest, AUtf8TerminalGetsTheStreamItselfAndAFailureKeepsItsCause) {
    std::ostringstream target;
    CharsetStream same(target, TerminalCharset::Utf8);
    EXPECT_EQ(&same.stream(), &target);

    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    DescriptorStreamBuf device(full);
    std::ostream deviceStream(&device);
    CharsetStream converted(deviceStream, TerminalCharset::Ascii);
    converted.stream() << "résumé" << std::flush;
    EXPECT_FALSE(converted.stream());
    EXPECT_EQ(StreamWriteError(converted.stream()), ENOSPC);
    ::close(full);
}

TEST(CharsetOutputTest, TheSetIsAsciiWithTheFlagOrTheVariableElseTheLocales) {
    struct Case {
        std::map<std::string, std::string> env;
        bool flag;
        TerminalCharset expected;
    } cases[] = {
        {{{"LANG", "C.UTF-8"}}, false, TerminalCharset::Utf8},
        {{{"LANG", "C.UTF-8"}}, true, TerminalCharset::Ascii},
        {{{"LANG", "C.UTF-8"}, {"VOCATREK_ASCII", "1"}}, false, TerminalCharset::Ascii},
        {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, false, TerminalCharset::Ascii},
        {{}, false, TerminalCharset::Ascii},
    };
    for (const Case& c : cases) {
        const EnvironmentLookup lookup = [&c](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(PrintedCharset(lookup, c.flag), c.expected) << c.env.size() << " variables, flag " << c.flag;
    }
}

// A command on a data directory of one shop with an accent, in ASCII.
struct Ran {
    int status;
    std::string out, err;
};
Ran InAscii(const testing::TempDirectory& dir, std::vector<const char*> args) {
    args.insert(args.begin(), {"vocatrek", "--ascii"});
    args.insert(args.end(), {"-d", dir.path().c_str()});
    std::ostringstream out, err;
    Invocation inv = ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
    inv.charset = PrintedCharset([](const char*) { return nullptr; }, inv.ascii);
    PosixFileIo io;
    const int status = RunInvocation(inv, io, out, err);
    return {status, out.str(), err.str()};
}

TEST(CharsetOutputTest, ACommandsTextAndMessagesComeInTheSetTheBytesOfAFormatAsTheyAre) {
    testing::TempDirectory dir;
    dir.Write("IL.DAT", testing::RecordFile({testing::Shop(std::string("MÜLLER CAD"_cp))}));

    const Ran found = InAscii(dir, {"find", "muller"});
    EXPECT_EQ(found.status, kDone) << found.err;
    EXPECT_EQ(found.out.substr(0, found.out.find('\n')).substr(0, 15), "IL\t1\tMULLER CAD");
    const Ran missing = InAscii(dir, {"find", "Zürich"});
    EXPECT_EQ(missing.err, "vocatrek: no shop holds \"Zurich\"\n");

    const Ran csv = InAscii(dir, {"export"});
    EXPECT_EQ(csv.status, kDone) << csv.err;
    EXPECT_NE(csv.out.find("IL,M\xC3\x9CLLER CAD,"), std::string::npos) << csv.out;
    const Ran cards = InAscii(dir, {"export", "--format", "vcard"});
    EXPECT_NE(cards.out.find("FN:M\xC3\x9CLLER CAD\r\n"), std::string::npos) << cards.out;
}

}  // namespace
}  // namespace vocatrek::cli
