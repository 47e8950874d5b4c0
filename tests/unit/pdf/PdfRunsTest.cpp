// What every PDF run shares: its typeface embedded, its title and
// creator in the document's information, whatever the run.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pdf/EnvelopeRun.h"
#include "pdf/Fonts.h"
#include "pdf/LabelRun.h"
#include "pdf/LetterRun.h"
#include "tests/support/pdf/PdfReadback.h"

namespace vocatrek {
namespace {

using testing::ReadPdfFonts;
using testing::ReadPdfInfo;
using testing::SinkInto;

const std::vector<MailingAddress> kShops = {
    {"ÉCOLE ╔═╗ αβγ", "Ñandú", "12 MAIN ST ±≤≥", "LOS ANGELES", "CA", "90001", "555"},
};

const LetterTemplate& Letter() {
    static const LetterTemplate letter =
        ParseLetterTemplate("{Name}\n\nDear {Attention}, ½ ÷ √ ∞ ░▒▓\n").letter;
    return letter;
}

struct RunCase {
    std::string title;
    std::function<PdfOutcome(const PdfSink&)> write;
};

std::vector<RunCase> Runs() {
    return {
        {"Vocatrek address labels 5160",
         [](const PdfSink& sink) {
             return WriteLabels({.sheet = *FindLabelSheet("5160"), .start = 1}, kShops, sink);
         }},
        {"Vocatrek envelopes C5",
         [](const PdfSink& sink) {
             return WriteEnvelopes({.envelope = *FindEnvelope("C5"), .returnAddress = {"Jane Doe"}},
                                   kShops, sink);
         }},
        {"Vocatrek cover letters",
         [](const PdfSink& sink) {
             return WriteLetters(
                 {.letter = Letter(),
                  .paper = kA4,
                  .date = std::chrono::year_month_day{std::chrono::year{2027}, std::chrono::May,
                                                      std::chrono::day{1}},
                  .position = ""},
                 kShops, sink);
         }},
    };
}

TEST(PdfRuns, EmbedASubsetOfDejaVuSansAndNameThemselves) {
    for (const RunCase& run : Runs()) {
        SCOPED_TRACE(run.title);
        std::string pdf;
        const PdfOutcome outcome = run.write(SinkInto(pdf));
        ASSERT_TRUE(outcome.Succeeded()) << outcome.message;
        EXPECT_TRUE(pdf.starts_with("%PDF-1.5"));

        const std::vector<testing::PdfFont> fonts = ReadPdfFonts(pdf);
        ASSERT_FALSE(fonts.empty());
        for (const testing::PdfFont& font : fonts) {
            EXPECT_TRUE(font.embedded) << font.name;
            EXPECT_TRUE(font.subset) << font.name;
            EXPECT_NE(font.name.find("+DejaVuSans"), std::string::npos) << font.name;
        }
        const testing::PdfInfo info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.title, run.title);
        EXPECT_EQ(info.creator, "Vocatrek");
        EXPECT_EQ(info.pages, 1);
    }
}

TEST(Fonts, TheTypefaceIsInstalledAndAStandInIsNotTakenForIt) {
    EXPECT_TRUE(FontFamilyInstalled(kFontFamily));
    EXPECT_TRUE(FontFamilyInstalled("dejavu sans"));
    EXPECT_FALSE(FontFamilyInstalled("Vocatrek No Such Typeface"));
}

}  // namespace
}  // namespace vocatrek
