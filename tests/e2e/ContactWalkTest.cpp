// The job search on a real terminal, from the first key to the log: a
// phone call recorded with S in the viewer, seen with H, the shops due
// with D (on the monochrome display NO_COLOR gives, where the long overdue
// stand out by their mark; the shop just called not among them), mailing
// labels for the shops due printed with P and recorded as sent, and
// `vocatrek log` listing every contact.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>

#include "store/history/CalendarDate.h"
#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "support/Spawn.h"
#include "support/TerminalChecks.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

JobShopRecord Shop(const std::string& name, const std::string& sent) {
    return testing::Record({.name = name, .address = "12 MAIN ST", .city = "MOBILE", .zip = "36601",
                            .phone = "(251) 555-0100", .lastSent1 = sent.substr(0, 2), .lastSent2 = sent.substr(2, 2),
                            .lastSent3 = sent.substr(4, 2)});
}

TEST(ContactWalk, RecordAContactSeeItFindTheShopDuePrintLabelsRecordThemSentAndLogThem) {
    Launch launch = MainProgramLaunch(
        {{"AL.DAT", testing::RecordFile({Shop("ALPHA DESIGN", "      "), Shop("BRAVO CAD WORKS", "010220")})}});
    launch.env["NO_COLOR"] = "1";
    PtyTerminal term(launch);
    ASSERT_NO_FATAL_FAILURE(OpenAlabamaViewer(term));
    ASSERT_TRUE(term.WaitForText("ALPHA DESIGN")) << term.ScreenText();

    // S: today's date, the method menu (Phone is the fourth), the fields
    // the office asks for passed, a note.
    const std::string today = ShortDate(LocalDate(std::time(nullptr)));
    term.Char('S');
    ASSERT_TRUE(term.WaitForText("Record a Contact")) << term.ScreenText();
    EXPECT_NE(term.Row(10).find("DATE: " + today), std::string::npos) << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Interview")) << term.ScreenText();
    for (int i = 0; i < 3; ++i) term.Key(VTERM_KEY_DOWN);
    term.Key(VTERM_KEY_ENTER);
    term.Send("CAD drafter");
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Interview set")) << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);  // no result yet
    for (int i = 0; i < 4; ++i) term.Key(VTERM_KEY_ENTER);  // the reference's two lines, the person, next
    term.Send("asked for Ms Ruiz");
    ASSERT_TRUE(term.WaitForText("asked for Ms Ruiz")) << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Save Contact")) << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Contact recorded: Phone " + today)) << term.ScreenText();

    // H: the contact, in a window of the shop's name.
    term.Char('H');
    ASSERT_TRUE(term.WaitForText("ALPHA DESIGN ├")) << term.ScreenText();
    EXPECT_NE(term.Row(5).find(today + "  Phone     asked for Ms Ruiz"), std::string::npos) << term.ScreenText();
    term.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("Phone     asked") == std::string::npos; }))
        << term.ScreenText();

    // Q: back to the state list; D: the shops due after 30 days. A phone
    // call sends no résumé, but it is a contact: ALPHA waits its 30 days
    // again, as after a résumé.
    term.Char('Q');
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Char('D');
    ASSERT_TRUE(term.WaitUntil([&] { return term.Row(25).starts_with("Due after how many days: 30"); }))
        << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("1 shop due")) << term.ScreenText();
    EXPECT_EQ(term.ScreenText().find("ALPHA DESIGN"), std::string::npos) << term.ScreenText();
    EXPECT_NE(term.Row(5).find("! AL  BRAVO CAD WORKS"), std::string::npos) << "marked: sent years ago\n"
                                                                             << term.ScreenText();
    EXPECT_NE(term.Row(5).find("01/02/20"), std::string::npos) << term.Row(5);

    // P: mailing labels (the menu opens on Help, five below), then Y.
    term.Char('P');
    ASSERT_TRUE(term.WaitForText("Mailing Labels")) << term.ScreenText();
    term.Key(VTERM_KEY_HOME);
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Record this shop as sent today by Mail? (Y/N)")) << term.ScreenText();
    term.Char('y');
    ASSERT_TRUE(term.WaitForText("1 contact recorded: Mail " + today)) << term.ScreenText();
    // No shop is due now: the list is gone, the state list is back.
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Key(VTERM_KEY_ESCAPE);
    const auto status = term.WaitExit();
    ASSERT_TRUE(status.has_value()) << term.ScreenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    ExpectTerminalRestored(term);

    const std::string dir = term.Directory();
    const std::string labels = testing::ReadFile(dir + "/LPT1.PRN");
    EXPECT_EQ(labels.find("ALPHA DESIGN"), std::string::npos);
    EXPECT_NE(labels.find("BRAVO CAD WORKS"), std::string::npos);
    EXPECT_NE(labels.find("This List was Compiled on:"), std::string::npos);

    const SpawnResult log = Spawn(Program({std::string(VOCATREK_BIN_DIR) + "/vocatrek", "log", "-d", dir, "--format",
                                           "csv"}));
    EXPECT_EQ(log.exitCode, 0) << log.err;
    const std::string iso = IsoDate(LocalDate(std::time(nullptr)));
    for (const std::string& line : {iso + ",AL,ALPHA DESIGN,36601,Phone,asked for Ms Ruiz,", std::string(",CAD drafter,,,"),
                                    iso + ",AL,BRAVO CAD WORKS,36601,Mail,,"})
        EXPECT_NE(log.out.find(line), std::string::npos) << line << "\n" << log.out;
}

}  // namespace
}  // namespace vocatrek::e2e
