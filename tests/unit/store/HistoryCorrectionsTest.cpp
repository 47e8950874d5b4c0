// Corrections of the contact history and the upgrade of a file in the
// earlier eleven columns: the line found by its contact where the file
// has changed, every other line byte for byte; the fault and crash sweeps
// (every call failing, or the program stopping there, in turn: the file
// is wholly old or wholly new, no line lost); and two copies appending
// at every call of a third copy's removal or upgrade, none of their lines
// lost.

#include "store/history/HistoryCorrections.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/FatalError.h"
#include "store/history/HistoryChanges.h"
#include "store/history/HistoryFile.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::FaultyFileIo;
using testing::IoCall;

const std::string kHeader = std::string(kHistoryHeader) + "\r\n";
const std::string kEarlierHeader = std::string(kEarlierHistoryHeader) + "\r\n";

Contact ContactOf(const std::string& name, int day, const std::string& note = "") {
    return ContactWith("IL", PackRecord(testing::Shop(name)), {2026, 5, day}, ContactMethod::Mail, note);
}

// The line of a contact in the earlier eleven columns.
std::string EarlierLine(const Contact& c) {
    const std::string line = HistoryLine(c);
    std::size_t at = 0;
    for (int commas = 0; commas < 11; ++commas) at = line.find(',', at) + 1;
    return line.substr(0, at - 1) + "\r\n";
}

const Contact kAcme = ContactOf("ACME", 4), kBeta = ContactOf("BETA", 5), kGamma = ContactOf("GAMMA", 6);

// A contact as read back from line `line` of a file.
Contact AtLine(Contact c, long line) {
    c.line = line;
    return c;
}

class HistoryCorrectionsTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo posix;
    FaultyFileIo io{posix};
    std::string History() const { return dir.Read(kHistoryFile); }
};

TEST_F(HistoryCorrectionsTest, AChangeOrARemovalTouchesItsOneLineWhereverItIsNow) {
    dir.Write(kHistoryFile, kHeader + HistoryLine(kAcme) + "a damaged line\r\n" + HistoryLine(kBeta));
    const Contact shown = AtLine(kBeta, 4);
    // Another copy appended and took back a line before it meanwhile.
    dir.Write(kHistoryFile, kHeader + HistoryLine(kGamma) + HistoryLine(kAcme) + "a damaged line\r\n" +
                                HistoryLine(kBeta));
    Contact changed = kBeta;
    changed.position = "CAD drafter";
    changed.result = ContactResult::Applied;
    EXPECT_EQ(ChangeContact(io, shown, changed), CorrectionOutcome::Done);
    EXPECT_EQ(History(), kHeader + HistoryLine(kGamma) + HistoryLine(kAcme) + "a damaged line\r\n" + HistoryLine(changed));
    // Changed already: the shown contact is no more.
    EXPECT_EQ(ChangeContact(io, shown, kAcme), CorrectionOutcome::Gone);
    EXPECT_EQ(RemoveContact(io, AtLine(kAcme, 3)), CorrectionOutcome::Done);
    EXPECT_EQ(History(), kHeader + HistoryLine(kGamma) + "a damaged line\r\n" + HistoryLine(changed));
    EXPECT_EQ(RemoveContact(io, AtLine(kAcme, 3)), CorrectionOutcome::Gone);

    const TakenBack back = TakeBackNewestContact(io);
    ASSERT_EQ(back.outcome, CorrectionOutcome::Done);
    EXPECT_EQ(back.contact->position, "CAD drafter");
    EXPECT_EQ(History(), kHeader + HistoryLine(kGamma) + "a damaged line\r\n");
    EXPECT_EQ(TakeBackNewestContact(io).outcome, CorrectionOutcome::Done);
    EXPECT_EQ(TakeBackNewestContact(io).outcome, CorrectionOutcome::Empty);
    EXPECT_EQ(History(), kHeader + "a damaged line\r\n");
    for (const char* work : {kHistoryWorkFile}) EXPECT_FALSE(dir.Exists(work));

    dir.Write(kHistoryFile, "List,Name\r\nIL,ACME\r\n");
    EXPECT_EQ(RemoveContact(io, kAcme), CorrectionOutcome::NotOurs);
    EXPECT_EQ(History(), "List,Name\r\nIL,ACME\r\n");
}

TEST_F(HistoryCorrectionsTest, TheFirstChangeBringsAFileInTheEarlierColumnsUpToDateKeepingEveryLine) {
    const std::string earlier = kEarlierHeader + EarlierLine(kAcme) + "a damaged line\r\n" + EarlierLine(kBeta);
    dir.Write(kHistoryFile, earlier);
    ASSERT_TRUE(ParseContactHistory(earlier).earlierColumns);
    AppendContact(io, kGamma);
    // The Person of an earlier line is empty: it was never asked.
    Contact acme = kAcme, beta = kBeta;
    acme.person = beta.person = "";
    EXPECT_EQ(History(), kHeader + HistoryLine(acme) + "a damaged line\r\n" + HistoryLine(beta) + HistoryLine(kGamma));
    EXPECT_EQ(io.Count(IoCall::Rename), 1);
}

// Call k of the operation fails with each error in turn, or the program
// stops dead there; the file must then be one of `states`, and what is
// left takes the operation again, ending as the last of them.
void Sweep(const testing::TempDirectory& dir, const std::string& before, const std::vector<std::string>& states,
           const std::function<void(FileIo&)>& operation) {
    PosixFileIo posix;
    std::vector<testing::IoEvent> log;
    {
        dir.Write(kHistoryFile, before);
        FaultyFileIo probe(posix);
        operation(probe);
        ASSERT_EQ(dir.Read(kHistoryFile), states.back()) << "the run without a fault";
        log = probe.log();
    }
    int stopped = 0;
    for (long k = 1; k <= static_cast<long>(log.size()); ++k) {
        for (const int error : {0, EIO, ENOSPC}) {
            if (error == 0 && log[static_cast<std::size_t>(k - 1)].call == IoCall::Close) continue;
            SCOPED_TRACE("call " + std::to_string(k) + " (" + testing::NameOf(log[static_cast<std::size_t>(k - 1)].call) +
                         " " + log[static_cast<std::size_t>(k - 1)].path + ")" + (error == 0 ? " stopped dead" : " failing"));
            dir.Write(kHistoryFile, before);
            std::remove(kHistoryWorkFile);
            FaultyFileIo faulty(posix);
            faulty.skipSync = true;
            if (error == 0) faulty.CrashAt(k);
            else faulty.FailAt(k, error);
            try {
                operation(faulty);
            } catch (const FatalError&) {
                ++stopped;
            } catch (const testing::SimulatedCrash&) {
                ++stopped;
            }
            const std::string now = dir.Read(kHistoryFile);
            EXPECT_NE(std::find(states.begin(), states.end(), now), states.end()) << now;
            if (error != 0) {
                EXPECT_FALSE(dir.Exists(kHistoryWorkFile));
            }
            PosixFileIo again;
            if (now != states.back()) operation(again);
            EXPECT_EQ(dir.Read(kHistoryFile), states.back()) << "the operation again";
        }
    }
    EXPECT_GT(stopped, 10);
}

TEST_F(HistoryCorrectionsTest, EveryCallOfAnUpgradeOrARemovalFailingOrStoppingLosesNoLine) {
    const std::string earlier = kEarlierHeader + EarlierLine(kAcme) + EarlierLine(kBeta);
    Contact acme = kAcme, beta = kBeta;
    acme.person = beta.person = "";
    const std::string upgraded = kHeader + HistoryLine(acme) + HistoryLine(beta);
    {
        SCOPED_TRACE("an upgrade, then the append");
        Sweep(dir, earlier, {earlier, upgraded, upgraded + HistoryLine(kGamma)},
              [](FileIo& with) { AppendContact(with, kGamma); });
    }
    {
        SCOPED_TRACE("a removal");
        const std::string three = kHeader + HistoryLine(kAcme) + HistoryLine(kBeta) + HistoryLine(kGamma);
        Sweep(dir, three, {three, kHeader + HistoryLine(kAcme) + HistoryLine(kGamma)},
              [](FileIo& with) { RemoveContact(with, AtLine(kBeta, 3)); });
    }
    {
        SCOPED_TRACE("a change");
        Contact changed = kBeta;
        changed.note = "changed";
        const std::string two = kHeader + HistoryLine(kAcme) + HistoryLine(kBeta);
        Sweep(dir, two, {two, kHeader + HistoryLine(kAcme) + HistoryLine(changed)},
              [&](FileIo& with) { ChangeContact(with, AtLine(kBeta, 3), changed); });
    }
}

// Gives up at once, noting that the lock was held.
struct NoteAndGiveUp : LockWaiter {
    bool found = false;
    bool KeepWaiting(const std::string&) override {
        found = true;
        return false;
    }
};

// Two copies append, one just before call k of the third copy's removal
// or upgrade and one right after it, for every k; a copy that finds the
// lock held appends once the third is done. Every appended line is there
// and the removal or upgrade is whole.
TEST_F(HistoryCorrectionsTest, TwoCopiesAppendingWhileAThirdRemovesOrUpgradesLoseNoLine) {
    const Contact fromB = ContactOf("BRAVO FROM COPY B", 7), fromC = ContactOf("CHARLIE FROM COPY C", 8);
    struct Case {
        const char* what;
        std::string before;
        std::function<void(FileIo&)> third;
        std::vector<std::string> names;  // of the file's contacts once all are done, in some order
    };
    const std::string three = kHeader + HistoryLine(kAcme) + HistoryLine(kBeta) + HistoryLine(kGamma);
    const Case cases[] = {
        {"a removal", three, [](FileIo& with) { RemoveContact(with, AtLine(kBeta, 3)); },
         {"ACME", "GAMMA", "BRAVO FROM COPY B", "CHARLIE FROM COPY C"}},
        {"an undo", three, [](FileIo& with) { TakeBackNewestContact(with); }, {}},
        {"an upgrade", kEarlierHeader + EarlierLine(kAcme) + EarlierLine(kBeta),
         [](FileIo& with) { AppendContact(with, kGamma); },
         {"ACME", "BETA", "GAMMA", "BRAVO FROM COPY B", "CHARLIE FROM COPY C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long calls = 0;
        {
            dir.Write(kHistoryFile, c.before);
            FaultyFileIo probe(posix);
            c.third(probe);
            calls = probe.calls();

        }
        int waited = 0;
        for (long k = 1; k <= calls; ++k) {
            SCOPED_TRACE("the others at call " + std::to_string(k));
            dir.Write(kHistoryFile, c.before);
            FaultyFileIo third(posix);
            PosixFileIo b, cc;
            NoteAndGiveUp bWaiter, cWaiter;
            bool cCame = false;
            third.onCall = [&, k](const testing::IoEvent&) {
                if (third.calls() == k) AppendContact(b, fromB, &bWaiter);
                if (third.calls() == k + 1) cCame = true, AppendContact(cc, fromC, &cWaiter);
            };
            c.third(third);
            third.onCall = nullptr;
            if (bWaiter.found) AppendContact(b, fromB);
            // C's turn came after the last call: it appends once all is done.
            if (cWaiter.found || !cCame) AppendContact(cc, fromC);
            waited += bWaiter.found + cWaiter.found;
            const ContactHistory read = ParseContactHistory(dir.Read(kHistoryFile));
            EXPECT_TRUE(read.problems.empty());
            EXPECT_FALSE(read.earlierColumns);
            std::vector<std::string> names;
            for (const Contact& contact : read.contacts) names.push_back(contact.shop.name);
            const auto has = [&](const std::string& name) { return std::count(names.begin(), names.end(), name); };
            if (!c.names.empty()) {
                EXPECT_EQ(has("BRAVO FROM COPY B"), 1);
                EXPECT_EQ(has("CHARLIE FROM COPY C"), 1);
                std::vector<std::string> sorted = names, expected = c.names;
                std::sort(sorted.begin(), sorted.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(sorted, expected);
            } else {
                // The undo took back the newest line when it ran: GAMMA,
                // or a line a copy had appended before it; the rest stay.
                EXPECT_EQ(names.size(), 4u);
                EXPECT_EQ(has("ACME") + has("BETA"), 2);
                EXPECT_EQ(has("GAMMA") + has("BRAVO FROM COPY B") + has("CHARLIE FROM COPY C"), 2);
            }
        }
        EXPECT_GT(waited, 0) << "some appends met the third copy holding the lock";
    }
}

}  // namespace
}  // namespace vocatrek
