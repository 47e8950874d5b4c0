// Reading vCards into records, as a table of the cards address books
// write (2.1, 3.0, 4.0: folding, escapes, quoted-printable, charsets,
// 2.1's bare parameters, groups, the work address and numbers chosen over
// the others, the parts of NOTE) and a table of the problems, each at
// its line; a card exported reads back to the record exported; the mark
// that tells Vocatrek's own cards.

#include "cli/vcard/VcardImport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "store/records/ShopIds.h"
#include "cli/vcard/VcardExport.h"
#include "store/records/StateTable.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::cli {
namespace {

int Row(std::string_view code) { return *FindStateByCode(code); }

std::string Trimmed(const JobShopRecord& record, Field field) {
    const std::string& text = record[field];
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string Card(const std::string& lines) { return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n"; }

TEST(VcardImportTest, TheCardsOfAddressBooksBecomeTheRecordsTheyDescribe) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<Field, std::string>> fields;  // as stored, trailing blanks left out
        std::string encoding = "";
    };
    const Case cases[] = {
        {"a card as Vocatrek writes it",
         Card("UID:urn:uuid:x\r\nFN:ACME CAD\r\nN:;;;;\r\nORG:ACME CAD\r\n"
              "ADR;TYPE=WORK:;;12 MAIN ST;SPRINGFIELD;IL;62701;USA\r\nTEL;TYPE=WORK,VOICE:(217) 555-0100\r\n"
              "TEL;TYPE=WORK,FAX:(217) 555-0199\r\nNOTE:Attention: HIRING DESK\\nCAD DRAFTING\\nLast sent: 01/02/03\r\n"
              "CATEGORIES:Vocatrek,IL\r\nX-VOCATREK-STATE:IL\r\nX-VOCATREK-STATUS:D\r\n"),
         {{Field::Name, "ACME CAD"}, {Field::Address, "12 MAIN ST"}, {Field::City, "SPRINGFIELD"},
          {Field::State, "IL"}, {Field::Zip, "62701"}, {Field::Attention, "HIRING DESK"},
          {Field::Phone, "(217) 555-0100"}, {Field::Fax, "(217) 555-0199"}, {Field::Misc, "CAD DRAFTING"},
          {Field::LastSent1, "01"}, {Field::LastSent2, "02"}, {Field::LastSent3, "03"}, {Field::Status, "D"}}},
        {"lines folded with a blank and a tab, ended by LF",
         "BEGIN:VCARD\nVERSION:3.0\nORG:ACME\n  CAD\nADR:;;12 MA\n\tIN ST;;IL;;\nEND:VCARD\n",
         {{Field::Name, "ACME CAD"}, {Field::Address, "12 MAIN ST"}}},
        {"lines ended by CR", "BEGIN:VCARD\rORG:A\r B\rADR:;;;;IL;;\rEND:VCARD\r", {{Field::Name, "AB"}}},
        {"escapes undone, an unknown one kept",
         Card("ORG:A\\, B\\; C\\\\D\\x;UNIT\r\nADR:;;1\\;2;X\\,Y;IL;;\r\nNOTE:one\\Ntwo\r\n"),
         {{Field::Name, "A, B; C\\D\\X"}, {Field::Address, "1;2"}, {Field::City, "X,Y"}, {Field::Misc, "one two"}}},
        {"FN when there is no ORG, or a blank one",
         Card("FN:Jo Smith\r\nORG:;Sales\r\nADR:;;;;IL;;\r\n"), {{Field::Name, "JO SMITH"}}},
        {"the work address over a home one, the street else the extended address",
         Card("ADR;TYPE=HOME:;;1 HOME RD;HOMETOWN;IL;60000;\r\nADR;TYPE=work,postal:;SUITE 5;;WORKTOWN;TX;75001;\r\n"),
         {{Field::Address, "SUITE 5"}, {Field::City, "WORKTOWN"}, {Field::State, "TX"}, {Field::Zip, "75001"}}},
        {"the first address when none is for work",
         Card("ADR;TYPE=HOME:;;1 HOME RD;HOMETOWN;IL;60000;\r\nADR:;;2 OTHER;;TX;;\r\n"),
         {{Field::Address, "1 HOME RD"}, {Field::State, "IL"}}},
        {"2.1's bare parameters and a group",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nitem1.TEL;HOME:1\r\nTEL;WORK;VOICE:2\r\nTEL;FAX:3\r\nitem2.TEL;WORK;FAX:4\r\n"
         "ADR;WORK;PREF:;;;;IL;;\r\nEND:VCARD\r\n",
         {{Field::Phone, "2"}, {Field::Fax, "4"}}},
        {"4.0's quoted types and tel: addresses",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nTEL;VALUE=uri;TYPE=\"work,voice\":tel:+1-217-5550100\r\n"
         "TEL;TYPE=\"fax\":tel:+1-217-5550199\r\nADR;TYPE=work:;;;;IL;;\r\nEND:VCARD\r\n",
         {{Field::Phone, "+1-217-5550100"}, {Field::Fax, "+1-217-5550199"}}},
        {"any number not a fax when none is for work", Card("TEL;TYPE=CELL:5\r\nTEL;TYPE=FAX:6\r\nADR:;;;;IL;;\r\n"),
         {{Field::Phone, "5"}, {Field::Fax, "6"}}},
        {"quoted-printable in UTF-8 and Latin-1, with soft line breaks",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller =\r\nCAD\r\n"
         "ADR;WORK;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:;;Stra=DF=\r\ne 1;K=F6ln;IL;;\r\nEND:VCARD\r\n",
         {{Field::Name, "M\x81LLER CAD"}, {Field::Address, "Stra\xE1" "e 1"}, {Field::City, "K\x94ln"}}},
        {"a CHARSET on bytes of a UTF-8 file", Card("ORG;CHARSET=ISO-8859-1:M\xFCller\r\nADR:;;;;IL;;\r\n"),
         {{Field::Name, "M\x81LLER"}}},
        {"a file in cp1252", Card("ORG:Caf\xE9\r\nADR:;;;;IL;;\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=E9t=E9\r\n"),
         {{Field::Name, "CAF\x82"}, {Field::Misc, "\x82t\x82"}}, "cp1252"},
        {"the parts of NOTE, labels in any case, more than one NOTE",
         Card("NOTE:m\\nattention:  Ms X\\nLAST SENT: 1/2/96\\nAttention: 2\r\nNOTE:Last sent: 03/04/97\r\n"
              "ADR:;;;;IL;;\r\n"),
         {{Field::Attention, " Ms X"}, {Field::Misc, "m LAST SENT: 1/2/96 Attention: 2"},
          {Field::LastSent1, "03"}, {Field::LastSent2, "04"}, {Field::LastSent3, "97"}}},
        {"a photo of many lines passed over, other properties too",
         Card("PHOTO;ENCODING=b;TYPE=JPEG:" + std::string(70, 'A') + "\r\n" + std::string(500, ' ') + "\r\n " +
              std::string(200000, 'B') + "\r\nEMAIL:a@b\r\nORG:P\r\nADR:;;;;IL;;\r\n"),
         {{Field::Name, "P"}}},
        {"fields the card does not give take the defaults of a blank field", Card("ORG:Q\r\nADR:;;;;IL;;\r\n"),
         {{Field::Attention, "Engineering Placement Mgr"}, {Field::Phone, "None"}, {Field::Fax, "None"},
          {Field::Status, "N"}}},
        {"fields Vocatrek says were blank stay blank, unless given",
         Card("ORG:Q\r\nTEL;TYPE=FAX:7\r\nX-VOCATREK-BLANK:Attention,Phone,Fax\r\nADR:;;;;IL;;\r\n"),
         {{Field::Attention, ""}, {Field::Phone, ""}, {Field::Fax, "7"}}},
    };
    for (const Case& c : cases) {
        ImportSettings settings;
        settings.encoding = c.encoding;
        const ImportPlan plan = ReadImportVcards(c.text, settings);
        ASSERT_TRUE(plan.problems.empty()) << c.what << ": " << plan.problems.front().message;
        ASSERT_EQ(plan.rows.size(), 1u) << c.what;
        const JobShopRecord record = UnpackRecord(plan.rows[0].record);
        for (const auto& [field, value] : c.fields) EXPECT_EQ(Trimmed(record, field), value) << c.what;
    }
}

TEST(VcardImportTest, TheStateFileIsTheMarkElseTheRegionElseTheOptionsAndDeletedCardsAreCounted) {
    const std::string cards = Card("ORG:A\r\nX-VOCATREK-STATE:ca\r\nADR:;;;;TX;;\r\n") +
                              Card("ORG:B\r\nADR:;;;;tx;;\r\n") +
                              Card("ORG:C\r\nADR:;;;;IL;;\r\nX-VOCATREK-STATUS:Y\r\n");
    const ImportPlan own = ReadImportVcards(cards);
    ASSERT_TRUE(own.problems.empty()) << own.problems.front().message;
    ASSERT_EQ(own.rows.size(), 2u);
    EXPECT_EQ(own.rows[0].state, Row("CA"));
    EXPECT_EQ(own.rows[0].line, 1);
    EXPECT_EQ(own.rows[1].state, Row("TX"));
    EXPECT_EQ(own.rows[1].line, 7);
    EXPECT_EQ(own.deletedRows, 1);
    ImportSettings forced;
    forced.stateOverride = Row("VT");
    const ImportPlan vermont = ReadImportVcards(Card("FN:No State\r\n"), forced);
    ASSERT_EQ(vermont.rows.size(), 1u);
    EXPECT_EQ(vermont.rows[0].state, Row("VT"));
}

TEST(VcardImportTest, EachProblemIsToldAtItsLineAndNoCardIsTaken) {
    struct Case {
        std::string text;
        int line;
        std::string message;  // a piece of the last problem
    };
    const Case cases[] = {
        {Card("FN:No State\r\n"), 1, "the card names no state file"},
        {"\r\n\r\n" + Card("ORG:A\r\nADR:;;;;;;USA\r\n"), 3, "--state XX puts every card in one"},
        {Card("ORG:" + std::string(33, 'X') + "\r\nADR:;;;;IL;;\r\n"), 3, "Name is 33 characters long"},
        {Card("ADR:;;;;IL;627011;\r\n"), 3, "Zip is 6"},
        {Card("ORG:\xE2\x82\xAC\r\nADR:;;;;IL;;\r\n"), 3, "Name holds the character \"\xE2\x82\xAC\" (U+20AC)"},
        {Card("ORG:\xFF\r\nADR:;;;;IL;;\r\n"), 3, "not UTF-8; if the file is in another encoding"},
        {Card("ORG:A\r\nADR:;;;;IL;;\r\nNOTE:Last sent: 13/01/96\r\n"), 5, "Last sent \"13/01/96\" is not a date"},
        {Card("ORG:A\r\nADR:;;;;IL;;\r\nX-VOCATREK-STATUS:Q\r\n"), 5, "X-VOCATREK-STATUS \"Q\" is not N, D or Y"},
        {Card("ORG:A\r\nX-VOCATREK-STATE:QQ\r\n"), 4, "X-VOCATREK-STATE \"QQ\" is not the code"},
        {Card("ORG;CHARSET=klingon:A\r\nADR:;;;;IL;;\r\n"), 3, "CHARSET \"klingon\" of ORG is no encoding"},
        {Card("ORG;CHARSET=UTF-16LE:A\r\nADR:;;;;IL;;\r\n"), 3, "ORG is not text of UTF-16LE"},
        {Card("FN;ENCODING=b:QUJD\r\nADR:;;;;IL;;\r\n"), 3, "FN is in base64"},
        {Card("ORG:A\r\njust some words\r\nADR:;;;;IL;;\r\n"), 4, "not a property of the card"},
        {"BEGIN:VCARD\r\nORG:A\r\n", 1, "the card begun here has no END:VCARD"},
        {"BEGIN:VCARD\r\nORG:A\r\n" + Card("ORG:B\r\nADR:;;;;IL;;\r\n"), 1, "no END:VCARD before the next card"},
        {"hello\r\n" + Card("ORG:B\r\nADR:;;;;IL;;\r\n"), 1, "text outside a card"},
        {Card("ORG:B\r\nADR:;;;;IL;;\r\n") + "END:VCARD\r\n", 6, "END:VCARD without its BEGIN:VCARD"},
        {"BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", 1, "BEGIN:VCALENDAR is no vCard"},
        {"", 1, "no vCard here"},
        {"\r\n  \r\n", 1, "no vCard here"},
        {Card("ORG:A\r\nADR:;;;;IL;;\r\n") + std::string(5000, 'X'), 6, "longer than 4096 bytes: no vCard"},
        {Card("NOTE:" + std::string(70000, 'n') + "\r\nADR:;;;;IL;;\r\n"), 3, "NOTE is longer than 65536 bytes"},
        {Card("PHOTO:" + std::string(17 * 1024 * 1024, 'P') + "\r\nADR:;;;;IL;;\r\n"), 3, "a line longer than 16 MiB"},
    };
    for (const Case& c : cases) {
        const ImportPlan plan = ReadImportVcards(c.text);
        ASSERT_FALSE(plan.problems.empty()) << c.text.substr(0, 80);
        const ImportProblem& p = plan.problems.back();
        EXPECT_EQ(p.line, c.line) << c.text.substr(0, 80) << " gave: " << p.message;
        EXPECT_EQ(p.column, 0);
        EXPECT_NE(p.message.find(c.message), std::string::npos) << c.text.substr(0, 80) << " gave: " << p.message;
        EXPECT_TRUE(plan.rows.empty() || plan.rows.size() + plan.problems.size() <= 2) << c.text.substr(0, 80);
        EXPECT_EQ(plan.tally.problems, static_cast<std::int64_t>(plan.problems.size()));
    }
}

TEST(VcardImportTest, TheLinesOfAFileCountOnFromTheFirstLineGiven) {
    const std::string text = "\r\n" + Card("FN:X\r\n");
    TextSource source(text);
    std::vector<ImportProblem> problems;
    const ImportTally tally =
        ReadVcardImport(source, {}, {.row = [](const ImportRow&) {}, .problem = [&](const ImportProblem& p) {
                                         problems.push_back(p);
                                     }, .leftOut = {}}, 101);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 102);
    EXPECT_EQ(tally.lines, 106);
}

// Records as the checks store them come back from their cards as they were.
TEST(VcardImportTest, AnExportedCardReadsBackToTheRecordExported) {
    std::vector<JobShopRecord> shops = {testing::Shop("ACME; CAD", "D"), testing::SampleRecord("B\x9A" "RO, \\N")};
    JobShopRecord blanks = testing::Shop("BLANKS");
    blanks[Field::Attention] = "";
    blanks[Field::Phone] = "";
    blanks[Field::Fax] = "None";
    blanks[Field::LastSent1] = blanks[Field::LastSent2] = blanks[Field::LastSent3] = "";
    blanks[Field::Misc] = "Attention: NOT ONE";
    shops.push_back(blanks);
    ShopIds uuids;
    for (JobShopRecord& shop : shops) {
        shop[Field::State] = "IL";
        const RecordBytes bytes = PackRecord(shop);
        std::string card;
        AppendVcard(card, "WA", bytes, uuids.Assign("WA", bytes));
        const ImportPlan plan = ReadImportVcards(card);
        ASSERT_TRUE(plan.problems.empty()) << card << plan.problems.front().message;
        ASSERT_EQ(plan.rows.size(), 1u) << card;
        EXPECT_EQ(plan.rows[0].state, Row("WA"));
        EXPECT_EQ(UnpackRecord(plan.rows[0].record).fields, UnpackRecord(bytes).fields) << card;
    }
}

TEST(VcardImportTest, TheMarkOfVocatreksOwnCards) {
    struct Case {
        std::string text;
        std::optional<std::string> mark;
    };
    const Case cases[] = {
        {Card("FN:A\r\nX-VOCATREK-STATE:il\r\n"), "IL"},
        {Card("FN:A\r\nitem1.x-vocatrek-state: TX \r\n"), "TX"},
        {Card("FN:A\r\nX-VOCATREK-ST\r\n ATE:WA\r\n"), "WA"},
        {Card("FN:A\r\nCATEGORIES:Vocatrek,IL\r\n"), std::nullopt},
        {Card("FN:A\r\n") + Card("X-VOCATREK-STATE:IL\r\n"), std::nullopt},
        {"not a card at all", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CardStateMark(c.text), c.mark) << c.text;
}

}  // namespace
}  // namespace vocatrek::cli
