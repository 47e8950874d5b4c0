#include "cli/calendar/CalendarVdir.h"

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/calendar/FollowUpsDone.h"
#include "cli/calendar/IcsItemFile.h"
#include "cli/calendar/IcsText.h"
#include "cli/vcard/VdirExport.h"
#include "cli/vdir/ItemFolder.h"
#include "cli/vdir/SortedUuids.h"
#include "platform/FatalError.h"
#include "text/TerminalText.h"

namespace vocatrek::cli {

namespace {

// The endings of the items' names: the UID's ending and ".ics".
constexpr std::string_view kTaskEnding = "-follow-up.ics";
constexpr std::string_view kEventEnding = "-next-step.ics";
// An item of Vocatrek's is a kilobyte or two; a larger file is not one.
constexpr off_t kMaxItemBytes = 1024 * 1024;

enum class ItemKind { Task, Event };

std::string_view EndingOf(ItemKind kind) { return kind == ItemKind::Task ? kTaskEnding : kEventEnding; }

bool IsItemName(std::string_view name) {
    return UuidOfItemName(name, kTaskEnding).has_value() || UuidOfItemName(name, kEventEnding).has_value();
}

// The UID a file of this name holds when it is Vocatrek's.
std::string UidOfName(std::string_view name) { return std::string(name.substr(0, name.size() - 4)); }

class CalendarVdirRun {
public:
    CalendarVdirRun(FileIo& io, const ExportOptions& options, const CalendarChoice& choice,
                    const CalendarMoment& moment, std::ostream& out, std::ostream& err, const PauseFor& pause)
        : io_(io), options_(options), choice_(choice), moment_(moment), out_(out), err_(err), pause_(pause),
          reader_(io, err), folder_(io, options.outputFile, IsItemName),
          listedTasks_(io, "the tasks of " + folder_.dir()), listedEvents_(io, "the events of " + folder_.dir()),
          writtenTasks_(io, "the tasks written to " + folder_.dir()),
          writtenEvents_(io, "the events written to " + folder_.dir()), stamp_(IcsStamp(moment.now)) {}

    int Run();

private:
    // Each item's name of the folder listed; the tasks done on a phone
    // gathered.
    void ListFolder();
    void ConsiderDone(const std::string& name);
    // One item written unless its file holds it already.
    void WriteItem(const CalendarItem& item);
    // The items of Vocatrek's listed and not written, in scope, removed.
    void RemoveStale(ItemKind kind, SortedUuids& listed, SortedUuids& written);
    // Whether an item's file of Vocatrek's is one this export keeps.
    bool InScope(ItemKind kind, const IcsItemFile& file) const;
    bool Ours(const std::string& name, const IcsItemFile& file) const {
        return file.ours() || file.uid == UidOfName(name);
    }

    void TellErr(const std::string& line) { err_ << TerminalText("vocatrek: " + line) << "\n"; }

    FileIo& io_;
    const ExportOptions& options_;
    const CalendarChoice& choice_;
    const CalendarMoment& moment_;
    std::ostream& out_;
    std::ostream& err_;
    const PauseFor& pause_;
    StateFileReader reader_;
    ItemFolder folder_;
    SortedUuids listedTasks_, listedEvents_;    // the items of the folder by the UUIDs of their names
    SortedUuids writtenTasks_, writtenEvents_;  // the items this export wrote
    std::string stamp_;
    std::vector<DoneFollowUp> done_;
    std::set<std::string, std::less<>> held_;  // the files of those not taken in
    std::set<std::string, std::less<>> statesDone_;  // read through
    bool allStatesDone_ = false;                      // every state chosen read through
    VdirTally tally_;
    int passedOver_ = 0;
};

int CalendarVdirRun::Run() {
    WaitForOtherCopy waiter(options_.noWait, err_, pause_);
    if (folder_.Begin(waiter) == LockOutcome::GaveUp) {
        TellErr("another copy of vocatrek is working in " + folder_.dir() + ": nothing exported");
        return kFailed;
    }
    ListFolder();
    const DoneTakenIn taken = TakeInFollowUpsDone(io_, reader_, done_, choice_, waiter, err_);
    if (taken.outcome == DoneTakenIn::Outcome::GaveUp) {
        folder_.Finish();
        TellErr("another copy of vocatrek is working in " + waiter.directory() + ": nothing exported");
        return kFailed;
    }
    tally_.takenIn = taken.recorded;
    for (std::size_t k = 0; k < done_.size(); ++k)
        if (taken.held[k]) held_.insert(done_[k].name);
    // The history as it is now, the follow-ups done in it.
    const ContactHistory history = ReadContactHistory(io_);
    const int passedBefore = reader_.passedOverCount();
    WalkCalendarItems(reader_, history, choice_, moment_.today,
                      {.item = [this](const CalendarItem& item) { WriteItem(item); },
                       .stateDone = [this](std::string_view code) { statesDone_.emplace(code); }});
    allStatesDone_ = reader_.passedOverCount() == passedBefore;
    RemoveStale(ItemKind::Task, listedTasks_, writtenTasks_);
    RemoveStale(ItemKind::Event, listedEvents_, writtenEvents_);
    folder_.Finish();
    out_ << TerminalText(VdirSummary(tally_, folder_.dir(), "item")) << "\n";
    return reader_.passedOver() || passedOver_ > 0 || taken.notListed > 0 ? kFailed : kDone;
}

void CalendarVdirRun::ListFolder() {
    folder_.EachName([&](const std::string& name) {
        if (const std::optional<Uuid> uuid = UuidOfItemName(name, kTaskEnding)) {
            listedTasks_.Add(*uuid);
            ConsiderDone(name);
        } else if (const std::optional<Uuid> event = UuidOfItemName(name, kEventEnding)) {
            listedEvents_.Add(*event);
        }
    });
}

void CalendarVdirRun::ConsiderDone(const std::string& name) {
    const FolderEntry entry = folder_.Look(name, kMaxItemBytes);
    if (!entry.bytes) return;
    const IcsItemFile file = ReadIcsItemFile(*entry.bytes);
    if (!file.completed() || !Ours(name, file)) return;
    const std::optional<std::string> shop = ShopIdOfFollowUp(UidOfName(name));
    if (!shop) return;
    // Of a state not chosen (or of none said, when some are): left for an
    // export of it.
    if (file.stateMark.empty() ? !choice_.states.empty() : !StateChosen(choice_, file.stateMark)) return;
    done_.push_back({*shop, file.CompletedOn(moment_.today, moment_.localDate), folder_.Shown(name), name});
    // A day after today (a clock ahead) or before any Last Sent is today.
    DoneFollowUp& last = done_.back();
    if (moment_.today < last.on || !LastSentCanHold(last.on)) last.on = moment_.today;
}

void CalendarVdirRun::WriteItem(const CalendarItem& item) {
    const ItemKind kind = item.kind == CalendarItem::Kind::FollowUp ? ItemKind::Task : ItemKind::Event;
    const std::string name = item.uid + ".ics";
    (kind == ItemKind::Task ? writtenTasks_ : writtenEvents_).Add(*UuidOfItemName(name, EndingOf(kind)));
    // Done on the phone and not taken in yet: as the phone left it.
    if (held_.contains(name)) return;
    const FolderEntry old = folder_.Look(name, kMaxItemBytes);
    if (old.kind == FolderEntry::Kind::NotRegular) {
        TellErr(FatalError{"write", folder_.Shown(name), 0, "it is not a regular file"}.Message());
        ++passedOver_;
        return;
    }
    ++tally_.cards;
    CalendarItem writing = item;
    std::string stamp = stamp_;
    if (old.bytes) {
        const IcsItemFile file = ReadIcsItemFile(*old.bytes);
        // A task due for want of a date: due since the day it first was.
        if (item.dueFromToday && file.due && *file.due < item.date && !file.completed() && Ours(name, file) &&
            (!choice_.from || *choice_.from <= *file.due))
            writing.date = *file.due;
        const bool sameDay = kind == ItemKind::Event || file.due == writing.date;
        if (!file.stamp.empty() && sameDay && IcsSameness(CalendarOfOne(writing, file.stamp)) == file.sameness)
            stamp = file.stamp;
    }
    const std::string text = CalendarOfOne(writing, stamp);
    if (old.bytes && *old.bytes == text) {
        ++tally_.unchanged;
        return;
    }
    folder_.Put(name, text, old);
    ++(old.kind == FolderEntry::Kind::Nothing ? tally_.added : tally_.rewritten);
}

bool CalendarVdirRun::InScope(ItemKind kind, const IcsItemFile& file) const {
    if (kind == ItemKind::Event) return StateChosen(choice_, file.stateMark);
    if (file.stateMark.empty()) return choice_.states.empty() && allStatesDone_;
    return statesDone_.contains(file.stateMark);
}

void CalendarVdirRun::RemoveStale(ItemKind kind, SortedUuids& listed, SortedUuids& written) {
    EachNotIn(listed, written, [&](const Uuid& name) {
        const std::string file = ItemName(name, EndingOf(kind));
        const FolderEntry entry = folder_.Look(file, kMaxItemBytes);
        if (!entry.bytes) return;
        const IcsItemFile item = ReadIcsItemFile(*entry.bytes);
        if (!Ours(file, item) || !InScope(kind, item)) return;
        if (folder_.Remove(file)) ++tally_.removed;
    });
}

}  // namespace

int WriteCalendarVdir(FileIo& io, const ExportOptions& options, const CalendarChoice& choice,
                      const CalendarMoment& moment, std::ostream& out, std::ostream& err, const PauseFor& pause) {
    CalendarVdirRun run(io, options, choice, moment, out, err, pause);
    return run.Run();
}

}  // namespace vocatrek::cli
