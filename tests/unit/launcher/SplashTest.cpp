#include "launcher/splash/Splash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/splash/SplashArt.h"
#include "text/Cp437.h"
#include "platform/HeadlessMachine.h"
#include "platform/KeyCodes.h"
#include "tests/support/ScreenText.h"
#include "tui/Toolkit.h"

namespace vocatrek {
namespace {

using testing::ScreenDump;

constexpr std::string_view kDate = "12-22-2026";

// Text written at a 1-based position, as code page 437 bytes.
struct Run {
    int row;
    int col;
    std::string text;
    int attr;
};

// The splash background (blanks in yellow on blue) with the runs on it.
TextScreen Expected(const std::vector<Run>& runs) {
    TextScreen screen;
    for (int i = 0; i < TextScreen::kCells; ++i) {
        screen.bytes[2 * i] = ' ';
        screen.bytes[2 * i + 1] = 30;
    }
    for (const Run& run : runs)
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            screen.Char(run.row - 1, run.col - 1 + static_cast<int>(i)) =
                static_cast<std::uint8_t>(run.text[i]);
            screen.Attr(run.row - 1, run.col - 1 + static_cast<int>(i)) =
                static_cast<std::uint8_t>(run.attr);
        }
    return screen;
}

// Every differing cell as "row,col: char/attr, want char/attr", capped.
std::string Differences(const TextScreen& got, const TextScreen& want) {
    std::string out;
    int shown = 0;
    for (int r = 0; r < TextScreen::kRows; ++r)
        for (int c = 0; c < TextScreen::kCols; ++c)
            if (got.Char(r, c) != want.Char(r, c) || got.Attr(r, c) != want.Attr(r, c)) {
                if (++shown > 12) return out + "...\n";
                out += std::to_string(r + 1) + "," + std::to_string(c + 1) + ": " +
                       std::to_string(got.Char(r, c)) + "/" + std::to_string(got.Attr(r, c)) +
                       ", want " + std::to_string(want.Char(r, c)) + "/" +
                       std::to_string(want.Attr(r, c)) + "\n";
            }
    return out;
}

std::vector<Run> PictureRuns(std::span<const std::string_view> lines, int firstRow) {
    std::vector<Run> runs;
    for (std::size_t k = 0; k < lines.size(); ++k)
        runs.push_back({firstRow + static_cast<int>(k), 1, std::string(lines[k]), 30});
    return runs;
}

const std::vector<Run> kMakerTexts = {
    {20, 22, "T A R R O W M A I N E   S O F T W A R E", 31},
    {20, 1, std::string(21, ' '), 31},
    {21, 1, std::string(21, ' '), 31},
    {21, 22, std::string("───────────────────────────────────────"_cp), 31},
    {23, 1, std::string(35, ' '), 28},
    {23, 36, "Presents...", 28},
};

const std::vector<Run> kProductTexts = {
    {11, 1, std::string(10, ' '), 31},
    {11, 11, "List of CAD and Engineering JobShops and Placement Agencies!", 31},
    {15, 1, std::string(3, ' '), 16},
    {15, 4, std::string("──────────────────────────────────────────────────────────────────────────"_cp), 16},
};

const std::vector<Run> kDateTexts = {
    {18, 47, "DATE COMPILED:", 23},
    {18, 62, std::string(kDate), 19},
};

const std::vector<Run> kPromptTexts = {
    {25, 24, ">>>", 28},
    {25, 27, " ", 28},
    {25, 28, "Hit SPACE BAR to continue", 30},
    {25, 53, " ", 28},
    {25, 54, "<<<", 28},
};

std::vector<Run> Join(std::initializer_list<std::vector<Run>> parts) {
    std::vector<Run> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class SplashTest : public ::testing::Test {
protected:
    // Runs the splash up to its prompt, keeping the screen of every
    // rising step and the virtual time it was shown at.
    void Show() {
        ShowSplash(tk, kDate, [this] {
            steps.push_back(m.Screen());
            stepTimes.push_back(m.nowMs);
        });
    }

    HeadlessMachine m;
    Toolkit tk{m};
    std::vector<TextScreen> steps;
    std::vector<std::int64_t> stepTimes;
};

constexpr int kLogoSteps = 15;
constexpr int kNameSteps = 23;

TEST_F(SplashTest, ScreensBetweenThePausesAreExact) {
    m.recordFrames = true;
    m.Key(kKeySpace, 100000);
    RunSplash(tk, kDate, {});

    // Presented: the maker's name in the first pause, the 15 logo steps,
    // the second pause, the 23 name steps, the third and fourth pauses,
    // then the prompt while waiting for the space bar.
    ASSERT_EQ(m.frames.size(), 1u + kLogoSteps + 1 + kNameSteps + 2 + 1);
    const auto logo = PictureRuns(MakerLogo(), 5);
    const auto name = PictureRuns(ProductName(), 3);
    struct Case {
        std::size_t frame;
        TextScreen want;
    } cases[] = {
        {0, Expected(kMakerTexts)},
        {kLogoSteps + 1, Expected(Join({logo, kMakerTexts}))},
        {kLogoSteps + kNameSteps + 2, Expected(Join({name, kProductTexts}))},
        {kLogoSteps + kNameSteps + 3, Expected(Join({name, kProductTexts, kDateTexts}))},
        {m.frames.size() - 1, Expected(Join({name, kProductTexts, kDateTexts, kPromptTexts}))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Differences(m.frames[c.frame], c.want), "")
            << "frame " << c.frame << "\n" << ScreenDump(m.frames[c.frame]);
    EXPECT_EQ(m.Screen(), cases[4].want);
}

TEST_F(SplashTest, PicturesRiseOneRowAStepWithTheirLinesInOrder) {
    m.Key(kKeySpace, 100000);
    Show();
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(kLogoSteps + kNameSteps));

    struct Picture {
        std::span<const std::string_view> lines;
        int start;
        int firstStep;  // index into steps
        int stepCount;
    } pictures[] = {
        {MakerLogo(), 19, 0, kLogoSteps},
        {ProductName(), 25, kLogoSteps, kNameSteps},
    };
    for (const Picture& p : pictures) {
        const int lineCount = static_cast<int>(p.lines.size());
        const int width = static_cast<int>(p.lines[0].size());
        for (int j = 1; j <= p.stepCount; ++j) {
            const TextScreen& screen = steps[p.firstStep + j - 1];
            for (int k = 1; k <= std::min(j, lineCount); ++k) {
                const int row = p.start - (j - k);
                EXPECT_EQ(testing::RowText(screen, row, 1, width),
                          Cp437ToUtf8(p.lines[k - 1]))
                    << "step " << j << " line " << k << " row " << row;
                EXPECT_EQ(testing::AttrAt(screen, row, 1), 30);
            }
            // Nothing of the picture above its first line yet.
            for (int row = 1; row < p.start - (j - 1); ++row)
                EXPECT_EQ(testing::RowText(screen, row), std::string(80, ' '))
                    << "step " << j << " row " << row;
        }
    }
    // The logo never reaches the maker's name below it.
    for (int j = 0; j < kLogoSteps; ++j)
        for (int row : {20, 21, 22, 23})
            EXPECT_EQ(testing::RowText(steps[j], row), testing::RowText(Expected(kMakerTexts), row))
                << "step " << j + 1 << " row " << row;
}

TEST_F(SplashTest, PausesComeBetweenTheStagesAndRunTheirFullLength) {
    m.Key(kKeySpace, 100000);
    Show();
    ASSERT_EQ(stepTimes.size(), static_cast<std::size_t>(kLogoSteps + kNameSteps));
    // 1 s before the logo, 3 s after it, then 2 s and 2 s after the name.
    EXPECT_EQ(stepTimes.front(), 1000);
    EXPECT_EQ(stepTimes[kLogoSteps - 1], 1000);
    EXPECT_EQ(stepTimes[kLogoSteps], 4000);
    EXPECT_EQ(stepTimes.back(), 4000);
    EXPECT_EQ(m.nowMs, 8000);
}

TEST_F(SplashTest, AKeyEndsThePauseItFallsInAndStaysInTheBuffer) {
    struct Case {
        const char* what;
        std::int64_t keyAt;
        std::int64_t clockAtPrompt;
    } cases[] = {
        {"during the first pause", 500, 500},
        {"during the pause after the logo", 2500, 2500},
        {"during the last pause", 7000, 7000},
        {"before the splash starts", 0, 0},
    };
    for (const Case& c : cases) {
        HeadlessMachine machine;
        Toolkit toolkit{machine};
        machine.Key(kKeyEsc, c.keyAt);
        int stepCount = 0;
        ShowSplash(toolkit, kDate, [&] { ++stepCount; });
        // The key ends its pause and every pause after it, since it is
        // never taken; the animations still run all their steps.
        EXPECT_EQ(machine.nowMs, c.clockAtPrompt) << c.what;
        EXPECT_EQ(machine.PendingEvents(), 1u) << c.what;
        EXPECT_EQ(stepCount, kLogoSteps + kNameSteps) << c.what;
    }
}

TEST_F(SplashTest, EarlySpaceBarStartsTheProgramWithoutWaiting) {
    m.Key(kKeySpace);
    RunSplash(tk, kDate, {});
    EXPECT_EQ(m.nowMs, 0);
    EXPECT_EQ(m.blockingWaits, 0);
    EXPECT_EQ(m.PendingEvents(), 0u);
    EXPECT_EQ(testing::RowText(m.Screen(), 25, 28, 52), "Hit SPACE BAR to continue");
}

TEST_F(SplashTest, OnlyTheSpaceBarContinuesAndLaterKeysStayForTheProgram) {
    const KeyCode ignored[] = {kKeyReturn, kKeyEsc, kKeyF1, kKeyTab, KeyForCharacter('x'),
                               KeyForCharacter(1) /* Ctrl+A */, kKeyDown, 0x0F00 /* Shift+Tab */};
    for (KeyCode key : ignored) m.Key(key, 9000);
    m.Key(kKeySpace, 9000);
    m.Key(KeyForCharacter('q'), 9000);
    RunSplash(tk, kDate, {});
    ASSERT_EQ(m.PendingEvents(), 1u);
    EXPECT_EQ(m.ReadKey(), KeyForCharacter('q'));
}

TEST_F(SplashTest, WithoutTheSpaceBarItKeepsWaiting) {
    m.Type("\r\x1b" "abc", 9000);
    EXPECT_THROW(RunSplash(tk, kDate, {}), ScriptExhausted);
    EXPECT_EQ(m.PendingEvents(), 0u);
}

}  // namespace
}  // namespace vocatrek
