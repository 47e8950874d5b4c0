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

TEST_F(ContactCommandTest, ADateLastSentCannotHoldIsRefused) {
    struct Case {
        CalendarDate date;
        bool taken;
    };
    const Case cases[] = {{{2070, 6, 1}, false}, {{1968, 12, 31}, false}, {{1969, 1, 1}, true}, {{2026, 12, 1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(IsoDate(c.date));
        ContactOptions options = For("IL", "urbana");
        options.method = ContactMethod::Phone;
        options.date = c.date;
        const Ran ran = RunIt(options);
        EXPECT_EQ(ran.status, c.taken ? kDone : kFailed) << ran.err;
        if (!c.taken) {
            EXPECT_EQ(ran.err, "vocatrek: nothing recorded: " + IsoDate(c.date) +
                                   " is no date a contact can have: its year must be 1969 to 2068, the years Last "
                                   "Sent holds\n");
        }
    }
    EXPECT_EQ(Contacts().size(), 2u);
}

TEST_F(ContactCommandTest, TheSameContactAgainIsSaidAndRecordedOnce) {
    ContactOptions call = For("IL", "urbana");
    call.method = ContactMethod::Phone;
    call.note = "asked for Pat";
    EXPECT_EQ(RunIt(call).out, "Contact recorded: Phone 12/25/26, IL ACME DRAFTING, URBANA\n");
    const Ran again = RunIt(call);
    EXPECT_EQ(again.status, kDone);
    EXPECT_EQ(again.out, "Contact recorded already: Phone 12/25/26, IL ACME DRAFTING, URBANA\n");
    EXPECT_EQ(Contacts().size(), 1u);
}

TEST_F(ContactCommandTest, WhatTheOfficeAsksIsRecordedAndADateAfterTodayRefused) {
    ContactOptions options = For("IL", "urbana");
    options.method = ContactMethod::Online;
    options.details = {.position = "CAD drafter", .result = ContactResult::Applied,
                       .reference = "posting 4711", .person = "", .next = CalendarDate{2027, 1, 4}};
    EXPECT_EQ(RunIt(options).out, "Contact recorded: Online 12/25/26, IL ACME DRAFTING, URBANA\n");
    const std::vector<Contact> recorded = Contacts();
    ASSERT_EQ(recorded.size(), 1u);
    const Contact& c = recorded[0];
    EXPECT_EQ(c.position, "CAD drafter");
    EXPECT_EQ(c.result, ContactResult::Applied);
    EXPECT_EQ(c.reference, "posting 4711");
    EXPECT_EQ(c.person, c.attention) << "the shop's Attention when none is given";
    EXPECT_EQ(c.next, (CalendarDate{2027, 1, 4}));
    EXPECT_EQ(c.shopId, ShopIdOf("IL", PackRecord(SentOn("ACME DRAFTING", "URBANA", "      "))));

    ContactOptions tomorrow = For("IL", "urbana");
    tomorrow.date = CalendarDate{2026, 12, 26};
    const Ran refused = RunIt(tomorrow);
    EXPECT_EQ(refused.status, kFailed);
    EXPECT_EQ(refused.err, "vocatrek: nothing recorded: 12/26/26 is after today: a contact is recorded once it is made\n");
    EXPECT_EQ(Contacts().size(), 1u);
}

TEST_F(ContactCommandTest, AnActivityNamesNoShopAndUndoTakesBackTheNewestContact) {
    ContactOptions fair;
    fair.method = ContactMethod::Activity;
    fair.note = "job fair, Hynes Center";
    EXPECT_EQ(RunIt(fair).out, "Contact recorded: Activity 12/25/26: job fair, Hynes Center\n");
    ContactOptions call = For("IL", "urbana");
    call.method = ContactMethod::Phone;
    RunIt(call);
    ASSERT_EQ(Contacts().size(), 2u);
    EXPECT_EQ(Contacts()[0].shopId, "");

    ContactOptions undo;
    undo.undo = true;
    const Ran first = RunIt(undo);
    EXPECT_EQ(first.status, kDone);
    EXPECT_EQ(first.out, "Contact removed: Phone 12/25/26, IL ACME DRAFTING, URBANA\n");
    EXPECT_EQ(RunIt(undo).out, "Contact removed: Activity 12/25/26: job fair, Hynes Center\n");
    const Ran none = RunIt(undo);
    EXPECT_EQ(none.status, kFailed);
    EXPECT_EQ(none.err, "vocatrek: no contact recorded: nothing to take back\n");
    EXPECT_TRUE(Contacts().empty());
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
