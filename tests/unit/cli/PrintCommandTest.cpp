// `vocatrek print` from the command line to the PDF, read back as any
// reader of it would: which shops, in which order, how many labels,
// sheets, envelopes and pages, what the last line says, the refusals
// that write nothing, --record, the settings, the data directory when
// there is nowhere else to go.

#include "cli/commands/PrintCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "cli/CommandLine.h"
#include "pdf/LabelSheets.h"
#include "pdf/LetterTemplate.h"
#include "text/Words.h"
#include "store/history/ContactHistory.h"
#include "tests/support/EnvironmentVars.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/pdf/PdfReadback.h"

namespace vocatrek::cli {
namespace {

namespace fs = std::filesystem;
using testing::LinesWithin;
using testing::PdfPage;
using testing::ReadPdfInfo;
using testing::ReadPdfWords;
using testing::ScopedVariable;

struct Ran {
    int status = 0;
    std::string out, err;
};

// The date parts of a day so many days before today, as a record holds
// them ("MMDDYY").
std::string DaysAgo(int days) {
    const CalendarDate day = DateFromDays(DaysFromEpoch(LocalDate(std::time(nullptr))) - days);
    const std::string date = ShortDate(day);  // MM/DD/YY
    return date.substr(0, 2) + date.substr(3, 2) + date.substr(6, 2);
}

JobShopRecord Shop(const std::string& name, const std::string& sent, const std::string& address = "1 MAIN ST",
                   const std::string& status = "N") {
    return testing::Record({.name = name, .address = address, .city = "TOWN", .state = "CA", .zip = "90001",
                            .attention = "", .phone = "(555) 555-0100", .fax = "", .lastSent1 = sent.substr(0, 2),
                            .lastSent2 = sent.substr(2, 2), .lastSent3 = sent.substr(4, 2), .misc = "",
                            .status = status});
}

// The data directory the commands run in (the current directory), with
// settings of its own and no printer: the PDF goes where -o says, else
// into the directory.
class PrintCommandTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo io;
    ScopedVariable config{"XDG_CONFIG_HOME", (dir.path() + "/config").c_str()};
    ScopedVariable lpdest{"LPDEST", nullptr};
    ScopedVariable printer{"PRINTER", nullptr};
    // libpaper's answer for the system's paper.
    ScopedVariable paper{"PAPERSIZE", "letter"};

    void SetUp() override {
        // CA: never sent, sent 40 days ago, a Last Sent that is no date,
        // one marked deleted and one without an address; MA: sent 3 days
        // ago, never sent, an école found without its accent.
        dir.Write("CA.DAT", testing::RecordFile({Shop("CA NEVER", "      "), Shop("CA OLD", DaysAgo(40)),
                                                 Shop("CA BAD DATE", "ab  ef"), Shop("CA GONE", "      ", "1 MAIN ST", "Y"),
                                                 Shop("CA NOWHERE", "      ", "")}));
        dir.Write("MA.DAT", testing::RecordFile({Shop("MA RECENT", DaysAgo(3)), Shop("MA NEVER", "      "),
                                                 Shop("\x90" "COLE DRAFTING", DaysAgo(50))}));
        dir.Write("names.txt", "{Name}\n");
    }

    Ran Run(std::vector<const char*> args) {
        args.insert(args.begin(), {"vocatrek", "print"});
        std::ostringstream out, err;
        const Invocation inv = ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
        if (inv.kind != Invocation::Kind::Command) return {inv.status, out.str(), err.str()};
        const int status = RunInvocation(inv, io, out, err);
        return {status, out.str(), err.str()};
    }

    void Set(const std::string& lines) {
        fs::create_directories(dir.path() + "/config/vocatrek");
        dir.Write("config/vocatrek/settings", lines);
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            names.push_back(fs::relative(entry.path(), dir.path()).string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The first line of every page: with the template names.txt, one page a
// shop saying which.
std::vector<std::string> FirstLines(const std::string& pdf) {
    std::vector<std::string> lines;
    for (const PdfPage& page : ReadPdfWords(pdf)) {
        const std::vector<std::string> all = LinesWithin(page, {0, 0, page.size.width, page.size.height});
        lines.push_back(all.empty() ? "" : all.front());
    }
    return lines;
}

TEST_F(PrintCommandTest, TheShopsChosenAreExportsDuesOrFindsInTheirOrder) {
    struct Case {
        std::vector<const char*> args;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        // Every state file in the state list's order, each in its file's;
        // a shop marked deleted never.
        {{}, {"CA NEVER", "CA OLD", "CA BAD DATE", "CA NOWHERE", "MA RECENT", "MA NEVER",
              "ÉCOLE DRAFTING"}},
        {{"--state", "ma", "--state", "CA"},
         {"CA NEVER", "CA OLD", "CA BAD DATE", "CA NOWHERE", "MA RECENT", "MA NEVER",
          "ÉCOLE DRAFTING"}},
        {{"--state", "MA"}, {"MA RECENT", "MA NEVER", "ÉCOLE DRAFTING"}},
        // Due's order: never sent, then no date, then the oldest first.
        {{"--due", "30"}, {"CA NEVER", "CA NOWHERE", "MA NEVER", "CA BAD DATE", "ÉCOLE DRAFTING",
                           "CA OLD"}},
        {{"--due", "45", "--state", "MA"}, {"MA NEVER", "ÉCOLE DRAFTING"}},
        // Find's rule: in any case, accents optional.
        {{"--find", "ecole"}, {"ÉCOLE DRAFTING"}},
        {{"--find", "NEVER", "--state", "CA"}, {"CA NEVER"}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> args = {"letters", "--template", "names.txt", "-o", "out.pdf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ran ran = Run(args);
        ASSERT_EQ(ran.status, kDone) << ran.err;
        EXPECT_EQ(FirstLines(dir.Read("out.pdf")), c.pages) << ran.out;
    }
}

TEST_F(PrintCommandTest, TheLastLineCountsWhatWasPrintedAndTheShopsWithoutAnAddress) {
    std::vector<JobShopRecord> many;
    for (int i = 1; i <= 32; ++i) many.push_back(Shop("SHOP " + std::to_string(i), "      "));
    many.push_back(Shop("NO ADDRESS", "      ", ""));
    dir.Write("TX.DAT", testing::RecordFile(many));
    Set("return-address = Jane Doe\\n1 Oak St\\nSpringfield, IL 62701\n");
    struct Case {
        std::vector<const char*> args;
        std::string line;
        int pages;
        PageSize size;
    };
    const Case cases[] = {
        {{"labels", "--state", "TX"}, "printed 32 labels on 2 sheets to out.pdf; 1 shop has no address", 2, kUsLetter},
        // 29 and 30 of the first sheet, then the second.
        {{"labels", "--state", "MA", "--start", "29"}, "printed 3 labels on 2 sheets to out.pdf", 2, kUsLetter},
        {{"labels", "--state", "CA", "--sheet", "l7163"}, "printed 3 labels on 1 sheet to out.pdf; 1 shop has no address",
         1, kA4},
        {{"envelopes", "--state", "CA"}, "printed 3 envelopes to out.pdf; 1 shop has no address", 3,
         {Inches(9.5), Inches(4.125)}},
        {{"envelopes", "--state", "MA", "--envelope", "dl"}, "printed 3 envelopes to out.pdf", 3,
         {Millimetres(220), Millimetres(110)}},
        // A letter goes to every shop, with an address or not.
        {{"letters", "--state", "CA", "--template", "names.txt"}, "printed 4 letters on 4 pages to out.pdf", 4,
         kUsLetter},
    };
    for (const Case& c : cases) {
        std::vector<const char*> args = c.args;
        args.insert(args.end(), {"-o", "out.pdf"});
        const Ran ran = Run(args);
        EXPECT_EQ(ran.status, kDone) << ran.err;
        EXPECT_EQ(ran.out, c.line + "\n");
        EXPECT_EQ(ran.err, "");
        const testing::PdfInfo info = ReadPdfInfo(dir.Read("out.pdf"));
        EXPECT_EQ(info.pages, c.pages) << c.line;
        ASSERT_FALSE(info.pageSizes.empty());
        EXPECT_NEAR(info.pageSizes[0].width, c.size.width, 0.5) << c.line;
        EXPECT_NEAR(info.pageSizes[0].height, c.size.height, 0.5) << c.line;
    }
}

// One sheet end to end: every word inside the label of its shop, the
// shops in the file's order from the start label on, nothing on the
// labels before it.
TEST_F(PrintCommandTest, EveryWordOfALabelStandsInsideItsLabel) {
    const Ran ran = Run({"labels", "--state", "CA", "--sheet", "5160", "--start", "4", "-o", "out.pdf"});
    ASSERT_EQ(ran.status, kDone) << ran.err;
    const std::vector<PdfPage> pages = ReadPdfWords(dir.Read("out.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    const LabelSheet sheet = *FindLabelSheet("5160");
    for (const testing::PdfWord& word : pages[0].words) {
        bool inOne = false;
        for (int label = 4; label <= 6; ++label)
            inOne = inOne || testing::Inside(word.box, LabelRectangle(sheet, label).Inset(sheet.textMargin), 0.5);
        EXPECT_TRUE(inOne) << word.text;
    }
    const std::vector<std::vector<std::string>> expected = {
        {}, {}, {}, {"CA NEVER", "1 MAIN ST", "TOWN, CA 90001"}, {"CA OLD", "1 MAIN ST", "TOWN, CA 90001"},
        {"CA BAD DATE", "1 MAIN ST", "TOWN, CA 90001"}, {}};
    for (int label = 1; label <= 7; ++label)
        EXPECT_EQ(LinesWithin(pages[0], LabelRectangle(sheet, label)), expected[static_cast<std::size_t>(label - 1)])
            << "label " << label;
}

// Run with a context of its own, for the day: a letter's fields filled
// and none left over.
TEST_F(PrintCommandTest, ALettersFieldsAreFilledAndItsDateWrittenOut) {
    dir.Write("cover.txt", "{Date}\n\n{Name}\n{Attention}\n{Address}\n{City}, {State} {Zip}\n{Phone}\n\n"
                           "Dear Sir or Madam, I apply for the position of {Position}.\n");
    dir.Write("IL.DAT", testing::RecordFile({testing::Record({.name = "ACME CAD", .address = "12 MAIN ST",
                                                               .city = "PEORIA", .state = "IL", .zip = "61602",
                                                               .attention = "J. DOE", .phone = "(309) 555-0100"})}));
    const char* args[] = {"vocatrek", "print", "letters", "--state", "IL", "--template", "cover.txt",
                          "--position", "Senior Drafter", "-o", "out.pdf"};
    std::ostringstream out, err;
    const Invocation inv = ParseCommandLine(11, args, out, err);
    ASSERT_EQ(inv.kind, Invocation::Kind::Command) << err.str();
    const CommandContext context{.io = io, .out = out, .err = err, .today = {2027, 1, 4},
                                 .getenv = testing::EnvironmentFrom({{"XDG_CONFIG_HOME", dir.path() + "/config"}}),
                                 .startDirectory = dir.path(), .dataDirectory = dir.path()};
    EXPECT_EQ(inv.parsed->Run(context), kDone) << err.str();
    const std::vector<PdfPage> pages = ReadPdfWords(dir.Read("out.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string> lines = LinesWithin(pages[0], {0, 0, pages[0].size.width, pages[0].size.height});
    EXPECT_EQ(lines, (std::vector<std::string>{"January 4, 2027", "ACME CAD", "J. DOE", "12 MAIN ST",
                                               "PEORIA, IL 61602", "(309) 555-0100",
                                               "Dear Sir or Madam, I apply for the position of Senior Drafter."}));
}

TEST_F(PrintCommandTest, WhatCannotBePrintedIsRefusedWithStatus2AndNothingWritten) {
    dir.Write("bad.txt", "{Date}\n\nDear {Title} {Name},\n");
    // A position the history holds: 40 characters of the code page.
    const std::string kLongPosition(41, 'x');
    struct Case {
        std::vector<const char*> args;
        std::string err;
    };
    const Case cases[] = {
        {{"labels", "--sheet", "9999"}, "--sheet: \"9999\" is no label sheet: 5160, 5161, 5162, 5163, L7160, L7163"},
        {{"envelopes", "--envelope", "B4"}, "--envelope: \"B4\" is no envelope: 10, DL, C5"},
        {{"letters", "--paper", "legal", "--template", "names.txt"}, "--paper: \"legal\" is no paper: letter, a4"},
        {{"labels", "--start", "31"}, "vocatrek: nothing printed: --start: a 5160 sheet has labels 1 to 30"},
        {{"labels", "--sheet", "5163", "--start", "11"}, "vocatrek: nothing printed: --start: a 5163 sheet has labels 1 to 10"},
        {{"labels", "--start", "0"}, "--start takes the number of a label, 1 or more; \"0\" is not one"},
        {{"letters", "--template", "bad.txt"},
         "vocatrek: nothing printed: bad.txt:3: unknown field {Title}; the fields are {Name}, {Attention}, {Address}, "
         "{City}, {State}, {Zip}, {Phone}, {Date}, {Position}"},
        {{"letters"}, "vocatrek: nothing printed: no letter template: give --template FILE or vocatrek set letter FILE"},
        {{"envelopes"}, "vocatrek: nothing printed: no return address set: vocatrek set return-address "
                        "\"NAME\\nSTREET\\nCITY\""},
        {{"envelopes", "--sheet", "5160"}, "--sheet and --start are for labels"},
        {{"labels", "--template", "names.txt"}, "--template is for letters"},
        {{"letters", "--template", "names.txt", "--position", kLongPosition.c_str()},
         "--position holds 41 characters; it holds at most 40"},
        {{"letters", "--template", "names.txt", "--position", "CAD \u2603", "--record"}, "--position holds "},
        {{"labels", "-o", "a.pdf", "-P", "shopfloor"}, "give -o FILE or -P DEST, not both"},
        {{"labels", "--due", "3", "--find", "acme"}, "give --due or --find, not both"},
        {{"labels", "-P", "two words"}, "-P: \"two words\" is no name of a print destination"},
        {{"stickers"}, "KIND: \"stickers\" is no kind of print: labels, envelopes or letters"},
    };
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        std::vector<const char*> args = c.args;
        args.push_back("--record");
        const Ran ran = Run(args);
        EXPECT_EQ(ran.status, kWrongUsage) << c.err;
        EXPECT_NE(ran.err.find(c.err), std::string::npos) << ran.err;
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(Files(), before) << c.err << ": no PDF, no work file, no history";
    }
    // Without --record a position is a letter's only.
    const Ran position = Run({"envelopes", "--position", "Drafter"});
    EXPECT_EQ(position.status, kWrongUsage);
    EXPECT_NE(position.err.find("--position is for letters, and for the contacts of --record"), std::string::npos);
    EXPECT_EQ(Files(), before);
}

TEST_F(PrintCommandTest, NoShopToPrintIsStatus1AndWritesNothing) {
    struct Case {
        std::vector<const char*> args;
        std::string err;
    };
    const Case cases[] = {
        {{"labels", "--find", "zzz"}, "vocatrek: nothing printed: no shop holds \"zzz\"\n"},
        {{"labels", "--find", "nowhere", "--state", "CA"}, "vocatrek: nothing printed: the shop chosen has no address\n"},
        {{"envelopes", "--find", "nowhere", "--state", "VT"},
         "vocatrek: nothing printed: none of the 2 shops chosen has an address\n"},
        {{"labels", "--state", "TX"}, "vocatrek: nothing printed: there is no shop in the state files chosen\n"},
        {{"labels", "--due", "30", "--state", "VT"}, "vocatrek: nothing printed: no shop is due after 30 days\n"},
    };
    dir.Write("VT.DAT", testing::RecordFile({Shop("VT NOWHERE", DaysAgo(1), ""), Shop("VT NOWHERE TOO", DaysAgo(2), "")}));
    Set("return-address = Me\n");
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        const Ran ran = Run(c.args);
        EXPECT_EQ(ran.status, kFailed);
        EXPECT_EQ(ran.err, c.err);
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(PrintCommandTest, RecordRecordsEachShopPrintedForOnceAsMailToday) {
    const Ran ran = Run({"labels", "--state", "CA", "--record", "-o", "out.pdf"});
    ASSERT_EQ(ran.status, kDone) << ran.err;
    const CalendarDate today = LocalDate(std::time(nullptr));
    EXPECT_EQ(ran.out, "printed 3 labels on 1 sheet to out.pdf; 1 shop has no address\n"
                       "3 contacts recorded: Mail " + ShortDate(today) + "\n");
    const std::vector<Contact> contacts = ParseContactHistory(dir.Read(kHistoryFile)).contacts;
    std::vector<std::string> names;
    for (const Contact& contact : contacts) {
        names.push_back(contact.shop.name);
        EXPECT_EQ(contact.method, ContactMethod::Mail);
        EXPECT_EQ(contact.date, today);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CA NEVER", "CA OLD", "CA BAD DATE"}))
        << "each shop with a label once, the one without none";
    const std::string sent = DaysAgo(0);
    for (const JobShopRecord& shop : testing::RecordsIn(dir.Read("CA.DAT"))) {
        const std::string name(TrimTrailingBlanks(shop[Field::Name]));
        const std::string lastSent = shop[Field::LastSent1] + shop[Field::LastSent2] + shop[Field::LastSent3];
        const bool printed = name == "CA NEVER" || name == "CA OLD" || name == "CA BAD DATE";
        EXPECT_EQ(lastSent == sent, printed) << name;
    }

    // The same labels again the same day are the same mailing: each shop
    // is recorded once.
    const Ran again = Run({"labels", "--state", "CA", "--record", "-o", "out.pdf"});
    ASSERT_EQ(again.status, kDone) << again.err;
    EXPECT_EQ(again.out, "printed 3 labels on 1 sheet to out.pdf; 1 shop has no address\n"
                         "0 contacts recorded: Mail " + ShortDate(today) + "; 3 already\n");
    EXPECT_EQ(ParseContactHistory(dir.Read(kHistoryFile)).contacts.size(), 3u);

    // A letter goes to the shop without an address too, and the contacts
    // carry the position applied for.
    const Ran letters = Run({"letters", "--find", "nowhere", "--template", "names.txt", "--position",
                             "Senior Drafter", "--record", "-o", "l.pdf"});
    ASSERT_EQ(letters.status, kDone) << letters.err;
    std::vector<Contact> now = ParseContactHistory(dir.Read(kHistoryFile)).contacts;
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now.back().shop.name, "CA NOWHERE");
    EXPECT_EQ(now.back().position, "Senior Drafter");
    EXPECT_EQ(now.front().position, "") << "labels recorded without --position";
    EXPECT_EQ(FirstLines(dir.Read("l.pdf")), std::vector<std::string>{"CA NOWHERE"});

    // Labels too may record the position they went out for.
    ASSERT_EQ(Run({"labels", "--find", "recent", "--position", "CAD Designer", "--record", "-o", "out.pdf"}).status,
              kDone);
    now = ParseContactHistory(dir.Read(kHistoryFile)).contacts;
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now.back().shop.name, "MA RECENT");
    EXPECT_EQ(now.back().position, "CAD Designer");

    // Without --record nothing is recorded.
    ASSERT_EQ(Run({"labels", "--state", "MA", "-o", "out.pdf"}).status, kDone);
    EXPECT_EQ(ParseContactHistory(dir.Read(kHistoryFile)).contacts.size(), 5u);
}

TEST_F(PrintCommandTest, WithNowhereElseToGoThePdfIsWrittenIntoTheDataDirectory) {
    struct Case {
        std::vector<std::string> args;
        const char* file;
        std::string line;
    };
    Set("return-address = Jane Doe\\n1 Oak St\n");
    const Case cases[] = {
        {{"labels"}, "LABELS.PDF", "printed 3 labels on 1 sheet to "},
        {{"envelopes"}, "ENVELOPES.PDF", "printed 3 envelopes to "},
        {{"letters", "--template", dir.path() + "/names.txt"}, "LETTERS.PDF", "printed 3 letters on 3 pages to "},
    };
    // Run from elsewhere, the data directory named with -d.
    const testing::Elsewhere start;
    ASSERT_EQ(::chdir(start.path.c_str()), 0);
    for (const Case& c : cases) {
        std::vector<const char*> args;
        for (const std::string& arg : c.args) args.push_back(arg.c_str());
        args.insert(args.end(), {"-d", dir.path().c_str(), "--state", "MA"});
        const Ran ran = Run(args);
        ASSERT_EQ(ran.status, kDone) << ran.err;
        EXPECT_EQ(ran.out, c.line + dir.path() + "/" + c.file + "\n");
        EXPECT_EQ(dir.Read(c.file).substr(0, 5), "%PDF-") << c.file;
        EXPECT_FALSE(fs::exists(start.path / c.file));
    }
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
}

TEST_F(PrintCommandTest, TheSettingsChooseWhatItIsPrintedOnUnlessAnOptionDoes) {
    dir.Write("cover.txt", "{Name}\n");
    struct Case {
        std::string settings;
        const char* paperSize;  // PAPERSIZE: the system's paper
        std::vector<const char*> args;
        std::string title;
        PageSize size;
    };
    const Case cases[] = {
        {"", "letter", {"labels"}, "Vocatrek address labels 5160", kUsLetter},
        {"", "a4", {"labels"}, "Vocatrek address labels L7160", kA4},
        {"paper = a4\n", "letter", {"labels"}, "Vocatrek address labels L7160", kA4},
        {"sheet = L7163\n", "letter", {"labels"}, "Vocatrek address labels L7163", kA4},
        {"sheet = L7163\n", "letter", {"labels", "--sheet", "5163"}, "Vocatrek address labels 5163", kUsLetter},
        {"", "letter", {"labels", "--paper", "a4"}, "Vocatrek address labels L7160", kA4},
        {"return-address = Me\n", "letter", {"envelopes"}, "Vocatrek envelopes 10", {Inches(9.5), Inches(4.125)}},
        {"return-address = Me\n", "a4", {"envelopes"}, "Vocatrek envelopes DL", {Millimetres(220), Millimetres(110)}},
        {"return-address = Me\nenvelope = C5\n", "letter", {"envelopes"}, "Vocatrek envelopes C5",
         {Millimetres(229), Millimetres(162)}},
        {"letter = " + dir.path() + "/cover.txt\n", "a4", {"letters"}, "Vocatrek cover letters", kA4},
        {"letter = " + dir.path() + "/cover.txt\npaper = letter\n", "a4", {"letters"}, "Vocatrek cover letters",
         kUsLetter},
        {"letter = " + dir.path() + "/cover.txt\n", "a4", {"letters", "--paper", "letter"}, "Vocatrek cover letters",
         kUsLetter},
    };
    for (const Case& c : cases) {
        Set(c.settings);
        ScopedVariable system("PAPERSIZE", c.paperSize);
        std::vector<const char*> args = c.args;
        args.insert(args.end(), {"--state", "MA", "-o", "out.pdf"});
        const Ran ran = Run(args);
        ASSERT_EQ(ran.status, kDone) << c.settings << ran.err;
        const testing::PdfInfo info = ReadPdfInfo(dir.Read("out.pdf"));
        EXPECT_EQ(info.title, c.title) << c.settings << " " << c.paperSize;
        ASSERT_FALSE(info.pageSizes.empty());
        EXPECT_NEAR(info.pageSizes[0].width, c.size.width, 0.5) << c.title;
        EXPECT_NEAR(info.pageSizes[0].height, c.size.height, 0.5) << c.title;
    }
}

}  // namespace
}  // namespace vocatrek::cli
