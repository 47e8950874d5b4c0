// The pager: $PAGER split into words without a shell; the text handed to
// it whole; a pager that cannot be started told in one line, the text
// then written straight out; one that quits early no failure; nothing
// written, no pager; the signals as they were after it.

#include "cli/output/Pager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <sstream>

#include "tests/support/Files.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using Words = std::vector<std::string>;

TEST(PagerTest, PagerIsSplitIntoWordsAsWrittenWithQuotesAndNothingElseOfAShell) {
    struct Case {
        const char* pager;  // null: unset
        std::optional<Words> words;
    } cases[] = {
        {nullptr, Words{"less", "-FRX"}},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {"cat", std::nullopt},
        {"cat -n", Words{"cat", "-n"}},
        {"less", Words{"less"}},
        {"  most\t-s\n", Words{"most", "-s"}},
        {"'/opt/my pager/p' -x", Words{"/opt/my pager/p", "-x"}},
        {"less \"-P a prompt\" -R", Words{"less", "-P a prompt", "-R"}},
        {"a\"b c\"d 'e\"f'", Words{"ab cd", "e\"f"}},
        {"p 'never closed", Words{"p", "never closed"}},
        {"$HOME/p ~/q a|b \\x", Words{"$HOME/p", "~/q", "a|b", "\\x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(PagerWords(c.pager), c.words) << (c.pager ? c.pager : "(unset)");
}

// A stand-in pager that copies its input to a file and writes nothing.
Words CopyingPager(const std::string& file) { return {"dd", "of=" + file, "status=none"}; }

// A text larger than any pipe holds, in numbered lines.
std::string LongText() {
    std::string text;
    for (int line = 1; text.size() < (std::size_t{1} << 20); ++line) text += "line " + std::to_string(line) + "\n";
    return text;
}

struct SignalDisposition {
    int signal;
    void (*handler)(int);
};
std::vector<SignalDisposition> Dispositions() {
    std::vector<SignalDisposition> now;
    for (int signal : {SIGINT, SIGQUIT, SIGPIPE}) {
        struct sigaction action {};
        ::sigaction(signal, nullptr, &action);
        now.push_back({signal, action.sa_handler});
    }
    return now;
}
bool operator==(const SignalDisposition& a, const SignalDisposition& b) {
    return a.signal == b.signal && a.handler == b.handler;
}

TEST(PagerTest, TheTextReachesThePagerWholeAndItsEndIsWaitedFor) {
    testing::TempDirectory dir;
    const std::string copy = dir.path() + "/paged";
    const std::string text = LongText();
    const auto before = Dispositions();
    std::ostringstream err;
    PagerStreamBuf paged(CopyingPager(copy), STDOUT_FILENO, err, TerminalCharset::Utf8);
    std::ostream out(&paged);
    out << text << std::flush;
    EXPECT_TRUE(out);
    paged.Finish();
    EXPECT_EQ(testing::ReadFile(copy), text) << "read whole before Finish returned";
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(Dispositions(), before);
}

TEST(PagerTest, NothingWrittenStartsNoPager) {
    testing::TempDirectory dir;
    const std::string copy = dir.path() + "/paged";
    std::ostringstream err;
    {
        PagerStreamBuf paged(CopyingPager(copy), STDOUT_FILENO, err, TerminalCharset::Utf8);
        paged.Finish();
    }
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(err.str(), "");
}

TEST(PagerTest, APagerThatCannotBeStartedIsToldAndTheTextFollowsWithoutIt) {
    testing::TempDirectory dir;
    const std::string straight = dir.path() + "/terminal";
    const int terminal = ::open(straight.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(terminal, 0);
    const auto before = Dispositions();
    std::ostringstream err;
    PagerStreamBuf paged({"/nonexistent/pagér", "-x"}, terminal, err, TerminalCharset::Ascii);
    std::ostream out(&paged);
    out << "the log\n" << std::flush;
    EXPECT_TRUE(out);
    paged.Finish();
    ::close(terminal);
    EXPECT_EQ(testing::ReadFile(straight), "the log\n");
    EXPECT_EQ(err.str(),
              "vocatrek: cannot start the pager /nonexistent/pager: No such file or directory; the text follows "
              "without it\n");
    EXPECT_EQ(Dispositions(), before);
}

TEST(PagerTest, APagerThatQuitsBeforeTheEndIsNoFailure) {
    const auto before = Dispositions();
    std::ostringstream err;
    // true reads nothing and ends: a write past what the pipe holds finds
    // no reader, whatever the timing.
    PagerStreamBuf paged({"true"}, STDOUT_FILENO, err, TerminalCharset::Utf8);
    std::ostream out(&paged);
    out << LongText() << LongText() << std::flush;
    EXPECT_TRUE(out) << "the pager's end is the reader's choice";
    EXPECT_EQ(paged.error(), 0);
    paged.Finish();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(Dispositions(), before);
}

}  // namespace
}  // namespace vocatrek::cli
