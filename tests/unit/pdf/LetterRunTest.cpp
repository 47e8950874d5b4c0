#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf/LetterRun.h"
#include "tests/support/pdf/PdfReadback.h"

namespace vocatrek {
namespace {

using namespace std::chrono;
using testing::Inside;
using testing::LinesWithin;
using testing::PdfPage;
using testing::PdfWord;
using testing::ReadPdfInfo;
using testing::ReadPdfWords;
using testing::SinkInto;
using Lines = std::vector<std::string>;

constexpr year_month_day kDay{year{2027}, January, day{4}};

const std::vector<MailingAddress> kShops = {
    {"ACME CAD", "Engineering Mgr", "12 MAIN ST", "LOS ANGELES", "CA", "90001", "213-555-1212"},
    {"BETA DESIGN", "", "400 OAK AVE", "PORTLAND", "OR", "97201", "503-555-0100"},
};

constexpr std::string_view kLetter =
    "{Date}\n"
    "\n"
    "{Name}\n"
    "ATTN: {Attention}\n"
    "{Address}\n"
    "{City}, {State} {Zip}\n"
    "\n"
    "Dear Hiring Manager,\n"
    "\n"
    "I am writing to apply for the {Position} position with {Name}. I have ten years of experience "
    "in "
    "mechanical drafting, tooling design and checking, and I would welcome the chance to talk with "
    "you "
    "at {Phone} or in person.\n"
    "\n"
    "Sincerely,\n"
    "\n"
    "\n"
    "Jane Doe\n";

std::string Letters(std::string_view text, PageSize paper, const std::vector<MailingAddress>& shops,
                    PdfOutcome* outcome = nullptr) {
    const TemplateParse parse = ParseLetterTemplate(text);
    EXPECT_FALSE(parse.problem);
    std::string pdf;
    const PdfOutcome result = WriteLetters(
        {.letter = parse.letter, .paper = paper, .date = kDay, .position = "CAD Designer"}, shops,
        SinkInto(pdf));
    EXPECT_TRUE(result.Succeeded()) << result.message;
    if (outcome != nullptr) *outcome = result;
    return pdf;
}

Rectangle TextArea(PageSize paper) {
    return Rectangle{0, 0, paper.width, paper.height}.Inset(kLetterMargin);
}

Rectangle WholePage(PageSize paper) {
    return {0, 0, paper.width, paper.height};
}

TEST(WriteLetters, EachShopsFieldsFilledOnAPageOfItsOwn) {
    for (const PageSize paper : {kUsLetter, kA4}) {
        SCOPED_TRACE(std::to_string(paper.width));
        PdfOutcome outcome;
        const std::string pdf = Letters(kLetter, paper, kShops, &outcome);
        EXPECT_EQ(outcome.pages, 2);
        const testing::PdfInfo info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.pages, 2);
        for (const PageSize& size : info.pageSizes) {
            EXPECT_NEAR(size.width, paper.width, 0.5);
            EXPECT_NEAR(size.height, paper.height, 0.5);
        }
        const std::vector<PdfPage> pages = ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 2u);

        const Lines first = LinesWithin(pages[0], WholePage(paper));
        ASSERT_GE(first.size(), 7u);
        EXPECT_EQ(Lines(first.begin(), first.begin() + 6),
                  (Lines{"January 4, 2027", "ACME CAD", "ATTN: Engineering Mgr", "12 MAIN ST",
                         "LOS ANGELES, CA 90001", "Dear Hiring Manager,"}));
        // The empty attention takes its line with it.
        const Lines second = LinesWithin(pages[1], WholePage(paper));
        ASSERT_GE(second.size(), 5u);
        EXPECT_EQ(Lines(second.begin(), second.begin() + 5),
                  (Lines{"January 4, 2027", "BETA DESIGN", "400 OAK AVE", "PORTLAND, OR 97201",
                         "Dear Hiring Manager,"}));
        EXPECT_EQ(second.back(), "Jane Doe");

        for (std::size_t p = 0; p < pages.size(); ++p) {
            std::string all;
            for (const PdfWord& word : pages[p].words) {
                all += word.text + " ";
                EXPECT_TRUE(Inside(word.box, TextArea(paper))) << word.text;
            }
            EXPECT_EQ(all.find('{'), std::string::npos) << all;
            EXPECT_EQ(all.find('}'), std::string::npos) << all;
            EXPECT_NE(all.find("CAD Designer position with " + kShops[p].name + "."),
                      std::string::npos)
                << all;
            EXPECT_NE(all.find(kShops[p].phone), std::string::npos) << all;
        }
    }
}

// A template line longer than the text is wide is wrapped by words to
// the margins: the paragraph's lines are full, none is cut.
TEST(WriteLetters, LongLinesWrapByWordsWithinTheMargins) {
    const std::string longWord(150, 'W');
    std::string paragraph;
    for (int i = 1; i <= 80; ++i) paragraph += "word" + std::to_string(i) + " ";
    const std::string text = paragraph + "\n\n" + longWord + "\n";
    const std::vector<PdfPage> pages = ReadPdfWords(Letters(text, kUsLetter, {kShops[0]}));
    ASSERT_EQ(pages.size(), 1u);
    const Lines lines = LinesWithin(pages[0], WholePage(kUsLetter));
    std::string joined;
    for (const std::string& line : lines) joined += line + " ";
    EXPECT_NE(joined.find(paragraph), std::string::npos) << joined;
    EXPECT_GE(lines.size(), 5u);
    double widest = 0;
    for (const PdfWord& word : pages[0].words) {
        EXPECT_TRUE(Inside(word.box, TextArea(kUsLetter))) << word.text;
        widest = std::max(widest, word.box.Right());
    }
    EXPECT_GT(widest, kUsLetter.width - kLetterMargin - 40);
    // The word too long for a line broke between its letters.
    std::string ws;
    for (const PdfWord& word : pages[0].words)
        if (word.text.starts_with('W')) ws += word.text;
    EXPECT_EQ(ws, longWord);
}

// Paragraphs of many lengths over several pages: each paragraph's words
// ("p7w3" is the third word of the seventh) are all there in order, and
// where one breaks across a page at least two of its lines stand on
// either side; a shop's letter goes on to pages of its own and the next
// shop starts on a new page.
TEST(WriteLetters, AParagraphNeverLeavesALoneLineAcrossAPageBreak) {
    std::string text = "{Name}\n\n";
    constexpr int kParagraphs = 40;
    std::map<int, int> wordsOf;
    for (int p = 1; p <= kParagraphs; ++p) {
        const int words = 8 + (p * 37) % 70;
        wordsOf[p] = words;
        for (int w = 1; w <= words; ++w)
            text += "p" + std::to_string(p) + "w" + std::to_string(w) + " ";
        text += "\n\n";
    }
    PdfOutcome outcome;
    const std::vector<PdfPage> pages = ReadPdfWords(Letters(text, kUsLetter, kShops, &outcome));
    ASSERT_GE(pages.size(), 4u);
    ASSERT_EQ(pages.size() % 2, 0u);
    EXPECT_EQ(outcome.pages, static_cast<int>(pages.size()));
    const std::size_t perShop = pages.size() / 2;
    EXPECT_EQ(LinesWithin(pages[0], WholePage(kUsLetter)).front(), "ACME CAD");
    EXPECT_EQ(LinesWithin(pages[perShop], WholePage(kUsLetter)).front(), "BETA DESIGN");

    int splits = 0;
    for (std::size_t shop = 0; shop < 2; ++shop) {
        std::map<int, std::string> seen;               // paragraph: its words read back
        std::map<int, std::vector<int>> linesOnPages;  // paragraph: lines on each page it is on
        for (std::size_t p = shop * perShop; p < (shop + 1) * perShop; ++p) {
            std::map<int, int> linesHere;
            for (const std::string& line : LinesWithin(pages[p], WholePage(kUsLetter))) {
                if (!line.starts_with('p')) continue;
                const int paragraph = std::stoi(line.substr(1));
                ++linesHere[paragraph];
                seen[paragraph] += line + " ";
            }
            for (const auto& [paragraph, count] : linesHere)
                linesOnPages[paragraph].push_back(count);
            for (const PdfWord& word : pages[p].words)
                EXPECT_TRUE(Inside(word.box, TextArea(kUsLetter))) << word.text;
            // A continued page starts at the top margin: no blank line there.
            if (p != shop * perShop) {
                EXPECT_NEAR(pages[p].words.front().box.top, kLetterMargin, 1.0) << p;
            }
        }
        for (int paragraph = 1; paragraph <= kParagraphs; ++paragraph) {
            std::string expected;
            for (int w = 1; w <= wordsOf[paragraph]; ++w)
                expected += "p" + std::to_string(paragraph) + "w" + std::to_string(w) + " ";
            EXPECT_EQ(seen[paragraph], expected) << paragraph;
            const std::vector<int>& parts = linesOnPages[paragraph];
            if (parts.size() > 1) {
                ++splits;
                for (const int lines : parts) EXPECT_GE(lines, 2) << "paragraph " << paragraph;
            }
        }
    }
    EXPECT_GT(splits, 0) << "no paragraph was broken across pages: the test shows nothing";
}

TEST(WriteLetters, NoShopWritesNothing) {
    const TemplateParse parse = ParseLetterTemplate(kLetter);
    std::string pdf;
    const PdfOutcome outcome = WriteLetters(
        {.letter = parse.letter, .paper = kA4, .date = kDay, .position = ""}, {}, SinkInto(pdf));
    EXPECT_EQ(outcome.failure, PdfFailure::NothingToPrint);
    EXPECT_TRUE(pdf.empty());
}

}  // namespace
}  // namespace vocatrek
