#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pdf/LabelRun.h"
#include "tests/support/pdf/PdfReadback.h"

namespace vocatrek {
namespace {

using testing::Inside;
using testing::LinesWithin;
using testing::PdfPage;
using testing::PdfWord;
using testing::ReadPdfWords;
using testing::SinkInto;

// Shops whose every word says which shop it is ("SHOP7 ..."), half of
// them with an attention line.
std::vector<MailingAddress> Shops(int count) {
    std::vector<MailingAddress> shops;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        shops.push_back({.name = "SHOP" + n + " CAD",
                         .attention = i % 2 == 0 ? "Mgr" + n : "",
                         .address = n + " MAIN ST",
                         .city = "CITY" + n,
                         .state = "CA",
                         .zip = "9000" + n,
                         .phone = ""});
    }
    return shops;
}

std::string Labels(const LabelRun& run, const std::vector<MailingAddress>& shops,
                   PdfOutcome* outcome = nullptr) {
    std::string pdf;
    const PdfOutcome result = WriteLabels(run, shops, SinkInto(pdf));
    EXPECT_TRUE(result.Succeeded()) << result.message;
    if (outcome != nullptr) *outcome = result;
    return pdf;
}

// Each word on a page lies wholly inside one label's text margin, and
// the words of a label read back as the address block of the shop that
// belongs there.
void ExpectEachShopInItsLabel(const LabelSheet& sheet, const std::vector<PdfPage>& pages,
                              const std::vector<MailingAddress>& shops, int start) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const PdfWord& word : pages[p].words) {
            bool inOne = false;
            for (int position = 1; position <= LabelsPerSheet(sheet); ++position)
                inOne =
                    inOne ||
                    Inside(word.box, LabelRectangle(sheet, position).Inset(sheet.textMargin), 0.5);
            EXPECT_TRUE(inOne) << "page " << p + 1 << ": " << word.text << " at " << word.box.left
                               << "," << word.box.top;
        }
    }
    std::size_t shop = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (int position = p == 0 ? start : 1; position <= LabelsPerSheet(sheet); ++position) {
            const std::vector<std::string> lines =
                LinesWithin(pages[p], LabelRectangle(sheet, position));
            if (shop < shops.size())
                EXPECT_EQ(lines, AddressBlock(shops[shop]))
                    << "page " << p + 1 << " label " << position;
            else
                EXPECT_TRUE(lines.empty()) << "page " << p + 1 << " label " << position;
            ++shop;
        }
    }
    EXPECT_GE(shop, shops.size());
}

TEST(WriteLabels, EverySheetPutsEachShopInsideItsLabel) {
    for (const LabelSheet& sheet : LabelSheets()) {
        SCOPED_TRACE(std::string(sheet.name));
        // A sheet and a half: the second sheet used in part.
        const int count = LabelsPerSheet(sheet) + LabelsPerSheet(sheet) / 2;
        const std::vector<MailingAddress> shops = Shops(count);
        PdfOutcome outcome;
        const std::vector<PdfPage> pages =
            ReadPdfWords(Labels({.sheet = sheet, .start = 1}, shops, &outcome));
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(outcome.pages, 2);
        EXPECT_EQ(outcome.labels, count);
        EXPECT_EQ(outcome.belowMinimum, 0);
        for (const PdfPage& page : pages) {
            EXPECT_NEAR(page.size.width, sheet.paper.width, 0.5);
            EXPECT_NEAR(page.size.height, sheet.paper.height, 0.5);
        }
        ExpectEachShopInItsLabel(sheet, pages, shops, 1);
    }
}

TEST(WriteLabels, TheStartLabelTakesTheFirstShopAndTheNextSheetStartsAtOne) {
    const LabelSheet sheet = *FindLabelSheet("5160");
    struct Case {
        int start;
        int shops;
        int sheets;
    };
    const Case cases[] = {{1, 30, 1}, {2, 29, 1},  {2, 30, 2}, {30, 1, 1},
                          {30, 2, 2}, {17, 40, 2}, {5, 60, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + ", " + std::to_string(c.shops) +
                     " shops");
        const std::vector<MailingAddress> shops = Shops(c.shops);
        PdfOutcome outcome;
        const std::vector<PdfPage> pages =
            ReadPdfWords(Labels({.sheet = sheet, .start = c.start}, shops, &outcome));
        ASSERT_EQ(static_cast<int>(pages.size()), c.sheets);
        EXPECT_EQ(outcome.pages, c.sheets);
        ExpectEachShopInItsLabel(sheet, pages, shops, c.start);
        // The labels before the start are left for the next run.
        for (int position = 1; position < c.start; ++position)
            EXPECT_TRUE(LinesWithin(pages[0], LabelRectangle(sheet, position)).empty()) << position;
    }
}

TEST(WriteLabels, TheBlockReadsInPostalOrderFromTheTopDown) {
    const LabelSheet sheet = *FindLabelSheet("5163");
    const std::vector<MailingAddress> shops = {
        {"ACME CAD", "Engineering Mgr", "12 MAIN ST", "LOS ANGELES", "CA", "90001", "555-1212"}};
    const std::vector<PdfPage> pages = ReadPdfWords(Labels({.sheet = sheet, .start = 1}, shops));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(LinesWithin(pages[0], LabelRectangle(sheet, 1)),
              (std::vector<std::string>{"ACME CAD", "ATTN: Engineering Mgr", "12 MAIN ST",
                                        "LOS ANGELES, CA 90001"}));
    // Left aligned at the text margin; the phone is not on a label.
    for (const PdfWord& word : pages[0].words) EXPECT_NE(word.text, "555-1212");
    EXPECT_NEAR(pages[0].words.front().box.left, LabelRectangle(sheet, 1).left + sheet.textMargin,
                0.5);
}

// A name too long for the label makes the whole block smaller, never
// cut off and never running into the next label; the other labels keep
// their size.
TEST(WriteLabels, ALongNameIsShrunkAndStaysWhole) {
    for (const std::string_view name : {"5160", "5161", "L7160"}) {
        const LabelSheet sheet = *FindLabelSheet(name);
        SCOPED_TRACE(std::string(name));
        std::vector<MailingAddress> shops = Shops(3);
        shops[1].name =
            "INTERNATIONAL AEROSPACE ENGINEERING DESIGN AND DRAFTING CONSULTANTS OF NORTH AMERICA";
        shops[1].attention = "Engineering Placement Manager and Recruiting Coordinator";
        PdfOutcome outcome;
        const std::vector<PdfPage> pages =
            ReadPdfWords(Labels({.sheet = sheet, .start = 1}, shops, &outcome));
        ASSERT_EQ(pages.size(), 1u);
        ExpectEachShopInItsLabel(sheet, pages, shops, 1);
        EXPECT_EQ(outcome.belowMinimum, 1);

        // Every word of the long label inside its text margin, smaller
        // than the neighbours' words.
        const Rectangle text = LabelRectangle(sheet, 2).Inset(sheet.textMargin);
        double longHeight = 0;
        double shortHeight = 0;
        for (const PdfWord& word : pages[0].words) {
            if (Inside(word.box, LabelRectangle(sheet, 2))) {
                EXPECT_TRUE(Inside(word.box, text, 0.5)) << word.text;
                longHeight = word.box.height;
            } else {
                shortHeight = word.box.height;
            }
        }
        EXPECT_GT(longHeight, 0);
        EXPECT_LT(longHeight, shortHeight);
    }
}

TEST(WriteLabels, TheCharactersOfTheCodePageArePrintedAndStrayBytesShown) {
    const LabelSheet sheet = *FindLabelSheet("5161");
    const std::vector<MailingAddress> shops = {
        {"ÉCOLE ╔═╗ αβγ", "Ñandú ±≤≥ ÷√∞", "1 RUE ÇÜ ½¼", "MONTRÉAL", "QC", "H2X", ""},
        // Bytes that are not UTF-8 print as U+FFFD; the rest is whole.
        {"R\xE9SUM\xE9 CAD", "", "1 MAIN ST", "CITY", "CA", "90001", ""}};
    const std::vector<PdfPage> pages = ReadPdfWords(Labels({.sheet = sheet, .start = 1}, shops));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(LinesWithin(pages[0], LabelRectangle(sheet, 1)), AddressBlock(shops[0]));
    EXPECT_EQ(LinesWithin(pages[0], LabelRectangle(sheet, 2)),
              (std::vector<std::string>{"R\uFFFDSUM\uFFFD CAD", "1 MAIN ST", "CITY, CA 90001"}));
}

TEST(WriteLabels, RefusalsWriteNothing) {
    const LabelSheet sheet = *FindLabelSheet("5162");
    struct Case {
        int start;
        int shops;
        PdfFailure failure;
        std::string message;
    };
    const Case cases[] = {
        {1, 0, PdfFailure::NothingToPrint, "there is no shop to print"},
        {0, 3, PdfFailure::BadStart, "the start label must be 1 to 14 on a 5162 sheet"},
        {15, 3, PdfFailure::BadStart, "the start label must be 1 to 14 on a 5162 sheet"},
        {-1, 3, PdfFailure::BadStart, "the start label must be 1 to 14 on a 5162 sheet"},
    };
    for (const Case& c : cases) {
        std::string pdf;
        const PdfOutcome outcome =
            WriteLabels({.sheet = sheet, .start = c.start}, Shops(c.shops), SinkInto(pdf));
        EXPECT_EQ(outcome.failure, c.failure) << c.start;
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_TRUE(pdf.empty());
        EXPECT_EQ(outcome.pages, 0);
    }
}

// The sink's refusal and its exceptions come back, never an abort.
TEST(WriteLabels, ASinkThatFailsEndsTheRun) {
    const LabelSheet sheet = *FindLabelSheet("5160");
    for (const std::size_t refuseAfter : {std::size_t{0}, std::size_t{100}, std::size_t{2000}}) {
        std::size_t written = 0;
        int refusals = 0;
        const PdfOutcome outcome =
            WriteLabels({.sheet = sheet, .start = 1}, Shops(70), [&](std::string_view bytes) {
                if (written >= refuseAfter) {
                    ++refusals;
                    return false;
                }
                written += bytes.size();
                return true;
            });
        EXPECT_EQ(outcome.failure, PdfFailure::SinkRefused) << refuseAfter;
        EXPECT_EQ(outcome.message, "the PDF could not be written out");
        // Once refused, the sink is not asked again.
        EXPECT_EQ(refusals, 1) << refuseAfter;
    }
    EXPECT_THROW(
        WriteLabels({.sheet = sheet, .start = 1}, Shops(3),
                    [](std::string_view) -> bool { throw std::runtime_error("disk gone"); }),
        std::runtime_error);
}

}  // namespace
}  // namespace vocatrek
