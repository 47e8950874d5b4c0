// `vocatrek contact` on a data directory of its own: the one shop found
// is recorded and its Last Sent set as the viewer's S sets it; several
// are listed and nothing is recorded; none; a lock held by another copy.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands/ContactCommand.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

const CalendarDate kToday{2026, 12, 25};

JobShopRecord SentOn(const std::string& name, const std::string& city, const std::string& date) {
    JobShopRecord shop = testing::Shop(name);
    shop[Field::City] = city;
    shop[Field::LastSent1] = date.substr(0, 2);
    shop[Field::LastSent2] = date.substr(2, 2);
    shop[Field::LastSent3] = date.substr(4, 2);
    return shop;
}

const std::string kIllinois = testing::RecordFile({SentOn("ACME CAD", "PEORIA", "010226"),
                                                    SentOn("ACME DRAFTING", "URBANA", "      "),
                                                    SentOn("ZETA DESIGN", "SPRINGFIELD", "123126")});

struct Ran {
    int status;
    std::string out, err;
};

Ran RunIt(ContactOptions options) {
    PosixFileIo io;
    std::ostringstream out, err;
    int paused = 0;
    const int status = RunContact(io, options, kToday, out, err, [&](int) {
        if (++paused > 3) throw std::runtime_error("waited");
    });
    return {status, out.str(), err.str()};
}

ContactOptions For(const std::string& state, const std::string& text) {
    ContactOptions options;
    options.state = state;
    options.text = text;
    return options;
}

class ContactCommandTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    void SetUp() override { dir.Write("IL.DAT", kIllinois); }
    std::vector<Contact> Contacts() const { return ParseContactHistory(dir.Read(kHistoryFile)).contacts; }
};

TEST_F(ContactCommandTest, TheOneShopFoundIsRecordedAndItsLastSentSet) {
    ContactOptions options = For("il", "peoria");
    options.note = "r\x82sum\x82 v3";
    const Ran ran = RunIt(options);
    EXPECT_EQ(ran.status, kDone) << ran.err;
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, "Contact recorded: Mail 12/25/26, IL ACME CAD, PEORIA; Last Sent set to 12/25/26\n");
    const std::vector<Contact> contacts = Contacts();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].shop, (ShopKey{"IL", "ACME CAD", "62701"}));
    EXPECT_EQ(contacts[0].date, kToday);
    EXPECT_EQ(contacts[0].note, "r\x82sum\x82 v3");
    EXPECT_EQ(contacts[0].city, "PEORIA");
    JobShopRecord sent = SentOn("ACME CAD", "PEORIA", "122526");
    EXPECT_EQ(dir.Read("IL.DAT"), testing::RecordFile({sent, SentOn("ACME DRAFTING", "URBANA", "      "),
                                                       SentOn("ZETA DESIGN", "SPRINGFIELD", "123126")}));
}

TEST_F(ContactCommandTest, ACallOrALaterDateLeavesLastSentAsItIs) {
    ContactOptions call = For("IL", "urbana");
    call.method = ContactMethod::Phone;
    call.date = CalendarDate{2026, 12, 24};
    EXPECT_EQ(RunIt(call).out, "Contact recorded: Phone 12/24/26, IL ACME DRAFTING, URBANA\n");
    const Ran later = RunIt(For("IL", "zeta"));
    EXPECT_EQ(later.out, "Contact recorded: Mail 12/25/26, IL ZETA DESIGN, SPRINGFIELD; Last Sent stays 12/31/26\n");
    EXPECT_EQ(dir.Read("IL.DAT"), kIllinois);
    EXPECT_EQ(Contacts().size(), 2u);
}

TEST_F(ContactCommandTest, SeveralShopsAreListedAndNothingIsRecorded) {
    const Ran ran = RunIt(For("IL", "acme"));
    EXPECT_EQ(ran.status, kFailed);
    EXPECT_EQ(ran.out, "IL\t1\tACME CAD\tPEORIA\t(217) 555-0100\nIL\t2\tACME DRAFTING\tURBANA\t(217) 555-0100\n");
    EXPECT_EQ(ran.err, "vocatrek: nothing recorded: 2 shops of IL hold \"acme\"; give a text only one of them holds\n");
    EXPECT_FALSE(dir.Exists(kHistoryFile));
    EXPECT_EQ(dir.Read("IL.DAT"), kIllinois);
}

TEST_F(ContactCommandTest, NoShopFoundRecordsNothing) {
    for (const auto& [state, text] : {std::pair{"IL", "nobody"}, std::pair{"TX", "acme"}, std::pair{"IL", "€uro"}}) {
        const Ran ran = RunIt(For(state, text));
        EXPECT_EQ(ran.status, kFailed) << text;
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err.rfind("vocatrek: nothing recorded: ", 0), 0u) << ran.err;
    }
    EXPECT_FALSE(dir.Exists(kHistoryFile));
    EXPECT_FALSE(dir.Exists("TX.DAT")) << "a state without a file is not made";
}

TEST_F(ContactCommandTest, AnotherCopyHoldingTheLockIsWaitedForOrWithNoWaitGivenUpOn) {
    const int held = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ContactOptions noWait = For("IL", "peoria");
    noWait.noWait = true;
    const Ran gaveUp = RunIt(noWait);
    EXPECT_EQ(gaveUp.status, kFailed);
    EXPECT_EQ(gaveUp.out, "");
    EXPECT_NE(gaveUp.err.find("another copy of vocatrek is working in "), std::string::npos) << gaveUp.err;
    EXPECT_NE(gaveUp.err.find(": nothing recorded\n"), std::string::npos) << gaveUp.err;
    // Without it the command waits: its pauses are told here, and the
    // fourth gives up the test's patience.
    EXPECT_THROW(RunIt(For("IL", "peoria")), std::runtime_error);
    ::close(held);
    EXPECT_FALSE(dir.Exists(kHistoryFile));
    EXPECT_EQ(dir.Read("IL.DAT"), kIllinois);
}

}  // namespace
}  // namespace vocatrek::cli
