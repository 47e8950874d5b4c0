// `export --format vdir` both ways: a card of the folder changed
// elsewhere since the export wrote it, in the forms the clients leave it
// (vdirsyncer's copy of a phone's edit on a CardDAV server, khard's
// editor, a rewrite with LF line ends, properties in another order and
// folded elsewhere, parameters in lower case), goes into its shop field
// by field; a field changed on both sides keeps Vocatrek's value and the
// line says so; a card deleted elsewhere is written again; a card made
// elsewhere becomes a shop only with --take-new. A card that reads as its
// shop is left as it is; every card written carries a REV of its time.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "cli/commands/ExportCommand.h"
#include "cli/vcard/VcardExport.h"
#include "cli/vcard/VdirExport.h"
#include "store/records/ShopIds.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

namespace fs = std::filesystem;
using testing::RecordFile;
using testing::Shop;

// 2024-06-15 10:00:00 UTC and a day later.
constexpr std::time_t kFirstExport = 1718445600;
constexpr std::time_t kSecondExport = kFirstExport + 86400;

struct Exported {
    int status;
    std::string out, err;
};

Exported ExportCards(std::time_t at, bool takeNew = false, bool noWait = false) {
    PosixFileIo io;
    std::ostringstream out, err;
    ExportOptions options;
    options.format = ExportFormat::Vdir;
    options.outputFile = "cards";
    options.takeNew = takeNew;
    options.noWait = noWait;
    options.writtenAt = at;
    const int status = RunExport(io, options, out, err);
    return {status, out.str(), err.str()};
}

std::string CardName(const JobShopRecord& shop) { return "cards/" + ShopIds().Assign("IL", PackRecord(shop)) + ".vcf"; }

// The card the export writes of a shop at a time.
std::string OurCard(const JobShopRecord& shop, std::time_t at) {
    std::string card;
    AppendVcard(card, "IL", PackRecord(shop), ShopIds().Assign("IL", PackRecord(shop)));
    return WithRevision(card, at);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string LfOnly(std::string text) {
    std::string lf;
    for (const char c : text)
        if (c != '\r') lf += c;
    return lf;
}

// The shops of the test, as the first export saw them: ACME CAD (phone
// (217) 555-0100, fax (217) 555-0199) and ZETA DRAFTING.
JobShopRecord Acme() { return Shop("ACME CAD"); }
JobShopRecord Zeta() { return Shop("ZETA DRAFTING", "N", "9 OAK ST"); }

std::string AcmeUid() { return "urn:uuid:" + ShopIds().Assign("IL", PackRecord(Acme())); }

// ACME CAD's card as vdirsyncer brings it down from a CardDAV server
// after a phone changed its number there: the phone's own writer (a
// PRODID, a REV of its time, parameters in lower case, N left out, lines
// in its order and folded by it).
std::string AsAPhoneWroteIt(const std::string& phone) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:ez-vcard 0.11.3\r\nUID:" + AcmeUid() +
           "\r\nFN:ACME CAD\r\nORG:ACME CAD\r\nTEL;TYPE=work,voice:" + phone +
           "\r\nTEL;TYPE=work,fax:(217) 555-0199\r\nADR;TYPE=work:;;12 MAIN ST;SPRINGFIELD;IL;62701;USA\r\n"
           "NOTE:Attention: HIRING DESK\\nCAD DRAFTING\\nLast sent: 01/02/\r\n 03\r\nCATEGORIES:Vocatrek,IL\r\n"
           "X-VOCATREK-STATE:IL\r\nREV:20240615T183000Z\r\nEND:VCARD\r\n";
}

// The same as khard's editor writes it back: every property but the
// first two in order of their names, the REV as it was.
std::string AsKhardWroteIt(const std::string& phone) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + AcmeUid() +
           "\r\nADR;TYPE=WORK:;;12 MAIN ST;SPRINGFIELD;IL;62701;USA\r\nCATEGORIES:Vocatrek,IL\r\nFN:ACME CAD\r\n"
           "N:;;;;\r\nNOTE:Attention: HIRING DESK\\nCAD DRAFTING\\nLast sent: 01/02/03\r\nORG:ACME CAD\r\n"
           "REV:20240615T100000Z\r\nTEL;TYPE=WORK,FAX:(217) 555-0199\r\nTEL;TYPE=WORK,VOICE:" + phone +
           "\r\nX-VOCATREK-STATE:IL\r\nX-VOCATREK-WRITTEN:20240615T100000Z\r\nEND:VCARD\r\n";
}

// Its lines in another order, the NOTE folded at another place.
std::string Reordered(const std::string& card) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < card.size();) {
        const std::size_t end = card.find("\r\n", at);
        lines.push_back(card.substr(at, end - at));
        at = end + 2;
    }
    std::string out = lines.front() + "\r\n" + lines[1] + "\r\n";
    for (std::size_t k = lines.size() - 2; k >= 2; --k) {
        const std::string& line = lines[k];
        out += line.starts_with("NOTE:") ? line.substr(0, 20) + "\r\n\t" + line.substr(20) + "\r\n" : line + "\r\n";
    }
    return out + lines.back() + "\r\n";
}

// A card made on the phone: no mark of Vocatrek's, its state by its
// address.
constexpr std::string_view kPhoneMadeName = "cards/2a3b4c5d-1111-4222-8333-944455556666.vcf";
const std::string kPhoneMade =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:2a3b4c5d-1111-4222-8333-944455556666\r\nFN:Brassfield Engineering\r\n"
    "ORG:Brassfield Engineering\r\nADR;TYPE=WORK:;;40 Mill Rd;Peoria;IL;61602;USA\r\nTEL;TYPE=WORK:(309) "
    "555-0123\r\nEND:VCARD\r\n";

// What becomes of ACME CAD's card file.
enum class CardAfter { LeftAsEdited, Ours, Gone };

struct Case {
    const char* what;
    // The card as the client left it (none: deleted), given its text.
    std::function<std::optional<std::string>(const std::string& card)> edit = {};
    // Vocatrek's own change of ACME CAD since the first export, if any.
    std::function<void(JobShopRecord&)> here = {};
    bool takeNew = false;
    std::vector<std::string> lines = {};  // before the summary
    std::string summary = {};             // its counts
    std::string phone = "(217) 555-0100", fax = "(217) 555-0199";  // ACME CAD's afterwards
    CardAfter card = CardAfter::LeftAsEdited;
};

const std::string kTaken = "IL ACME CAD: Phone (217) 555-0100 → (217) 555-7777, from its card";

TEST(VdirTakeInTest, ACardChangedElsewhereGoesIntoItsShopFieldByField) {
    const Case cases[] = {
        {.what = "vdirsyncer's copy of a phone's edit",
         .edit = [](const std::string&) { return AsAPhoneWroteIt("(217) 555-7777"); },
         .lines = {kTaken},
         .summary = "0 added, 0 rewritten, 2 unchanged, 0 removed, 1 taken in",
         .phone = "(217) 555-7777"},
        {.what = "khard's editor",
         .edit = [](const std::string&) { return AsKhardWroteIt("(217) 555-7777"); },
         .lines = {kTaken},
         .summary = "0 added, 0 rewritten, 2 unchanged, 0 removed, 1 taken in",
         .phone = "(217) 555-7777"},
        {.what = "a rewrite with LF line ends",
         .edit = [](const std::string& card) {
             return LfOnly(Replaced(card, "VOICE:(217) 555-0100", "VOICE:(217) 555-7777"));
         },
         .lines = {kTaken},
         .summary = "0 added, 0 rewritten, 2 unchanged, 0 removed, 1 taken in",
         .phone = "(217) 555-7777"},
        {.what = "its properties reordered and folded elsewhere",
         .edit = [](const std::string& card) {
             return Reordered(Replaced(card, "VOICE:(217) 555-0100", "VOICE:(217) 555-7777"));
         },
         .lines = {kTaken},
         .summary = "0 added, 0 rewritten, 2 unchanged, 0 removed, 1 taken in",
         .phone = "(217) 555-7777"},
        {.what = "names and parameters in lower case",
         .edit = [](const std::string& card) {
             return Replaced(Replaced(card, "TEL;TYPE=WORK,VOICE:(217) 555-0100", "tel;type=work,voice:(217) 555-7777"),
                             "TEL;TYPE=WORK,FAX:", "Tel;Type=Work,Fax:");
         },
         .lines = {kTaken},
         .summary = "0 added, 0 rewritten, 2 unchanged, 0 removed, 1 taken in",
         .phone = "(217) 555-7777"},
        {.what = "only its form changed",
         .edit = [](const std::string& card) { return Reordered(card); },
         .summary = "0 added, 0 rewritten, 2 unchanged, 0 removed, 0 taken in"},
        {.what = "a field the card lost (the fax deleted on the phone)",
         .edit = [](const std::string& card) { return Replaced(card, "TEL;TYPE=WORK,FAX:(217) 555-0199\r\n", ""); },
         .summary = "0 added, 1 rewritten, 1 unchanged, 0 removed, 0 taken in",
         .card = CardAfter::Ours},
        {.what = "deleted",
         .edit = [](const std::string&) { return std::nullopt; },
         .lines = {"IL ACME CAD: its card was deleted in cards: written again (shops are deleted in Vocatrek)"},
         .summary = "1 added, 0 rewritten, 1 unchanged, 0 removed, 0 taken in",
         .card = CardAfter::Ours},
        {.what = "a field changed on both sides",
         .edit = [](const std::string& card) { return Replaced(card, "VOICE:(217) 555-0100", "VOICE:(217) 555-7777"); },
         .here = [](JobShopRecord& shop) { shop[Field::Phone] = "(217) 555-0150"; },
         .lines = {"IL ACME CAD: Phone (217) 555-0150 kept, changed here and on its card (the card has "
                   "(217) 555-7777)"},
         .summary = "0 added, 1 rewritten, 1 unchanged, 0 removed, 0 taken in",
         .phone = "(217) 555-0150",
         .card = CardAfter::Ours},
        {.what = "one field changed on each side",
         .edit = [](const std::string& card) { return Replaced(card, "VOICE:(217) 555-0100", "VOICE:(217) 555-7777"); },
         .here = [](JobShopRecord& shop) { shop[Field::Fax] = "(217) 555-0188"; },
         .lines = {kTaken},
         .summary = "0 added, 1 rewritten, 1 unchanged, 0 removed, 1 taken in",
         .phone = "(217) 555-7777",
         .fax = "(217) 555-0188",
         .card = CardAfter::Ours},
        {.what = "a card that cannot be read",
         .edit = [](const std::string& card) {
             return Replaced(card, "VOICE:(217) 555-0100", "VOICE;CHARSET=KLINGON:(217) 555-7777");
         },
         .lines = {"IL ACME CAD: its card cards/" + ShopIds().Assign("IL", PackRecord(Acme())) +
                   ".vcf was changed elsewhere but is not taken in (line 8: CHARSET \"KLINGON\" of TEL is no "
                   "encoding this system knows): written again from the shop"},
         .summary = "0 added, 1 rewritten, 1 unchanged, 0 removed, 0 taken in",
         .card = CardAfter::Ours},
    };
    for (const Case& c : cases) {
        testing::TempDirectory data;
        data.Write("IL.DAT", RecordFile({Acme(), Zeta()}));
        ASSERT_EQ(ExportCards(kFirstExport).status, kDone) << c.what;
        const std::string name = CardName(Acme());
        const std::optional<std::string> edited = c.edit(data.Read(name));
        if (edited) data.Write(name, *edited);
        else fs::remove(name);
        JobShopRecord acme = Acme();
        if (c.here) {
            c.here(acme);
            data.Write("IL.DAT", RecordFile({acme, Zeta()}));
        }

        const Exported second = ExportCards(kSecondExport, c.takeNew);
        EXPECT_EQ(second.status, kDone) << c.what << ": " << second.err;
        EXPECT_EQ(second.err, "") << c.what;
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        expected += "2 cards in cards: " + c.summary + "\n";
        EXPECT_EQ(second.out, expected) << c.what;

        const std::vector<JobShopRecord> shops = testing::RecordsIn(data.Read("IL.DAT"));
        ASSERT_EQ(shops.size(), 2u) << c.what;
        const JobShopRecord& now = shops[0][Field::Name].starts_with("ACME") ? shops[0] : shops[1];
        EXPECT_EQ(FitToWidth(c.phone, 14), now[Field::Phone]) << c.what;
        EXPECT_EQ(FitToWidth(c.fax, 14), now[Field::Fax]) << c.what;
        acme[Field::Phone] = FitToWidth(c.phone, 14);
        acme[Field::Fax] = FitToWidth(c.fax, 14);
        EXPECT_EQ(testing::Bytes(now), testing::Bytes(acme)) << c.what << ": only the fields taken change";
        switch (c.card) {
            case CardAfter::LeftAsEdited: EXPECT_EQ(data.Read(name), edited.value_or("")) << c.what; break;
            case CardAfter::Ours: EXPECT_EQ(data.Read(name), OurCard(acme, kSecondExport)) << c.what; break;
            case CardAfter::Gone: EXPECT_FALSE(data.Exists(name)) << c.what; break;
        }
        // Once in step, the next export finds nothing to do.
        const Exported third = ExportCards(kSecondExport + 60);
        EXPECT_EQ(third.out, "2 cards in cards: 0 added, 0 rewritten, 2 unchanged, 0 removed, 0 taken in\n")
            << c.what;
    }
}

TEST(VdirTakeInTest, ACardMadeElsewhereBecomesAShopOnlyWithTakeNewAndOursTakesItsPlace) {
    testing::TempDirectory data;
    data.Write("IL.DAT", RecordFile({Acme(), Zeta()}));
    ASSERT_EQ(ExportCards(kFirstExport).status, kDone);
    data.Write(std::string(kPhoneMadeName), kPhoneMade);
    // Cards of no state (a person's, an address abroad): left alone unsaid;
    // one of a state that cannot be a shop: said.
    const std::string person = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Aunt May\r\nTEL:555-1234\r\nEND:VCARD\r\n";
    const std::string abroad =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Maple CAD\r\nADR:;;1 Bay St;Toronto;ON;M5J 2N8;Canada\r\nEND:VCARD\r\n";
    const std::string tooLong = "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:" + std::string(40, 'W') +
                                "\r\nADR:;;1 Main St;Peoria;IL;61602;USA\r\nEND:VCARD\r\n";
    data.Write("cards/person.vcf", person);
    data.Write("cards/abroad.vcf", abroad);
    data.Write("cards/too-long.vcf", tooLong);

    const Exported without = ExportCards(kSecondExport);
    EXPECT_EQ(without.out,
              "1 card made elsewhere in cards left as it is: --take-new makes a shop of it\n"
              "2 cards in cards: 0 added, 0 rewritten, 2 unchanged, 0 removed, 0 taken in\n");
    EXPECT_EQ(data.Read(std::string(kPhoneMadeName)), kPhoneMade);
    EXPECT_EQ(testing::RecordsIn(data.Read("IL.DAT")).size(), 2u);

    const Exported with = ExportCards(kSecondExport, true);
    EXPECT_EQ(with.status, kDone) << with.err;
    // A card named otherwise than by a UUID is met as the folder is listed,
    // before those named by one.
    const std::string tooLongLine =
        "cards/too-long.vcf: made elsewhere, not taken in: line 3: Name is 40 characters long; it holds at most 32\n";
    const std::string shopLine = "IL BRASSFIELD ENGINEERING: a new shop, from " + std::string(kPhoneMadeName) +
                                 " (made elsewhere; Vocatrek's card takes its place)\n";
    EXPECT_EQ(with.out, tooLongLine + shopLine + "3 cards in cards: 1 added, 0 rewritten, 2 unchanged, 1 removed, 1 taken in\n");
    EXPECT_FALSE(data.Exists(std::string(kPhoneMadeName)));
    for (const auto& [name, card] : {std::pair{"cards/person.vcf", person}, {"cards/abroad.vcf", abroad},
                                     {"cards/too-long.vcf", tooLong}})
        EXPECT_EQ(data.Read(name), card) << name;
    const std::vector<JobShopRecord> shops = testing::RecordsIn(data.Read("IL.DAT"));
    ASSERT_EQ(shops.size(), 3u);
    const auto brassfield = std::find_if(shops.begin(), shops.end(), [](const JobShopRecord& shop) {
        return shop[Field::Name].starts_with("BRASSFIELD ENGINEERING");
    });
    ASSERT_NE(brassfield, shops.end());
    EXPECT_EQ((*brassfield)[Field::Phone], FitToWidth("(309) 555-0123", 14));
    EXPECT_EQ((*brassfield)[Field::City], FitToWidth("Peoria", 22));
    EXPECT_EQ(data.Read(CardName(*brassfield)), OurCard(*brassfield, kSecondExport));

    // The phone's card again (its removal never reached the server): the
    // shop is listed, and Vocatrek's card stands for it.
    data.Write(std::string(kPhoneMadeName), kPhoneMade);
    std::filesystem::remove("cards/too-long.vcf");
    const Exported again = ExportCards(kSecondExport, true);
    EXPECT_EQ(again.out, std::string(kPhoneMadeName) +
                             ": made elsewhere, but IL BRASSFIELD ENGINEERING is listed already: Vocatrek's card "
                             "takes its place\n3 cards in cards: 0 added, 0 rewritten, 3 unchanged, 1 removed, 0 "
                             "taken in\n");
    EXPECT_FALSE(data.Exists(std::string(kPhoneMadeName)));
    EXPECT_EQ(testing::RecordsIn(data.Read("IL.DAT")).size(), 3u);
}

TEST(VdirTakeInTest, ANameChangedOnTheCardRenamesTheShopAndItsCardIsANewOne) {
    testing::TempDirectory data;
    data.Write("IL.DAT", RecordFile({Acme(), Zeta()}));
    ASSERT_EQ(ExportCards(kFirstExport).status, kDone);
    const std::string old = CardName(Acme());
    data.Write(old, Replaced(Replaced(data.Read(old), "ORG:ACME CAD", "ORG:Acme CAD Works"), "FN:ACME CAD",
                             "FN:Acme CAD Works"));

    const Exported run = ExportCards(kSecondExport);
    EXPECT_EQ(run.status, kDone) << run.err;
    EXPECT_EQ(run.out,
              "IL ACME CAD: Name ACME CAD → ACME CAD WORKS, from its card\n"
              "2 cards in cards: 1 added, 0 rewritten, 1 unchanged, 1 removed, 1 taken in\n");
    JobShopRecord renamed = Acme();
    renamed[Field::Name] = FitToWidth("ACME CAD WORKS", 32);
    EXPECT_FALSE(data.Exists(old));
    EXPECT_EQ(data.Read(CardName(renamed)), OurCard(renamed, kSecondExport));
}

TEST(VdirTakeInTest, WhileAnotherCopyChangesTheShopsNoWaitLeavesTheCardChangedElsewhereForTheNextExport) {
    testing::TempDirectory data;
    data.Write("IL.DAT", RecordFile({Acme(), Zeta()}));
    ASSERT_EQ(ExportCards(kFirstExport).status, kDone);
    const std::string name = CardName(Acme());
    const std::string edited = Replaced(data.Read(name), "VOICE:(217) 555-0100", "VOICE:(217) 555-7777");
    data.Write(name, edited);
    {
        const testing::OtherCopy other;
        const Exported refused = ExportCards(kSecondExport, false, true);
        EXPECT_EQ(refused.status, kFailed);
        EXPECT_EQ(refused.err, "vocatrek: another copy of vocatrek is working in " + data.path() +
                                   ": the cards of IL changed in cards are taken in by the next export\n");
        EXPECT_EQ(refused.out, "2 cards in cards: 0 added, 0 rewritten, 2 unchanged, 0 removed, 0 taken in\n");
        // Neither the shop nor its card: the card's edit is not lost.
        EXPECT_EQ(data.Read(name), edited);
        EXPECT_EQ(testing::RecordsIn(data.Read("IL.DAT"))[0][Field::Phone], FitToWidth("(217) 555-0100", 14));
    }
    const Exported next = ExportCards(kSecondExport);
    EXPECT_EQ(next.out, kTaken + "\n2 cards in cards: 0 added, 0 rewritten, 2 unchanged, 0 removed, 1 taken in\n");
}

TEST(VdirTakeInTest, EveryCardWrittenCarriesARevOfItsTimeBeforeItsEnd) {
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:X\r\nEND:VCARD\r\n";
    const std::string written = WithRevision(card, kFirstExport);
    EXPECT_EQ(written,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:X\r\nREV:20240615T100000Z\r\nX-VOCATREK-WRITTEN:20240615T100000Z\r\n"
              "END:VCARD\r\n");
    EXPECT_EQ(WithoutRevision(written), card);
    EXPECT_EQ(WithoutRevision(card), card);
}

}  // namespace
}  // namespace vocatrek::cli
