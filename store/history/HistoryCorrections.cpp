#include "store/history/HistoryCorrections.h"

#include <functional>

#include "store/history/HistoryFile.h"
#include "store/history/HistoryJob.h"

namespace vocatrek {

namespace {

bool SameContact(const Contact& a, const Contact& b) {
    Contact x = a, y = b;
    x.line = y.line = 0;
    return x == y;
}

// Chooses the line to correct among the contacts of the file as it is
// now: its line number, or 0 for none.
using ChooseLine = std::function<long(const ContactHistory& history)>;

// The file rewritten with the chosen line given `replace` (its new
// bytes, "" to drop it); the contact it held into taken.
CorrectionOutcome Correct(FileIo& io, const ChooseLine& choose, const std::function<std::string(const Contact&)>& replace,
                          LockWaiter* waiter, std::optional<Contact>* taken, CorrectionOutcome none) {
    StateFileLock lock(io);
    if (TakeHistoryLocks(lock, io, {}, waiter) == LockOutcome::GaveUp) return CorrectionOutcome::GaveUp;
    const HeldHistory held = ReadHeldHistory(io);
    const ContactHistory history = ParseContactHistory(held.present ? held.bytes : std::string());
    if (!history.ours) {
        lock.Release();
        return CorrectionOutcome::NotOurs;
    }
    const long line = choose(history);
    if (line == 0) {
        lock.Release();
        return none;
    }
    std::string bytes;
    bytes.reserve(held.bytes.size());
    ForEachHistoryLine(held.bytes, [&](std::string_view text, const Contact* contact) {
        if (contact == nullptr || contact->line != line) {
            bytes += text;
            return;
        }
        if (taken != nullptr) *taken = *contact;
        bytes += replace(*contact);
    });
    ReplaceHistory(io, lock, 0, held.status, bytes);
    lock.Release();
    return CorrectionOutcome::Done;
}

// The line holding old: its own when it still does, else the first that
// does.
ChooseLine LineOf(const Contact& old) {
    return [old](const ContactHistory& history) {
        long found = 0;
        for (const Contact& c : history.contacts) {
            if (!SameContact(c, old)) continue;
            if (c.line == old.line) return c.line;
            if (found == 0) found = c.line;
        }
        return found;
    };
}

}  // namespace

CorrectionOutcome ChangeContact(FileIo& io, const Contact& old, const Contact& changed, LockWaiter* waiter) {
    return Correct(io, LineOf(old), [&](const Contact&) { return HistoryLine(changed); }, waiter, nullptr,
                   CorrectionOutcome::Gone);
}

CorrectionOutcome RemoveContact(FileIo& io, const Contact& old, LockWaiter* waiter) {
    return Correct(io, LineOf(old), [](const Contact&) { return std::string(); }, waiter, nullptr,
                   CorrectionOutcome::Gone);
}

TakenBack TakeBackNewestContact(FileIo& io, LockWaiter* waiter) {
    TakenBack taken;
    taken.outcome = Correct(
        io, [](const ContactHistory& history) { return history.contacts.empty() ? 0L : history.contacts.back().line; },
        [](const Contact&) { return std::string(); }, waiter, &taken.contact, CorrectionOutcome::Empty);
    if (taken.outcome != CorrectionOutcome::Done) taken.contact.reset();
    return taken;
}

}  // namespace vocatrek
