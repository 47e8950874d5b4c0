#include "cli/vcard/VdirExport.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <unordered_set>

#include "cli/vcard/CardTakeIn.h"
#include "cli/vcard/VcardExport.h"
#include "cli/output/Folder.h"
#include "store/files/WorkFile.h"
#include "cli/vcard/VcardImport.h"
#include "cli/vdir/FolderStatus.h"
#include "cli/vdir/ItemFolder.h"
#include "cli/vdir/SortedUuids.h"
#include "platform/FatalError.h"
#include "store/changes/ShopChanges.h"
#include "store/records/ShopIds.h"
#include "store/records/StateTable.h"
#include "store/search/SameShop.h"
#include "text/AsciiCase.h"
#include "text/TerminalText.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

constexpr std::string_view kCardExtension = ".vcf";
// A card of Vocatrek's is a kilobyte or two; a larger file is not one.
constexpr off_t kMaxCardBytes = 1024 * 1024;
// The cards made elsewhere one export takes in at most: a state's worth
// (the rest wait for the next export), so their records stay in bounds.
constexpr std::size_t kMaxNewCards = 32767;
constexpr std::string_view kRevision = "REV:";
// The time a card was written again in a property of Vocatrek's own: a
// sync tool that compares cards without their REV (vdirsyncer does)
// still sees a card written again as changed.
constexpr std::string_view kWrittenProperty = "X-VOCATREK-WRITTEN";
constexpr std::string_view kEndOfCard = "END:VCARD\r\n";

// The names of the export's own files: its cards and its status.
bool IsOurName(std::string_view name) {
    return name == kFolderStatusName || UuidOfItemName(name, kCardExtension).has_value();
}

bool IsCardFile(std::string_view name) { return name.ends_with(kCardExtension); }

// What the export found of a shop's card before it wrote any.
struct SeenCard {
    Uuid uuid{};
    FolderEntry::Kind kind = FolderEntry::Kind::Nothing;
    FileStatus status;    // of an Item
    bool read = false;    // an Item read whole: digest is its
    Uuid digest{};        // of the file
    Uuid bareDigest{};    // of the file without its REV: of a card the status does not name
    int changedAt = -1;   // changed elsewhere and read: its place among the state's changed cards
    bool held = false;    // changed elsewhere and not taken in now: left as it is, its status kept
};

// A card of Vocatrek's changed elsewhere, as read.
struct ChangedCard {
    Uuid uuid{};
    RecordBytes record{};  // the card read as a shop
    CardFields fields;     // what it changes, against what it was written from
    std::string label;     // the shop as lines name it
};

// A card made elsewhere that may become a shop.
struct NewCard {
    std::string name;
    int state = 0;
    RecordBytes record{};
};

// The new cards by state file, each file decided on its own against its
// shops as they are; and what became of each card.
struct NewCardsPlan {
    std::map<int, std::vector<std::size_t>> byState;  // of the new cards, by state row
    std::vector<std::string> stateFiles;               // of byState, in its order
    std::vector<bool> added, listed;                   // of each new card
};

bool ByUuid(const SeenCard& a, const SeenCard& b) { return a.uuid < b.uuid; }

// The card of the UUID among those seen, sorted by UUID; none when it is
// not among them.
SeenCard* FindSeen(std::vector<SeenCard>& seen, const Uuid& uuid) {
    const auto at = std::lower_bound(seen.begin(), seen.end(), uuid,
                                     [](const SeenCard& card, const Uuid& u) { return card.uuid < u; });
    return at != seen.end() && at->uuid == uuid ? &*at : nullptr;
}

class VdirRun {
public:
    VdirRun(FileIo& io, StateFileReader& reader, const VdirOptions& options, std::ostream& out, std::ostream& err,
            const PauseFor& pause)
        : io_(io), reader_(reader), options_(options), out_(out), err_(err), pause_(pause),
          folder_(io, options.dir, IsOurName), listed_(io, "the cards of " + folder_.dir()),
          kept_(io, "the cards kept in " + folder_.dir()) {}

    VdirExported Run();

private:
    // The steps of Run.
    // The names of the folder: the cards named by a UUID gathered in
    // order, the others of a card's extension looked at for takeNew.
    void ListFolder();
    // takeNew: the cards made elsewhere that name a state become shops.
    void TakeNewCards();
    // The steps of TakeNewCards.
    // The cards of the folder that known (the status's) does not name,
    // considered; those past the most taken at once told.
    void GatherNewCards(SortedUuids& known);
    // What became of each new card told; those that are shops now noted
    // in taken_.
    void TellNewCardsTaken(const NewCardsPlan& plan, ChangesOutcome outcome);
    // A state exported: its cards changed elsewhere taken in, then its
    // cards written; its status group made.
    void ExportState(int row);
    // A state not exported: its status group as it was.
    void KeepGroup(std::string_view code);
    // The cards neither the status names nor this export wrote: those of
    // Vocatrek's of a state read through, and those taken in, removed.
    void RemoveUnknownCards();

    // The shops of a state file as the export lists them, and their
    // UUIDs; whether it was read through.
    bool ReadShops(int row, std::vector<RecordBytes>& shops, std::vector<Uuid>& uuids);
    // A card's file looked at and read; fresh: what it is, without its
    // bytes, which are given to use.
    SeenCard LookAtCard(const Uuid& uuid, bool bare, const std::function<void(const std::string&)>& use = {});
    // A card of ours changed elsewhere, read as a shop: its conflicts
    // told, what it changes kept.
    void ReadChangedCard(std::string_view code, const std::string& bytes, const RecordBytes& shop,
                         std::string_view base, SeenCard& seen, std::vector<ChangedCard>& changed);
    // The changes of a state's cards made under the locks; whether any
    // was made (the state file is then read again). Cards not taken in
    // are held.
    bool TakeIntoShops(int row, std::vector<ChangedCard>& changed, std::vector<SeenCard>& seen);
    // The state's cards written; their status entries into fresh.
    void WriteCards(std::string_view code, const StatusGroup& old, const std::vector<RecordBytes>& shops,
                    const std::vector<Uuid>& uuids, std::vector<SeenCard>& seen,
                    const std::vector<ChangedCard>& changed, StatusGroup& fresh);
    // A card made elsewhere considered for takeNew.
    void ConsiderNewCard(const std::string& name);
    // A card the status does not name and this export did not write.
    void ConsiderUnknownCard(const std::string& name);
    void AddGroup(std::string_view code, StatusGroup& fresh, const StatusGroup& old);
    // The new status, made when the first group differs from the old
    // one, the groups before it copied in: an export that changes
    // nothing writes no status.
    NewFolderStatus& NewStatus();

    void Tell(const std::string& line) { out_ << TerminalText(line) << "\n"; }
    void TellErr(const std::string& line) { err_ << TerminalText("vocatrek: " + line) << "\n"; }

    FileIo& io_;
    StateFileReader& reader_;
    const VdirOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    const PauseFor& pause_;
    ItemFolder folder_;
    std::optional<FolderStatus> old_;
    std::optional<NewFolderStatus> new_;
    std::vector<std::string> unwritten_;  // groups as the old status holds them, not yet in the new
    SortedUuids listed_;  // the cards of the folder named by a UUID, as it was found
    SortedUuids kept_;    // the cards the new status names
    std::set<std::string, std::less<>> done_;  // the states read through
    std::vector<NewCard> newCards_;
    std::int64_t newCardsLeft_ = 0;  // past the most taken at once
    std::set<std::string> taken_;    // the cards made elsewhere that became shops
    std::int64_t madeElsewhere_ = 0;  // cards without the mark that would become shops with takeNew
    bool statusChanged_ = false;
    VdirTally tally_;
    int passedOver_ = 0;
    // One state's work, its room kept from state to state: what the
    // export holds is the most one state needs, taken once.
    struct StateRoom {
        std::vector<RecordBytes> shops;
        std::vector<Uuid> uuids;
        std::vector<SeenCard> seen;
        std::vector<ChangedCard> changed;
        StatusGroup fresh{kRecordBytes};
    } room_;
};

VdirExported VdirRun::Run() {
    WaitForOtherCopy waiter(options_.noWait, err_, pause_);
    if (folder_.Begin(waiter) == LockOutcome::GaveUp) {
        TellErr("another copy of vocatrek is working in " + folder_.dir() + ": nothing exported");
        return VdirExported::FolderBusy;
    }
    old_.emplace(folder_, kRecordBytes);
    if (old_->damaged())
        TellErr(folder_.Shown(kFolderStatusName) + " is damaged: every card is taken as it is and the file made anew");
    statusChanged_ = old_->damaged() || old_->groups().empty();
    ListFolder();
    if (options_.takeNew) TakeNewCards();
    const std::vector<int> selected = SelectedStates(options_.states);
    for (int row = 0; row < static_cast<int>(kStateTable.size()); ++row) {
        if (std::find(selected.begin(), selected.end(), row) != selected.end()) ExportState(row);
        else KeepGroup(kStateTable[static_cast<std::size_t>(row)].code());
    }
    // A group of no state the export knows is left out.
    for (const std::string& group : old_->groups())
        if (!FindStateByCode(group)) statusChanged_ = true;
    RemoveUnknownCards();
    if (statusChanged_) {
        NewStatus().Commit();
        new_.reset();
    }
    old_->Close();
    folder_.Finish();
    Tell(VdirSummary(tally_, folder_.dir()));
    return passedOver_ > 0 ? VdirExported::CardPassedOver : VdirExported::Written;
}

void VdirRun::ListFolder() {
    folder_.EachName([&](const std::string& name) {
        if (const std::optional<Uuid> uuid = UuidOfItemName(name, kCardExtension)) listed_.Add(*uuid);
        else if (options_.takeNew && IsCardFile(name)) ConsiderNewCard(name);
    });
}

// Whether the region of a card's address names a state file: a card
// made elsewhere of none (a person's, an address abroad) is no shop's,
// left alone unsaid.
bool NamesAState(const CardShop& card) {
    return FindStateByCode(AsciiUpperText(TrimBlanks(card.region))).has_value();
}

void VdirRun::ConsiderNewCard(const std::string& name) {
    if (newCards_.size() == kMaxNewCards) {
        ++newCardsLeft_;
        return;
    }
    const FolderEntry entry = folder_.Look(name, kMaxCardBytes);
    if (!entry.bytes || CardStateMark(*entry.bytes)) return;
    const CardShop read = ReadCardShop(*entry.bytes);
    const std::string shown = folder_.Shown(name);
    if (read.cards == 1 && !NamesAState(read)) return;
    if (read.cards != 1) {
        Tell(shown + ": made elsewhere, " + Counted(read.cards, "card") + " in one file: not taken in");
    } else if (!read.shop) {
        if (!read.deleted && !read.problems.empty())
            Tell(shown + ": made elsewhere, not taken in: line " + std::to_string(read.problems.front().line) +
                 ": " + read.problems.front().message);
    } else {
        newCards_.push_back({name, read.shop->state, read.shop->record});
    }
}

void VdirRun::GatherNewCards(SortedUuids& known) {
    for (const std::string& group : old_->groups()) {
        const StatusGroup entries = old_->Group(group);
        for (std::size_t k = 0; k < entries.size(); ++k) known.Add(entries.uuid(k));
    }
    EachNotIn(listed_, known, [&](const Uuid& name) { ConsiderNewCard(ItemName(name, kCardExtension)); });
    if (newCardsLeft_ > 0)
        Tell(Counted(newCardsLeft_, "more card") + " made elsewhere: taken in by the next export");
}

NewCardsPlan PlanNewCards(const std::vector<NewCard>& cards) {
    NewCardsPlan plan;
    for (std::size_t k = 0; k < cards.size(); ++k) plan.byState[cards[k].state].push_back(k);
    for (const auto& [row, of] : plan.byState)
        plan.stateFiles.emplace_back(kStateTable[static_cast<std::size_t>(row)].file);
    plan.added.assign(cards.size(), false);
    plan.listed.assign(cards.size(), false);
    return plan;
}

// Under the locks: each card a shop added to its state file, unless the
// file lists the same shop already; none when every one is listed.
std::optional<std::vector<StateFileChanges>> DecideNewShops(const std::vector<NewCard>& cards, NewCardsPlan& plan,
                                                            const ReadStateShops& read) {
    std::vector<StateFileChanges> changes(plan.stateFiles.size());
    std::size_t file = 0;
    bool any = false;
    for (const auto& [row, of] : plan.byState) {
        std::unordered_set<std::string> shops;
        read(file, [&](std::int16_t, const RecordBytes& record) {
            if (!MarkedDeleted(record)) shops.insert(SameShopKey(record));
        });
        for (const std::size_t k : of) {
            plan.added[k] = shops.insert(SameShopKey(cards[k].record)).second;
            plan.listed[k] = !plan.added[k];
            if (plan.added[k]) changes[file].added.push_back(cards[k].record);
            any = any || plan.added[k];
        }
        ++file;
    }
    if (!any) return std::nullopt;
    return changes;
}

void VdirRun::TellNewCardsTaken(const NewCardsPlan& plan, ChangesOutcome outcome) {
    for (std::size_t k = 0; k < newCards_.size(); ++k) {
        const NewCard& card = newCards_[k];
        const std::string label = ShopLabel(kStateTable[static_cast<std::size_t>(card.state)].code(), card.record);
        const std::string shown = folder_.Shown(card.name);
        // Listed already (a card taken in before, its removal stopped; the
        // same shop made on the phone): Vocatrek's card stands for it too.
        if (plan.listed[k]) {
            Tell(shown + ": made elsewhere, but " + label + " is listed already: Vocatrek's card takes its place");
        } else if (outcome == ChangesOutcome::Committed) {
            Tell(label + ": a new shop, from " + shown + " (made elsewhere; Vocatrek's card takes its place)");
            ++tally_.takenIn;
        } else {
            continue;
        }
        taken_.insert(card.name);
    }
}

void VdirRun::TakeNewCards() {
    // The cards named by a UUID the status does not name: made elsewhere,
    // unless they carry Vocatrek's mark. The set is kept to the end, as
    // its runs' files are.
    SortedUuids known(io_, "the cards of " + folder_.Shown(kFolderStatusName));
    GatherNewCards(known);
    if (newCards_.empty()) return;
    NewCardsPlan plan = PlanNewCards(newCards_);
    const DecideShopChanges decide = [&](const ReadStateShops& read) { return DecideNewShops(newCards_, plan, read); };
    WaitForOtherCopy waiter(options_.noWait, err_, pause_);
    const ChangesResult result = CommitShopChanges(io_, plan.stateFiles, decide, &waiter);
    if (result.outcome == ChangesOutcome::GaveUp) {
        TellErr("another copy of vocatrek is working in " + waiter.directory() +
                ": the cards made elsewhere are taken in by the next export");
        ++passedOver_;
        return;
    }
    TellNewCardsTaken(plan, result.outcome);
    newCards_ = {};
}

bool VdirRun::ReadShops(int row, std::vector<RecordBytes>& shops, std::vector<Uuid>& uuids) {
    const StateRow& entry = kStateTable[static_cast<std::size_t>(row)];
    const std::string code(entry.code());
    shops.clear();
    uuids.clear();
    ShopIds ids;
    const int passedOver = reader_.passedOverCount();
    reader_.Walk(std::string(entry.file), [&](std::int32_t, std::span<const RecordBytes> records) {
        for (const RecordBytes& record : records) {
            if (!options_.includeDeleted && MarkedDeleted(record)) continue;
            shops.push_back(record);
            uuids.push_back(*UuidOfText(ids.Assign(code, record)));
        }
    });
    return reader_.passedOverCount() == passedOver;
}

SeenCard VdirRun::LookAtCard(const Uuid& uuid, bool bare, const std::function<void(const std::string&)>& use) {
    const FolderEntry entry = folder_.Look(ItemName(uuid, kCardExtension), kMaxCardBytes);
    SeenCard seen;
    seen.uuid = uuid;
    seen.kind = entry.kind;
    seen.status = entry.status;
    if (entry.bytes) {
        seen.read = true;
        seen.digest = ItemDigest(*entry.bytes);
        if (bare) seen.bareDigest = ItemDigest(WithoutRevision(*entry.bytes));
        if (use) use(*entry.bytes);
    }
    return seen;
}

void VdirRun::ReadChangedCard(std::string_view code, const std::string& bytes, const RecordBytes& shop,
                              std::string_view base, SeenCard& seen, std::vector<ChangedCard>& changed) {
    ImportSettings settings;
    // A card stays in the state file it came from, whatever it says.
    settings.stateOverride = FindStateByCode(code);
    const CardShop read = ReadCardShop(bytes, settings);
    const std::string label = ShopLabel(code, shop);
    const std::string shown = folder_.Shown(ItemName(seen.uuid, kCardExtension));
    if (read.cards != 1 || !read.shop) {
        const std::string why = read.cards != 1 ? Counted(read.cards, "card") + " in one file"
                                : read.deleted  ? "it says the shop is deleted (shops are deleted in Vocatrek)"
                                : read.problems.empty()
                                    ? "it holds no shop"
                                    : "line " + std::to_string(read.problems.front().line) + ": " +
                                          read.problems.front().message;
        Tell(label + ": its card " + shown + " was changed elsewhere but is not taken in (" + why +
             "): written again from the shop");
        return;
    }
    RecordBytes written{};
    std::copy_n(base.data(), std::min(base.size(), written.size()), written.begin());
    ChangedCard card{seen.uuid, read.shop->record, DecideCardFields(written, shop, read.shop->record, read.carried),
                     label};
    for (const FieldKept& conflict : card.fields.conflicts) Tell(ConflictLine(label, conflict));
    seen.changedAt = static_cast<int>(changed.size());
    changed.push_back(std::move(card));
}

void VdirRun::ExportState(int row) {
    const StateRow& entry = kStateTable[static_cast<std::size_t>(row)];
    const std::string code(entry.code());
    const StatusGroup old = old_->Group(code);
    std::vector<RecordBytes>& shops = room_.shops;
    std::vector<Uuid>& uuids = room_.uuids;
    bool readThrough = ReadShops(row, shops, uuids);

    // What each shop's card is now, and what a card changed elsewhere says.
    std::vector<SeenCard>& seen = room_.seen;
    seen.clear();
    std::vector<ChangedCard>& changed = room_.changed;
    changed.clear();
    std::vector<bool> matched(old.size());
    for (std::size_t k = 0; k < shops.size(); ++k) {
        const std::optional<std::size_t> at = old.Find(uuids[k]);
        std::string bytes;
        seen.push_back(LookAtCard(uuids[k], !at, [&](const std::string& read) { bytes = read; }));
        SeenCard& card = seen.back();
        if (!at) continue;
        matched[*at] = true;
        if (card.kind == FolderEntry::Kind::Nothing)
            Tell(ShopLabel(code, shops[k]) + ": its card was deleted in " + folder_.dir() +
                 ": written again (shops are deleted in Vocatrek)");
        else if (card.read && card.digest != old.seen(*at))
            ReadChangedCard(code, bytes, shops[k], old.base(*at), card, changed);
    }
    // The cards of shops renamed or deleted here since: changed elsewhere
    // too, their changes have no shop to go to.
    for (std::size_t k = 0; k < old.size(); ++k) {
        if (matched[k]) continue;
        const SeenCard card = LookAtCard(old.uuid(k), false);
        if (card.read && card.digest != old.seen(k)) {
            RecordBytes base{};
            std::copy_n(old.base(k).data(), base.size(), base.begin());
            Tell(ShopLabel(code, base) + ": its card " + folder_.Shown(ItemName(old.uuid(k), kCardExtension)) +
                 " was changed elsewhere, but the shop was renamed or deleted here: its changes are not taken in");
        }
    }
    std::sort(seen.begin(), seen.end(), ByUuid);
    if (TakeIntoShops(row, changed, seen)) readThrough = ReadShops(row, shops, uuids) && readThrough;

    StatusGroup& fresh = room_.fresh;
    fresh.bytes().clear();
    WriteCards(code, old, shops, uuids, seen, changed, fresh);
    fresh.Sort();
    if (readThrough) {
        done_.insert(code);
        // The cards of the status no shop has now: stale.
        for (std::size_t k = 0; k < old.size(); ++k)
            if (!fresh.Find(old.uuid(k)) && folder_.Remove(ItemName(old.uuid(k), kCardExtension))) ++tally_.removed;
    } else {
        // The cards of a state passed over stay, and what is known of them.
        for (std::size_t k = 0; k < old.size(); ++k)
            if (!fresh.Find(old.uuid(k))) fresh.Append(old.uuid(k), old.seen(k), old.made(k), old.base(k));
    }
    AddGroup(code, fresh, old);
}

bool VdirRun::TakeIntoShops(int row, std::vector<ChangedCard>& changed, std::vector<SeenCard>& seen) {
    std::vector<std::size_t> pending;  // of changed, in UUID order
    for (std::size_t k = 0; k < changed.size(); ++k)
        if (changed[k].fields.any()) pending.push_back(k);
    if (pending.empty()) return false;
    std::sort(pending.begin(), pending.end(),
              [&](std::size_t a, std::size_t b) { return changed[a].uuid < changed[b].uuid; });
    const StateRow& entry = kStateTable[static_cast<std::size_t>(row)];
    const std::string code(entry.code());
    std::vector<bool> made(pending.size());
    const DecideShopChanges decide = [&](const ReadStateShops& read) -> std::optional<std::vector<StateFileChanges>> {
        StateFileChanges changes;
        ShopIds ids;
        std::fill(made.begin(), made.end(), false);
        read(0, [&](std::int16_t at, const RecordBytes& record) {
            if (!options_.includeDeleted && MarkedDeleted(record)) return;
            const Uuid uuid = *UuidOfText(ids.Assign(code, record));
            const auto found = std::lower_bound(pending.begin(), pending.end(), uuid,
                                                [&](std::size_t k, const Uuid& u) { return changed[k].uuid < u; });
            if (found == pending.end() || changed[*found].uuid != uuid) return;
            // The fields taken, into the shop as it is now.
            RecordBytes after = record;
            TakeFields(after, changed[*found].record, changed[*found].fields.taken);
            if (after != record) changes.updated.push_back({at, after});
            made[static_cast<std::size_t>(found - pending.begin())] = true;
        });
        if (changes.empty()) return std::nullopt;
        return std::vector<StateFileChanges>{std::move(changes)};
    };
    WaitForOtherCopy waiter(options_.noWait, err_, pause_);
    const ChangesResult result = CommitShopChanges(io_, {std::string(entry.file)}, decide, &waiter);
    const bool gaveUp = result.outcome == ChangesOutcome::GaveUp;
    if (gaveUp) {
        TellErr("another copy of vocatrek is working in " + waiter.directory() + ": the cards of " + code +
                " changed in " + folder_.dir() + " are taken in by the next export");
        ++passedOver_;
    }
    for (std::size_t p = 0; p < pending.size(); ++p) {
        const ChangedCard& card = changed[pending[p]];
        if (!gaveUp && made[p]) {
            for (const FieldChange& change : card.fields.changes) Tell(TakenLine(card.label, change));
            ++tally_.takenIn;
            continue;
        }
        // Not taken in now: the card stays as it is, to be taken in next time.
        FindSeen(seen, card.uuid)->held = true;
        if (!gaveUp)
            Tell(card.label + ": changed by another copy of vocatrek meanwhile: its card is taken in by the next export");
    }
    if (result.linesFollowed > 0)
        Tell("the contact history follows: " + Counted(result.linesFollowed, "line") + " given " +
             std::string(ByCount(result.linesFollowed, "its shop's", "their shops'")) + " new Id");
    return result.outcome == ChangesOutcome::Committed;
}

void VdirRun::WriteCards(std::string_view code, const StatusGroup& old, const std::vector<RecordBytes>& shops,
                         const std::vector<Uuid>& uuids, std::vector<SeenCard>& seen,
                         const std::vector<ChangedCard>& changed, StatusGroup& fresh) {
    std::string text;
    for (std::size_t k = 0; k < shops.size(); ++k) {
        const Uuid& uuid = uuids[k];
        const RecordBytes& record = shops[k];
        const std::string_view recordBytes(record.data(), record.size());
        const std::optional<std::size_t> at = old.Find(uuid);
        const SeenCard* found = FindSeen(seen, uuid);
        // A shop of a new Id since its card was taken in: not looked at yet.
        const SeenCard card = found != nullptr ? *found : LookAtCard(uuid, !at);
        const std::string name = ItemName(uuid, kCardExtension);
        if (card.kind == FolderEntry::Kind::NotRegular) {
            err_ << TerminalText(FatalError{"write", folder_.Shown(name), 0, "it is not a regular file"}.Message())
                 << "\n";
            ++passedOver_;
            if (at) fresh.Append(uuid, old.seen(*at), old.made(*at), old.base(*at));
            continue;
        }
        ++tally_.cards;
        text.clear();
        AppendVcard(text, code, record, UuidText(uuid));
        const Uuid made = ItemDigest(text);
        const bool inStep = card.changedAt >= 0 && changed[static_cast<std::size_t>(card.changedAt)].record == record;
        if (card.held && at) {
            fresh.Append(uuid, old.seen(*at), old.made(*at), old.base(*at));
        } else if (at && card.read && card.digest == old.seen(*at) && made == old.made(*at)) {
            fresh.Append(uuid, card.digest, made, recordBytes);
        } else if (card.read && (inStep || (!at && card.bareDigest == made))) {
            // Changed elsewhere, and the card reads as the shop is now; or a
            // card the status does not name, as this export would write it.
            fresh.Append(uuid, card.digest, made, recordBytes);
        } else {
            const std::string written = WithRevision(text, options_.writtenAt);
            FolderEntry replaced;
            replaced.kind = card.kind;
            replaced.status = card.status;
            folder_.Put(name, written, replaced);
            fresh.Append(uuid, ItemDigest(written), made, recordBytes);
            ++(card.kind == FolderEntry::Kind::Nothing ? tally_.added : tally_.rewritten);
            continue;
        }
        ++tally_.unchanged;
    }
}

void VdirRun::KeepGroup(std::string_view code) {
    StatusGroup old = old_->Group(code);
    StatusGroup same = old;
    AddGroup(code, same, old);
}

void VdirRun::AddGroup(std::string_view code, StatusGroup& fresh, const StatusGroup& old) {
    fresh.Sort();
    for (std::size_t k = 0; k < fresh.size(); ++k) kept_.Add(fresh.uuid(k));
    if (!statusChanged_ && fresh.bytes() == old.bytes()) {
        if (fresh.size() > 0) unwritten_.emplace_back(code);
        return;
    }
    statusChanged_ = true;
    // A group of no entries is left out.
    if (fresh.size() > 0) NewStatus().Add(code, fresh);
}

NewFolderStatus& VdirRun::NewStatus() {
    if (!new_) {
        new_.emplace(folder_, kRecordBytes);
        for (const std::string& code : unwritten_) {
            StatusGroup same = old_->Group(code);
            new_->Add(code, same);
        }
        unwritten_.clear();
    }
    return *new_;
}

void VdirRun::ConsiderUnknownCard(const std::string& name) {
    if (taken_.contains(name)) {
        if (folder_.Remove(name)) ++tally_.removed;
        return;
    }
    const FolderEntry entry = folder_.Look(name, kMaxCardBytes);
    if (!entry.bytes) return;
    if (const std::optional<std::string> state = CardStateMark(*entry.bytes)) {
        if (done_.contains(*state) && folder_.Remove(name)) ++tally_.removed;
    } else if (!options_.takeNew) {
        const CardShop read = ReadCardShop(*entry.bytes);
        if (read.cards == 1 && read.shop) ++madeElsewhere_;
    }
}

void VdirRun::RemoveUnknownCards() {
    EachNotIn(listed_, kept_, [&](const Uuid& name) { ConsiderUnknownCard(ItemName(name, kCardExtension)); });
    folder_.EachName([&](const std::string& file) {
        if (IsCardFile(file) && !UuidOfItemName(file, kCardExtension)) ConsiderUnknownCard(file);
    });
    if (madeElsewhere_ > 0)
        Tell(Counted(madeElsewhere_, "card") + " made elsewhere in " + folder_.dir() + " left as " +
             std::string(ByCount(madeElsewhere_, "it is: --take-new makes a shop of it",
                                 "they are: --take-new makes shops of them")));
}

}  // namespace

VdirExported ExportVdir(FileIo& io, StateFileReader& reader, const VdirOptions& options, std::ostream& out,
                        std::ostream& err, const PauseFor& pause) {
    VdirRun run(io, reader, options, out, err, pause);
    return run.Run();
}

std::string VdirSummary(const VdirTally& tally, const std::string& shownDir, std::string_view item) {
    return Counted(tally.cards, std::string(item)) + " in " + shownDir + ": " + std::to_string(tally.added) + " added, " +
           std::to_string(tally.rewritten) + " rewritten, " + std::to_string(tally.unchanged) + " unchanged, " +
           std::to_string(tally.removed) + " removed, " + std::to_string(tally.takenIn) + " taken in";
}

std::string WithRevision(std::string_view card, std::time_t at) {
    std::tm utc{};
    ::gmtime_r(&at, &utc);
    char time[20];
    const std::size_t n = std::strftime(time, sizeof time, "%Y%m%dT%H%M%SZ", &utc);
    const std::string stamp(time, n);
    std::string written(card);
    const std::size_t end = written.rfind(kEndOfCard);
    written.insert(end == std::string::npos ? written.size() : end,
                   std::string(kRevision) + stamp + "\r\n" + std::string(kWrittenProperty) + ":" + stamp + "\r\n");
    return written;
}

std::string WithoutRevision(std::string_view card) {
    std::string bare;
    bare.reserve(card.size());
    for (std::size_t at = 0; at < card.size();) {
        const std::size_t end = card.find("\r\n", at);
        const std::size_t next = end == std::string_view::npos ? card.size() : end + 2;
        const std::string_view line = card.substr(at, next - at);
        if (!line.starts_with(kRevision) && !line.starts_with(std::string(kWrittenProperty) + ":")) bare += line;
        at = next;
    }
    return bare;
}

}  // namespace vocatrek::cli
