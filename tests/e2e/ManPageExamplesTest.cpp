// The man page's EXAMPLES run as written: every vocatrek command line of
// the section, taken from doc/vocatrek.1, run one after the other as a
// newcomer would type them, on a fresh home (a scratch HOME whose default
// data directory the first example fills with the demo), in one working
// directory; each must succeed. What the examples print or change stays
// in the scratch directory: no printer is named, so a printout goes to
// the spool file of the scratch data directory. The files a person
// brings (the CSV a spreadsheet saved, another program's list) are made
// by the test where the examples say they come from outside.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/PtyTerminal.h"
#include "tests/support/Files.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;

// The text of a roff line as the reader sees it: the escapes the page
// uses made characters, the font changes dropped; none when the line
// holds an escape this list lacks (a new one must be added here).
std::optional<std::string> Unescaped(std::string_view roff) {
    static const std::map<std::string, std::string> kEscapes = {
        {"\\-", "-"},  {"\\(dq", "\""}, {"\\('e", "é"}, {"\\(aq", "'"}, {"\\e", "\\"},
        {"\\fR", ""},  {"\\fP", ""},    {"\\fB", ""},   {"\\fI", ""},
    };
    std::string text;
    for (std::size_t at = 0; at < roff.size();) {
        if (roff[at] != '\\') {
            text.push_back(roff[at++]);
            continue;
        }
        const auto known = std::find_if(kEscapes.begin(), kEscapes.end(),
                                        [&](const auto& escape) { return roff.substr(at).starts_with(escape.first); });
        if (known == kEscapes.end()) return std::nullopt;
        text += known->second;
        at += known->first.size();
    }
    return text;
}

// The words a shell would make of a command line of the examples: blanks
// between words, a part in double quotes one word, ~/ at a word's start
// the home directory. (The examples use no other syntax.)
std::vector<std::string> Words(const std::string& line, const std::string& home) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        std::string word;
        if (line.compare(at, 2, "~/") == 0) {
            word = home + "/";
            at += 2;
        }
        while (at < line.size() && line[at] != ' ') {
            if (line[at] == '"') {
                const std::size_t close = line.find('"', at + 1);
                word += line.substr(at + 1, close - at - 1);
                at = close + 1;
            } else {
                word.push_back(line[at++]);
            }
        }
        words.push_back(word);
    }
    return words;
}

// The command lines of the EXAMPLES section that run vocatrek, in order.
std::vector<std::string> ExampleCommands() {
    std::istringstream page(testing::ReadFile(std::string(VOCATREK_SOURCE_DIR) + "/doc/vocatrek.1"));
    std::vector<std::string> commands;
    bool inExamples = false;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH ")) inExamples = line == ".SH EXAMPLES";
        if (!inExamples || !line.starts_with(".B vocatrek")) continue;
        const std::optional<std::string> text = Unescaped(line.substr(3));
        EXPECT_TRUE(text.has_value()) << "an escape the test does not know: " << line;
        if (text) commands.push_back(*text);
    }
    return commands;
}

TEST(ManPageExamples, EveryCommandLineOfTheExamplesRunsAsWrittenOnAFreshHome) {
    const std::vector<std::string> commands = ExampleCommands();
    ASSERT_GE(commands.size(), 10u) << "the EXAMPLES section as the test reads it";
    ASSERT_EQ(commands.front(), "vocatrek demo") << "the examples begin on a fresh home with the demo's shops";

    const testing::TempDirectory scratch;
    const std::string home = scratch.path() + "/home", work = scratch.path() + "/work";
    fs::create_directories(home);
    fs::create_directories(work);
    auto launchOf = [&](const std::vector<std::string>& args) {
        Launch launch;
        launch.program = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
        launch.args = args;
        launch.env = {{"HOME", home}, {"LANG", "C.UTF-8"}, {"PATH", "/usr/bin:/bin"}, {"TZ", "UTC"}};
        launch.directory = work;
        return launch;
    };
    // From outside, made when an example first names them: the list after
    // its round through a spreadsheet (the shops as they are, and one the
    // person added there), and another program's list.
    std::map<std::string, std::function<std::string()>> brought = {
        {"shops.csv",
         [&] {
             return RunWithoutTerminal(launchOf({"export"})).out + "IL,NEWCOMB DRAFTING,2 B ST,PEORIA,IL,61602\r\n";
         }},
        {"list.csv",
         [] {
             return std::string("Name;City;Phone;Rating;Last call\r\n"
                                "LONGHORN CAD;DALLAS;(214) 555-0100;5;yesterday\r\n");
         }},
    };

    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const std::vector<std::string> words = Words(command, home);
        for (const std::string& word : words)
            if (brought.contains(word) && !fs::exists(work + "/" + word))
                testing::WriteFile(work + "/" + word, brought.at(word)());
        const PlainRun ran = RunWithoutTerminal(launchOf({words.begin() + 1, words.end()}));
        EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0)
            << "status " << ran.status << "\nout: " << ran.out << "\nerr: " << ran.err;
    }
    // The printout of the last example went to the scratch data directory.
    EXPECT_TRUE(fs::exists(home + "/.local/share/vocatrek/LPT1.PRN"));
}

}  // namespace
}  // namespace vocatrek::e2e
