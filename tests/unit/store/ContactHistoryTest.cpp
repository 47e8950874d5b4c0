// The contact history's lines as written and as read back: the exact
// format, fields full of commas, quotes, accents and line breaks, torn
// and damaged lines, line ends, headers that are not ours, a missing file.

#include "store/history/ContactHistory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FatalError.h"
#include "store/history/HistoryCsv.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

const std::string kHeader =
    "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax,Position,Result,Reference,Person,Next,Shop\r\n";
// A file in the earlier eleven columns, as it is read.
const std::string kEarlierHeader = "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax\r\n";
const std::string kAcmeId = "urn:uuid:5053312d-6097-5947-a195-e012345ce763";
const std::string kAcmeLine =
    "2026-05-04,IL,ACME CAD,62701,Mail,résumé v3,12 MAIN ST,SPRINGFIELD,HIRING DESK,(217) 555-0100,"
    "(217) 555-0199\r\n";
const std::string kZetaLine = "2026-05-06,TX,ZETA,73301,Phone,,1 ELM,AUSTIN,,None,None\r\n";

Contact Acme() {
    JobShopRecord shop = testing::Shop("ACME CAD");
    return ContactWith("IL", PackRecord(shop), {2026, 5, 4}, ContactMethod::Mail, "r\x82sum\x82 v3");  // é
}

TEST(ContactHistoryTest, ALineHoldsTheColumnsInOrderAsUtf8EndedByCrLf) {
    // The Person is the shop's Attention when none is given; the Shop its
    // Id, a UUID of its state, Name and Zip.
    EXPECT_EQ(HistoryLine(Acme()), kAcmeLine.substr(0, kAcmeLine.size() - 2) + ",,,,HIRING DESK,," + kAcmeId + "\r\n");
    EXPECT_EQ(kHeader, std::string(kHistoryHeader) + "\r\n");
    ContactDetails details{.position = "CAD drafter, \"senior\"", .result = ContactResult::InterviewSet,
                           .reference = "https://jobs.example/4711", .person = "PAT LEE, CHIEF ENGINEER",
                           .next = CalendarDate{2026, 5, 11}};
    const Contact full =
        ContactWith("IL", PackRecord(testing::Shop("ACME CAD")), {2026, 5, 4}, ContactMethod::Online, "", details);
    EXPECT_EQ(HistoryLine(full), "2026-05-04,IL,ACME CAD,62701,Online,,12 MAIN ST,SPRINGFIELD,HIRING DESK,"
                                 "(217) 555-0100,(217) 555-0199,\"CAD drafter, \"\"senior\"\"\",Interview set,"
                                 "https://jobs.example/4711,\"PAT LEE, CHIEF ENGINEER\",2026-05-11," +
                                     kAcmeId + "\r\n");
    const ContactHistory read = ParseContactHistory(kHeader + HistoryLine(full));
    ASSERT_EQ(read.contacts.size(), 1u);
    EXPECT_EQ(DetailsOf(read.contacts[0]), details);
    // An activity names no shop.
    const Contact fair = ActivityContact({2026, 5, 6}, "job fair, Hynes Center");
    EXPECT_EQ(HistoryLine(fair), "2026-05-06,,,,Activity,\"job fair, Hynes Center\",,,,,,,,,,,\r\n");
    EXPECT_EQ(ParseContactHistory(kHeader + HistoryLine(fair)).contacts.size(), 1u);
}

// A file in the earlier eleven columns is read as it is, each contact's
// Shop made from its key: the Id its shop has.
TEST(ContactHistoryTest, AFileInTheEarlierColumnsIsReadWithEachShopsId) {
    const ContactHistory read = ParseContactHistory(kEarlierHeader + kAcmeLine);
    EXPECT_TRUE(read.earlierColumns);
    ASSERT_EQ(read.contacts.size(), 1u);
    EXPECT_EQ(read.contacts[0].shopId, kAcmeId);
    EXPECT_EQ(read.contacts[0].shopId, ShopIdOf("IL", PackRecord(testing::Shop("ACME CAD"))));
    EXPECT_EQ(read.contacts[0].person, "");
    EXPECT_FALSE(ParseContactHistory(kHeader + HistoryLine(Acme())).earlierColumns);
}

TEST(ContactHistoryTest, EveryFieldComesBackAsItWasWritten) {
    struct Case {
        const char* what;
        std::string field;  // code page 437, put in Name, Note and Address
    };
    const Case cases[] = {
        {"plain", "ACME"},
        {"a comma", "SMITH, JONES"},
        {"quotes", "\"BIG\" \"\"SHOP\"\""},
        {"comma and quote", "A,\"B\",C"},
        {"accents", "M\x9A" "LLER \x90TUDES"},  // Ü, É
        {"a line break and a tab", "TWO\r\nLINES\tX"},
        {"leading blanks", "   LEFT"},
        {"box drawing", "\xC9\xCD\xBB"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Contact contact = Acme();
        contact.shop.name = contact.address = contact.position = contact.reference = c.field;
        contact.note = contact.person = c.field.substr(0, kNoteLength);
        const std::string line = HistoryLine(contact);
        // One line, whatever the fields hold.
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_EQ(line.find('\r'), line.size() - 2);
        const ContactHistory read = ParseContactHistory(kHeader + line);
        ASSERT_EQ(read.contacts.size(), 1u) << read.problems.front().what;
        EXPECT_TRUE(read.problems.empty());
        contact.line = 2;
        EXPECT_EQ(read.contacts.front(), contact);
    }
}

TEST(ContactHistoryTest, TheShopsFieldsAreTakenWithoutTheirPaddingAndTheNoteCutToForty) {
    JobShopRecord shop = testing::Shop("ACME CAD");
    shop[Field::Attention] = "";
    const Contact c = ContactWith("IL", PackRecord(shop), {2026, 5, 4}, ContactMethod::Fax,
                                  std::string(45, 'x'));
    EXPECT_EQ(c.shop, (ShopKey{"IL", "ACME CAD", "62701"}));
    EXPECT_EQ(c.attention, "");
    EXPECT_EQ(c.note, std::string(40, 'x'));
    EXPECT_EQ(c.fax, "(217) 555-0199");
}

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<long> contactLines;           // lines of the contacts read, in order
    std::vector<HistoryProblem> problems;
    bool torn = false;
    bool ours = true;
};

TEST(ContactHistoryTest, DamagedAndTornLinesArePassedOverAndNamedTheRestIsRead) {
    const std::string good = "2026-05-05,IL,B,1,Visit,,,,,,\r\n";
    // The same in the new columns.
    const std::string now = "2026-05-05,IL,B,1,Visit,,,,,,,,,,,," + kAcmeId + "\r\n";
    const std::string methods = "Mail, Fax, E-mail, Phone, Visit, Interview, Online, Activity or Other";
    const ReadCase cases[] = {
        {"two contacts", kEarlierHeader + kAcmeLine + kZetaLine, {2, 3}, {}},
        {"an empty file", "", {}, {}},
        {"the header only", kEarlierHeader, {}, {}},
        {"the new columns' damage", kHeader + now +
             "2026-05-05,IL,B,1,Visit,,,,,,,,Got it,,,," + kAcmeId + "\r\n" +
             "2026-05-05,IL,B,1,Visit,,,,,,,,,,,5/12/26," + kAcmeId + "\r\n" +
             "2026-05-05,IL,B,1,Visit,,,,,,," + std::string(41, 'p') + ",,,,," + kAcmeId + "\r\n" +
             "2026-05-05,IL,B,1,Visit,,,,,,,,,,,,\r\n" + "2026-05-05,,,,Phone,,,,,,,,,,,,\r\n" +
             "2026-05-05,,,,Activity,fair,,,,,,,,,,,\r\n" + "2026-05-05,IL,B,1,Visit,,,,,,\r\n" + now,
         {2, 8, 10},
         {{3, "the result \"Got it\" is not Applied, No opening, Interview set, Interviewed, Offer, Hired, Not "
              "hired, No answer or Other"},
          {4, "the next step \"5/12/26\" is not a date as YYYY-MM-DD"},
          {5, "the position is longer than 40 characters"},
          {6, "the shop has no Id"},
          {7, "the state \"\" is not the code of a state file"},
          {9, "holds 11 fields, not 17"}}},
        {"lines ended by LF alone", "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax\n"
                                    "2026-05-04,IL,A,1,Mail,,,,,,\n2026-05-05,IL,B,1,Fax,,,,,,\n",
         {2, 3}, {}},
        {"a byte-order mark before the header", "\xEF\xBB\xBF" + kEarlierHeader + kAcmeLine, {2}, {}},
        {"a torn last line", kEarlierHeader + kAcmeLine + "2026-05-06,TX,ZE", {2},
         {{3, "cut off: the write of this line was stopped half-way"}}, true},
        {"torn inside a quote", kEarlierHeader + kAcmeLine + "2026-05-06,TX,\"ZETA, INC", {2},
         {{3, "cut off: the write of this line was stopped half-way"}}, true},
        {"torn between CR and LF", kEarlierHeader + good.substr(0, good.size() - 1), {},
         {{2, "cut off: the write of this line was stopped half-way"}}, true},
        {"a torn header", kEarlierHeader.substr(0, 20), {},
         {{1, "cut off: the first write of the file was stopped half-way"}}, true},
        {"an empty line", kEarlierHeader + "\r\n" + good, {3}, {}},
        {"a header that is not ours", "List,Name,Address\r\n" + kAcmeLine, {}, {}, false, false},
        {"a header with another column order",
         "Date,Name,State,Zip,Method,Note,Address,City,Attention,Phone,Fax\r\n" + kAcmeLine, {}, {}, false, false},
        {"damage in the middle",
         kEarlierHeader + good + "2026-13-01,IL,B,1,Mail,,,,,,\r\n" + "2026-05-05,ZZ,B,1,Mail,,,,,,\r\n" +
             "2026-05-05,il,B,1,Mail,,,,,,\r\n" + "2026-05-05,IL,B,1,Letter,,,,,,\r\n" +
             "2026-05-05,IL,B,1,mail,,,,,,\r\n" + "2026-05-05,IL,B,1,Mail,,,,,\r\n" +
             "2026-05-05,IL,B,1,Mail,,,,,,,\r\n" + "2026-05-05,IL,B,1,Mail," + std::string(41, 'n') + ",,,,,\r\n" +
             "2026-05-05,IL,B\xFF,1,Mail,,,,,,\r\n" + "2026-05-05,IL,B\xE2\x82\xAC,1,Mail,,,,,,\r\n" +
             "2026-05-05,IL,\"B\"X,1,Mail,,,,,,\r\n" + "2026-05-05,IL,B\"X,1,Mail,,,,,,\r\n" +
             "2026-05-05,IL,\"B,1,Mail,,,,,,\r\n" + "05/05/26,IL,B,1,Mail,,,,,,\r\n" + good,
         {2, 17},
         {{3, "the date \"2026-13-01\" is not a date as YYYY-MM-DD"},
          {4, "the state \"ZZ\" is not the code of a state file"},
          {5, "the state \"il\" is not the code of a state file"},
          {6, "the method \"Letter\" is not " + methods},
          {7, "the method \"mail\" is not " + methods},
          {8, "holds 10 fields, not 11"},
          {9, "holds 12 fields, not 11"},
          {10, "the note is longer than 40 characters"},
          {11, "the Name holds bytes that are not UTF-8"},
          {12, "the Name holds U+20AC, which code page 437 lacks"},
          {13, "text after the closing quote of a field"},
          {14, "a quote inside a field that is not quoted"},
          {15, "a quoted field is not closed"},
          {16, "the date \"05/05/26\" is not a date as YYYY-MM-DD"}}},
        {"a control byte in a field", kEarlierHeader + "2026-05-05,IL,B\x1b[31m,1,Mail,,,,,,\r\n", {},
         {{2, "the Name holds U+001B, which code page 437 lacks"}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ContactHistory read = ParseContactHistory(c.bytes);
        std::vector<long> lines;
        for (const Contact& contact : read.contacts) lines.push_back(contact.line);
        EXPECT_EQ(lines, c.contactLines);
        EXPECT_EQ(read.problems, c.problems);
        EXPECT_EQ(read.torn, c.torn);
        EXPECT_EQ(read.ours, c.ours);
    }
}

TEST(ContactHistoryTest, AShopsHistoryIsItsKeysLinesNewestFirst) {
    auto line = [](const char* date, const char* state, const char* name, const char* zip, const char* note) {
        return std::string(date) + "," + state + "," + name + "," + zip + ",Mail," + note + ",,,,,\r\n";
    };
    const ContactHistory history = ParseContactHistory(
        kEarlierHeader + line("2026-05-01", "IL", "ACME", "62701", "first") + line("2026-05-03", "IL", "ACME", "62701", "third") +
        line("2026-05-02", "IL", "ACME", "62701", "second") + line("2026-05-03", "IL", "ACME", "62702", "other zip") +
        line("2026-05-03", "TX", "ACME", "62701", "other state") + line("2026-05-03", "IL", "ACME INC", "62701", "other name") +
        line("2026-05-03", "IL", "ACME", "62701", "third written later"));
    std::vector<std::string> notes;
    for (const Contact& c : ShopHistory(history, {ShopIdOfKey({"IL", "ACME", "62701"})})) notes.push_back(c.note);
    EXPECT_EQ(notes, (std::vector<std::string>{"third written later", "third", "second", "first"}));
    EXPECT_TRUE(ShopHistory(history, {ShopIdOfKey({"IL", "NOBODY", "62701"})}).empty());
}

// A spreadsheet that saved the file read New England's Zips as numbers;
// the contacts still name their shops.
TEST(ContactHistoryTest, AZipOfOneToFourDigitsIsReadWithItsZeros) {
    struct Case {
        const char* zip;
        const char* read;
    };
    const Case cases[] = {{"1607", "01607"}, {"501", "00501"}, {"7", "00007"}, {"01607", "01607"},
                          {"62701", "62701"}, {"K1A", "K1A"}, {"", ""}, {"12-4", "12-4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        const ContactHistory read =
            ParseContactHistory(kEarlierHeader + "2026-05-04,MA,ALDERWICK," + c.zip + ",Mail,,,BOSTON,,,\r\n");
        ASSERT_EQ(read.contacts.size(), 1u);
        EXPECT_EQ(read.contacts[0].shop.zip, c.read);
    }
}

// A byte the file cannot give back as itself (a NUL, written as the
// blank it shows as) is that blank in the shop's key too, so the line
// written is the shop's line when read.
TEST(ContactHistoryTest, AShopsKeyAndItsLineFollowOneRuleForEveryByte) {
    for (const std::string& name : {std::string("ACME\0CAD", 8), std::string("ACME CAD\0", 9), std::string("\x01\xFF")}) {
        JobShopRecord shop = testing::Shop("X");
        shop[Field::Name] = name;
        const Contact contact = ContactWith("IL", PackRecord(shop), {2026, 5, 4}, ContactMethod::Mail, "");
        const ContactHistory read = ParseContactHistory(kHeader + HistoryLine(contact));
        ASSERT_EQ(read.contacts.size(), 1u);
        EXPECT_EQ(read.contacts[0].shop, KeyOf("IL", PackRecord(shop)));
        EXPECT_EQ(ShopHistory(read, {ShopIdOf("IL", PackRecord(shop))}).size(), 1u);
    }
}

TEST(ContactHistoryTest, BlanksAtTheEndOfAFieldArePaddingAsInARecord) {
    const ContactHistory read = ParseContactHistory(kEarlierHeader + "2026-05-04,IL,  ACME CAD   ,62701 ,Mail,a note  ,,,,,\r\n");
    ASSERT_EQ(read.contacts.size(), 1u);
    EXPECT_EQ(read.contacts[0].shop, (ShopKey{"IL", "  ACME CAD", "62701"}));
    EXPECT_EQ(read.contacts[0].note, "a note");
}

TEST(ContactHistoryTest, EachLineIsVisitedAsItStandsForARewrite) {
    const std::string bytes = kEarlierHeader + kAcmeLine + "garbage\r\n" + "2026-05-06,TX,ZE";
    std::string again;
    std::vector<long> contactLines;
    ForEachHistoryLine(bytes, [&](std::string_view line, const Contact* contact) {
        again += line;
        if (contact != nullptr) contactLines.push_back(contact->line);
    });
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(contactLines, std::vector<long>{2});
}

TEST(ContactHistoryTest, SplittingKeepsEmptyFieldsAndDoubledQuotes) {
    std::string problem;
    EXPECT_EQ(SplitHistoryLine("", problem), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitHistoryLine(",,", problem), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(SplitHistoryLine("\"\",\"a\"\"b\",c", problem), (std::vector<std::string>{"", "a\"b", "c"}));
    std::string written;
    AppendHistoryField(written, "say \"hi\", then go");
    EXPECT_EQ(written, "\"say \"\"hi\"\", then go\"");
}

TEST(ContactHistoryTest, AMissingFileIsAnEmptyHistoryAndSomethingElseIsRefused) {
    testing::TempDirectory dir;
    PosixFileIo io;
    const ContactHistory none = ReadContactHistory(io);
    EXPECT_FALSE(none.present);
    EXPECT_TRUE(none.contacts.empty());
    EXPECT_FALSE(dir.Exists(kHistoryFile)) << "reading made the file";

    dir.Write(kHistoryFile, kEarlierHeader + kAcmeLine);
    const ContactHistory one = ReadContactHistory(io);
    EXPECT_TRUE(one.present);
    ASSERT_EQ(one.contacts.size(), 1u);
    EXPECT_EQ(one.contacts.front().shop.name, "ACME CAD");

    std::filesystem::remove(dir.path() + "/" + kHistoryFile);
    std::filesystem::create_directory(dir.path() + "/" + kHistoryFile);
    EXPECT_THROW(ReadContactHistory(io), FatalError);
}

}  // namespace
}  // namespace vocatrek
