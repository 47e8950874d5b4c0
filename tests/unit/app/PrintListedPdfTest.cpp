// P in a list of shops, its PDF runs: Label Sheet, Envelopes and Cover
// Letters of the listed shops with the person's settings, handed to the
// print spooler with their paper named or written into the data
// directory, then offered to be recorded as sent; what stops a run named
// on row 25.

#include "app/printing/PrintListedPdf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/KeyCodes.h"
#include "store/history/ContactHistory.h"
#include "tests/support/EnvironmentVars.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"
#include "tests/support/pdf/PdfReadback.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::ProgramSession;
using testing::RowText;
using testing::ScreenDump;

// The items of the print menu from Label Sheet on, as the menu holds them.
constexpr int kLabelSheet = 4, kEnvelopes = 5, kCoverLetters = 6;

JobShopRecord Due(const std::string& name, const std::string& address = "1 MAIN ST") {
    return testing::Record({.name = name, .address = address, .city = "TOWN", .state = "AL", .zip = "35004",
                            .phone = "(205) 555-0100"});
}

// Four shops never sent a résumé, one of them without an address; the
// settings of their own, on US Letter; today by the headless clock is
// 12/25/26.
struct PdfSession : ProgramSession {
    PdfSession() {
        WriteStateFile("AL.DAT", {Due("ACME CAD"), Due("BETA DRAFTING"), Due("NO STREET", ""), Due("ZETA DESIGN")});
        fs::create_directories(dir.path() + "/config/vocatrek");
        Settings("");
        ps.environment = testing::EnvironmentFrom({{"XDG_CONFIG_HOME", dir.path() + "/config"}});
        machine.printerName = "shopfloor";
    }
    // The settings file: these lines after the paper; COVER stands for
    // the template cover.txt of the data directory.
    void Settings(std::string lines) {
        if (const auto at = lines.find("COVER"); at != std::string::npos) lines.replace(at, 5, dir.path() + "/cover.txt");
        dir.Write("config/vocatrek/settings", "paper = letter\n" + lines);
    }
    // The list of the shops due, P, then the item of the print menu (it
    // opens on Help), and the answer to a question, once it was shown.
    void PrintFromDueList(int item, std::string_view answer = "") {
        machine.Type("D\r");
        machine.Type("P");
        machine.Key(kKeyHome);
        for (int i = 0; i < item; ++i) machine.Key(kKeyDown);
        machine.Key(kKeyReturn);
        machine.recordFrames = true;
        if (!answer.empty()) machine.Type(answer, 1000);
    }
    bool Asked(const std::string& question) const {
        for (const TextScreen& frame : machine.frames)
            if (RowText(frame, 25).find(question) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Recorded() const {
        std::vector<std::string> names;
        if (!dir.Exists(kHistoryFile)) return names;
        for (const Contact& c : ParseContactHistory(dir.Read(kHistoryFile)).contacts)
            names.push_back(c.shop.name + " " + std::string(MethodName(c.method)) + " " + ShortDate(c.date));
        return names;
    }
    std::string Row25() { return RowText(machine.Screen(), 25); }
};

TEST(PrintListedPdf, ThePrintMenuHoldsThePdfRunsAfterTheFourOfAState) {
    PdfSession s;
    s.machine.Type("D\rP");
    EXPECT_FALSE(s.RunFromStart());
    s.ExpectMenu(8, "Print",
                 {"  Mailing Labels", "  Phone Numbers", "  Fax Numbers", "  All Information", "  Label Sheet",
                  "  Envelopes", "  Cover Letters", "  Return to Prev. Menu", "  Help", "  Boss Key",
                  "  Quit Vocatrek"},
                 8);
}

// Without a print spooler the PDF goes into the data directory, row 25
// says where in full, and the shops it was for are recorded with Y.
TEST(PrintListedPdf, WithoutASpoolerTheLabelsAreWrittenIntoTheDataDirectoryAndRecordedWithY) {
    PdfSession s;
    s.PrintFromDueList(kLabelSheet, "y");
    EXPECT_FALSE(s.RunFromStart());
    EXPECT_TRUE(s.Asked("Record these 3 shops as sent today by Mail? (Y/N)")) << s.Dump();
    ASSERT_TRUE(s.dir.Exists("LABELS.PDF"));
    const std::string pdf = s.dir.Read("LABELS.PDF");
    const testing::PdfInfo info = testing::ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_EQ(info.title, "Vocatrek address labels 5160");
    const std::vector<testing::PdfPage> pages = testing::ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const LabelSheet sheet = *FindLabelSheet("5160");
    EXPECT_EQ(testing::LinesWithin(pages[0], LabelRectangle(sheet, 1)),
              (std::vector<std::string>{"ACME CAD", "1 MAIN ST", "TOWN, AL 35004"}));
    EXPECT_EQ(testing::LinesWithin(pages[0], LabelRectangle(sheet, 3))[0], "ZETA DESIGN");
    EXPECT_TRUE(s.machine.documents.empty());
    EXPECT_EQ(s.Recorded(), (std::vector<std::string>{"ACME CAD Mail 12/25/26", "BETA DRAFTING Mail 12/25/26",
                                                      "ZETA DESIGN Mail 12/25/26"}));
    // The list is made again from the files: the shop without an address
    // is still due.
    EXPECT_NE(RowText(s.machine.Screen(), 4).find("1 shop due"), std::string::npos) << s.Dump();
    const std::string where = s.dir.path() + "/LABELS.PDF";
    const std::string note = "3 contacts recorded: Mail 12/25/26; labels in ";
    const std::string row = RowText(s.machine.Screen(), 25, 2, 79);
    if (note.size() + where.size() <= 78)
        EXPECT_EQ(row.substr(0, note.size() + where.size()), note + where) << s.Dump();
    else
        EXPECT_EQ(row, note + "..." + where.substr(where.size() - (78 - note.size() - 3))) << s.Dump();

    // N: nothing recorded; the note says where it went.
    PdfSession no;
    no.PrintFromDueList(kLabelSheet, "n");
    EXPECT_FALSE(no.RunFromStart());
    EXPECT_TRUE(no.Recorded().empty());
    EXPECT_NE(no.Row25().find("3 labels on 1 sheet in "), std::string::npos) << no.Dump();
    EXPECT_NE(no.Row25().find("LABELS.PDF"), std::string::npos) << no.Dump();
}

// With a print spooler behind LPT1 each run is a job of its own, its
// paper named as CUPS takes it; nothing is written into the directory.
TEST(PrintListedPdf, ThroughTheSpoolerEachRunIsOneJobWithItsMediaNamed) {
    struct Case {
        int item;
        std::string settings;
        std::string title, media, note;
        int pages;
    };
    const Case cases[] = {
        {kLabelSheet, "", "Vocatrek address labels 5160", "na_letter_8.5x11in",
         "Printed 3 labels on 1 sheet to shopfloor", 1},
        {kLabelSheet, "sheet = L7163\n", "Vocatrek address labels L7163", "iso_a4_210x297mm",
         "Printed 3 labels on 1 sheet to shopfloor", 1},
        {kEnvelopes, "return-address = Jane Doe\\n1 Oak St\n", "Vocatrek envelopes 10", "na_number-10_4.125x9.5in",
         "Printed 3 envelopes to shopfloor", 3},
        {kEnvelopes, "return-address = Jane Doe\nenvelope = DL\n", "Vocatrek envelopes DL", "iso_dl_110x220mm",
         "Printed 3 envelopes to shopfloor", 3},
        // A letter for every shop listed, with an address or not.
        {kCoverLetters, "letter = COVER\n", "Vocatrek cover letters", "na_letter_8.5x11in",
         "Printed 4 letters on 4 pages to shopfloor", 4},
    };
    for (const Case& c : cases) {
        PdfSession s;
        s.Settings(c.settings);
        s.dir.Write("cover.txt", "{Date}\n\nDear {Attention}, {Name}\n");
        s.machine.documentSpooler = DocumentPrinting::Printed;
        s.PrintFromDueList(c.item, "n");
        EXPECT_FALSE(s.RunFromStart());
        ASSERT_EQ(s.machine.documents.size(), 1u) << c.title << "\n" << s.Dump();
        const HeadlessMachine::Document& job = s.machine.documents[0];
        EXPECT_EQ(job.job.title, c.title);
        EXPECT_EQ(job.job.media, c.media);
        EXPECT_EQ(job.bytes.substr(0, 5), "%PDF-");
        EXPECT_EQ(testing::ReadPdfInfo(job.bytes).pages, c.pages) << c.title;
        EXPECT_NE(s.Row25().find(c.note), std::string::npos) << c.title << "\n" << s.Dump();
        EXPECT_FALSE(s.dir.Exists("LABELS.PDF") || s.dir.Exists("ENVELOPES.PDF") || s.dir.Exists("LETTERS.PDF"));
        EXPECT_TRUE(s.Recorded().empty());
    }
}

// What stops a run is named on row 25 after the run's name; nothing is
// printed, written or asked.
TEST(PrintListedPdf, AMissingSettingOrABadTemplateIsNamedOnRow25) {
    struct Case {
        int item;
        std::string settings;
        std::string template_;
        std::string row25;
    };
    const Case cases[] = {
        {kCoverLetters, "", "", "Cover Letters: no letter template set: vocatrek set letter FILE"},
        {kEnvelopes, "", "", "Envelopes: no return address set: vocatrek set return-address TEXT"},
        {kCoverLetters, "letter = COVER\n", "Dear {Title} {Name},\n",
         "Cover Letters: cover.txt:1: unknown field {Title}; the fields are {Name}, {Atte"},
        {kCoverLetters, "letter = COVER\n", "", "Cover Letters: "},
    };
    for (const Case& c : cases) {
        PdfSession s;
        s.Settings(c.settings);
        if (!c.template_.empty()) s.dir.Write("cover.txt", c.template_);
        s.machine.documentSpooler = DocumentPrinting::Printed;
        s.PrintFromDueList(c.item);
        EXPECT_FALSE(s.RunFromStart());
        std::string expected = c.row25;
        // A template that is not there: said with its path.
        if (c.template_.empty() && !c.settings.empty()) expected += s.dir.path() + "/cover.txt: there is no such file";
        EXPECT_EQ(RowText(s.machine.Screen(), 25, 2, 1 + static_cast<int>(std::min<std::size_t>(expected.size(), 78))),
                  expected.substr(0, 78))
            << s.Dump();
        EXPECT_TRUE(s.machine.documents.empty());
        EXPECT_FALSE(s.Asked("Record "));
        EXPECT_FALSE(s.dir.Exists("LETTERS.PDF") || s.dir.Exists("ENVELOPES.PDF"));
    }
}

// Settings that cannot be read (a link put under their name) are named,
// not taken for settings none of which is set.
TEST(PrintListedPdf, SettingsThatAreRefusedAreToldOnRow25) {
    PdfSession s;
    s.dir.Write("elsewhere", "paper = letter\n");
    fs::remove(s.dir.path() + "/config/vocatrek/settings");
    fs::create_symlink(s.dir.path() + "/elsewhere", s.dir.path() + "/config/vocatrek/settings");
    s.PrintFromDueList(kLabelSheet);
    EXPECT_FALSE(s.RunFromStart());
    const std::string expected =
        "Label Sheet: " + s.dir.path() + "/config/vocatrek/settings is a symbolic link; the settings live only in "
                                          "a regular file of that name";
    EXPECT_EQ(RowText(s.machine.Screen(), 25, 2, 79), expected.substr(0, 78)) << s.Dump();
    EXPECT_FALSE(s.dir.Exists("LABELS.PDF"));
    EXPECT_FALSE(s.Asked("Record "));
}

TEST(PrintListedPdf, AJobTheSpoolerRefusesIsToldAndNothingIsAsked) {
    PdfSession s;
    s.machine.documentSpooler = DocumentPrinting::Refused;
    s.PrintFromDueList(kLabelSheet);
    EXPECT_FALSE(s.RunFromStart());
    EXPECT_NE(s.Row25().find("Label Sheet: the print spooler refused the job (shopfloor)"), std::string::npos)
        << s.Dump();
    EXPECT_FALSE(s.Asked("Record "));
    EXPECT_FALSE(s.dir.Exists("LABELS.PDF"));
}

TEST(PrintListedPdf, ANoteFitsItsPathOnRow25ByItsEnd) {
    const PdfRunDone shortOne{.printedFor = {}, .what = "3 labels", .written = true, .place = "/data/LABELS.PDF"};
    EXPECT_EQ(PdfRunNote("3 labels", shortOne), "3 labels in /data/LABELS.PDF");
    const PdfRunDone printed{.printedFor = {}, .what = "3 labels", .written = false, .place = "shopfloor"};
    EXPECT_EQ(PdfRunNote("Printed 3 labels", printed), "Printed 3 labels to shopfloor");
    const std::string deep = "/home/jane/" + std::string(80, 'd') + "/vocatrek/LABELS.PDF";
    const PdfRunDone longOne{.printedFor = {}, .what = "3 labels", .written = true, .place = deep};
    const std::string note = PdfRunNote("3 labels", longOne);
    EXPECT_EQ(note.size(), 78u);
    EXPECT_EQ(note.substr(0, 15), "3 labels in ...");
    EXPECT_EQ(note.substr(note.size() - 20), "/vocatrek/LABELS.PDF");
}

}  // namespace
}  // namespace vocatrek
