#include <gtest/gtest.h>

#include <string>

#include "pdf/EnvelopeRun.h"
#include "tests/support/pdf/PdfReadback.h"

namespace vocatrek {
namespace {

using testing::Inside;
using testing::LinesWithin;
using testing::PdfPage;
using testing::PdfWord;
using testing::ReadPdfInfo;
using testing::ReadPdfWords;
using testing::SinkInto;
using Lines = std::vector<std::string>;

const std::vector<MailingAddress> kShops = {
    {"ACME CAD", "Engineering Mgr", "12 MAIN ST", "LOS ANGELES", "CA", "90001", ""},
    {"BETA DESIGN", "", "400 OAK AVE", "PORTLAND", "OR", "97201", ""},
    {"GAMMA DRAFTING", "Mr Smith", "9 ELM RD", "AUSTIN", "TX", "73301", ""},
};
const Lines kSender = {"Jane Doe", "12 Oak St", "Springfield, IL 62701"};

TEST(WriteEnvelopes, OnePageAShopOfTheEnvelopesSizeWithBothBlocksInTheirPlaces) {
    for (const Envelope& envelope : Envelopes()) {
        SCOPED_TRACE(std::string(envelope.name));
        std::string pdf;
        const PdfOutcome outcome =
            WriteEnvelopes({.envelope = envelope, .returnAddress = kSender}, kShops, SinkInto(pdf));
        ASSERT_TRUE(outcome.Succeeded()) << outcome.message;
        EXPECT_EQ(outcome.pages, 3);
        EXPECT_EQ(outcome.belowMinimum, 0);

        const testing::PdfInfo info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.pages, 3);
        ASSERT_EQ(info.pageSizes.size(), 3u);
        for (const PageSize& size : info.pageSizes) {
            EXPECT_NEAR(size.width, envelope.size.width, 0.5);
            EXPECT_NEAR(size.height, envelope.size.height, 0.5);
        }

        const std::vector<PdfPage> pages = ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 3u);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(LinesWithin(pages[i], envelope.returnAddress), kSender) << i;
            EXPECT_EQ(LinesWithin(pages[i], envelope.deliveryAddress), AddressBlock(kShops[i]))
                << i;
            // Nothing anywhere else, and every word wholly in its box.
            for (const PdfWord& word : pages[i].words)
                EXPECT_TRUE(Inside(word.box, envelope.returnAddress) ||
                            Inside(word.box, envelope.deliveryAddress))
                    << word.text;
        }
        // The delivery block begins at the top left of its box: the
        // middle of the envelope.
        const Rectangle to = envelope.deliveryAddress;
        const std::vector<PdfWord>& words = pages[0].words;
        const auto first = std::find_if(words.begin(), words.end(),
                                        [](const PdfWord& w) { return w.text == "ACME"; });
        ASSERT_NE(first, words.end());
        EXPECT_NEAR(first->box.left, to.left, 0.5);
        EXPECT_NEAR(first->box.top, to.top, 1.0);
    }
}

TEST(WriteEnvelopes, LongLinesAreShrunkIntoTheirBoxesAndNoReturnAddressLeavesItEmpty) {
    const Envelope envelope = *FindEnvelope("DL");
    std::vector<MailingAddress> shops = {kShops[0]};
    shops[0].name = "INTERNATIONAL AEROSPACE ENGINEERING DESIGN AND DRAFTING CONSULTANTS";
    const Lines sender = {"Jane Q. Doe-Applicant, Certified Mechanical Drafter", "12 Oak St"};
    for (const Lines& back : {sender, Lines{}}) {
        std::string pdf;
        const PdfOutcome outcome =
            WriteEnvelopes({.envelope = envelope, .returnAddress = back}, shops, SinkInto(pdf));
        ASSERT_TRUE(outcome.Succeeded()) << outcome.message;
        const std::vector<PdfPage> pages = ReadPdfWords(pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(LinesWithin(pages[0], envelope.returnAddress), back);
        EXPECT_EQ(LinesWithin(pages[0], envelope.deliveryAddress), AddressBlock(shops[0]));
        for (const PdfWord& word : pages[0].words)
            EXPECT_TRUE(Inside(word.box, envelope.returnAddress) ||
                        Inside(word.box, envelope.deliveryAddress))
                << word.text;
    }
}

TEST(WriteEnvelopes, NoShopWritesNothing) {
    std::string pdf;
    const PdfOutcome outcome = WriteEnvelopes(
        {.envelope = *FindEnvelope("10"), .returnAddress = kSender}, {}, SinkInto(pdf));
    EXPECT_EQ(outcome.failure, PdfFailure::NothingToPrint);
    EXPECT_TRUE(pdf.empty());
}

}  // namespace
}  // namespace vocatrek
