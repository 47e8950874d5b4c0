#include "cli/input/ImportDecision.h"

#include <algorithm>
#include <functional>

#include "cli/text/FieldText.h"
#include "cli/text/LastSent.h"
#include "store/history/ShopEdit.h"
#include "store/records/StateTable.h"
#include "store/search/RowsByHash.h"
#include "store/search/SameShop.h"

namespace vocatrek::cli {

Baselines::Baselines(ContactHistory history) : history_(std::move(history)) {
    for (std::size_t k = 0; k < history_.contacts.size(); ++k)
        if (!history_.contacts[k].shopId.empty()) byId_[history_.contacts[k].shopId].push_back(k);
}

const Contact* Baselines::Before(const std::string& id, const CalendarDate& upTo) const {
    const auto found = byId_.find(id);
    if (found == byId_.end()) return nullptr;
    const Contact* newest = nullptr;
    const long last = DaysFromEpoch(upTo);
    for (const std::size_t k : found->second) {
        const Contact& c = history_.contacts[k];
        const long day = DaysFromEpoch(c.date);
        if (day <= last && (newest == nullptr || day >= DaysFromEpoch(newest->date))) newest = &c;
    }
    return newest;
}

namespace {

// A listed shop of the file, as the decision found it and then as it
// leaves it.
struct Listed {
    std::int16_t at = 0;
    RecordBytes bytes{};
    std::int64_t changedBy = 0;  // the line of the row that changed it; 0: none
    bool deleted = false;
};

// Who holds a shop's Name and Zip (its SameShopKey) as the decision goes
// on: a listed shop, a row added, or nobody any more (a shop deleted or
// renamed away from it).
struct KeyHolder {
    enum class Kind : std::uint8_t { Listed, Added, Nobody };
    Kind kind = Kind::Nobody;
    std::uint16_t listed = 0;  // listed shops that hold it (twins are several; a file holds 32767)
    std::uint32_t index = 0;   // of the listed shops, or of the rows added
    std::int64_t line = 0;     // of the row that gave it the key; 0: the file
};

// The holders of keys, found by the hash of a key and told apart by the
// key of the record each holds now, so no key is kept.
class KeyTable {
public:
    // The key of a holder's record as it is now.
    using KeyOf = std::function<std::string(const KeyHolder&)>;
    explicit KeyTable(KeyOf keyOf) : keyOf_(std::move(keyOf)) {}

    // The holder of key, if one holds it.
    KeyHolder* Find(const std::string& key) {
        KeyHolder* holder = nullptr;
        byKey_.Find(Hash(key), [&](std::uint32_t row) {
            if (holders_[row].kind == KeyHolder::Kind::Nobody || keyOf_(holders_[row]) != key) return false;
            holder = &holders_[row];
            return true;
        });
        return holder;
    }
    // The key given to a shop (one more listed shop holds it, for a
    // listed one) or to a row added. Pre: the holder's record has it.
    void Set(const std::string& key, KeyHolder holder) {
        KeyHolder* held = Find(key);
        holder.listed = static_cast<std::uint16_t>((held != nullptr ? held->listed : 0) +
                                                   (holder.kind == KeyHolder::Kind::Listed ? 1 : 0));
        if (held != nullptr) {
            *held = holder;
            return;
        }
        byKey_.Insert(Hash(key), static_cast<std::uint32_t>(holders_.size()));
        holders_.push_back(holder);
    }

private:
    static std::uint64_t Hash(const std::string& key) { return std::hash<std::string>{}(key); }
    KeyOf keyOf_;
    std::vector<KeyHolder> holders_;
    RowsByHash byKey_;
};

// A row that changes or keeps nothing is no duplicate: it is what the
// holder of its key was given.
std::int64_t SameAs(const KeyHolder& holder) { return holder.kind == KeyHolder::Kind::Added || holder.line != 0 ? holder.line : 0; }

class Deciding {
public:
    Deciding(StateRows& rows, bool update, const Baselines* baselines)
        : rows_(rows), update_(update), baselines_(baselines), keys_([this](const KeyHolder& holder) {
              return SameShopKey(holder.kind == KeyHolder::Kind::Listed ? listed_[holder.index].bytes
                                                                         : rows_.records[holder.index]);
          }) {}

    void ReadFile(const std::function<void(const VisitStateShop&)>& read) {
        read([&](std::int16_t at, const RecordBytes& record) {
            if (MarkedDeleted(record)) return;
            listed_.push_back({at, record, 0, false});
            keys_.Set(SameShopKey(record), {KeyHolder::Kind::Listed, 0, static_cast<std::uint32_t>(listed_.size() - 1), 0});
        });
        if (!rows_.withIds) return;
        std::vector<RecordBytes> shops;
        shops.reserve(listed_.size());
        for (const Listed& l : listed_) shops.push_back(l.bytes);
        const std::vector<std::string> ids = ListedShopIds(kStateTable[static_cast<std::size_t>(rows_.stateRow)].code(), shops);
        for (std::size_t k = 0; k < ids.size(); ++k) byId_.emplace(ids[k], k);
    }

    // The rows whose Id names a listed shop; the others left for OtherRows.
    void RowsOfListedIds() {
        handled_.assign(rows_.facts.size(), false);
        for (std::size_t r = 0; r < rows_.facts.size(); ++r) {
            const RowFacts& row = rows_.facts[r];
            if (!row.id) continue;
            const std::string id = IdText(row);
            const auto found = byId_.find(id);
            if (found == byId_.end()) continue;
            handled_[r] = true;
            if (row.markedDeleted) {
                Delete(found->second, row);
                continue;
            }
            const LastSent sent = ReadLastSent(rows_.records[r]);
            const Contact* baseline = baselines_ != nullptr && sent.kind == LastSent::Kind::Date
                                          ? baselines_->Before(id, sent.date)
                                          : nullptr;
            Update(found->second, rows_.records[r], row, baseline);
        }
    }

    // The shops added take the rows' records in place, in input order.
    void OtherRows() {
        std::vector<RecordBytes>& records = rows_.records;
        std::size_t added = 0;
        for (std::size_t r = 0; r < rows_.facts.size(); ++r) {
            if (handled_[r]) continue;
            const RowFacts& row = rows_.facts[r];
            if (row.markedDeleted) {
                ++decision_.deletedSkipped;
                continue;
            }
            const std::string key = SameShopKey(records[r]);
            KeyHolder* holder = keys_.Find(key);
            if (holder == nullptr || holder->kind == KeyHolder::Kind::Nobody) {
                records[added] = records[r];
                keys_.Set(key, {KeyHolder::Kind::Added, 0, static_cast<std::uint32_t>(added++), row.line});
                decision_.addedLines.push_back(row.line);
                continue;
            }
            if (update_ && holder->kind == KeyHolder::Kind::Listed && listed_[holder->index].changedBy == 0) {
                Update(holder->index, records[r], row, nullptr);
                continue;
            }
            decision_.duplicates.push_back({row.line, rows_.stateRow, SameAs(*holder)});
        }
        records.resize(added);
        decision_.changes.added = std::move(records);
        records = {};
    }

    StateDecision Finish() {
        std::int64_t survivors = 0;
        for (const Listed& l : listed_) survivors += l.deleted ? 0 : 1;
        const std::int64_t free = kMaxRecords - survivors;
        if (static_cast<std::int64_t>(decision_.addedLines.size()) > free)
            decision_.overfilledAt = decision_.addedLines[static_cast<std::size_t>(std::max<std::int64_t>(free, 0))];
        std::stable_sort(decision_.told.begin(), decision_.told.end(),
                         [](const ShopTold& a, const ShopTold& b) { return a.line < b.line; });
        return std::move(decision_);
    }

private:
    // The key of listed shop s let go (it is deleted, or renamed away);
    // nobody holds it once no twin of the shop does.
    void Release(const std::string& key, std::size_t s) {
        KeyHolder* held = keys_.Find(key);
        if (held == nullptr || held->kind != KeyHolder::Kind::Listed) return;
        if (--held->listed == 0) {
            held->kind = KeyHolder::Kind::Nobody;
            return;
        }
        if (held->index != s) return;
        // A twin holds it still: the first one left.
        for (std::size_t t = 0; t < listed_.size(); ++t)
            if (t != s && !listed_[t].deleted && SameShopKey(listed_[t].bytes) == key) {
                held->index = static_cast<std::uint32_t>(t);
                held->line = listed_[t].changedBy;
                return;
            }
    }

    void Delete(std::size_t s, const RowFacts& row) {
        Listed& shop = listed_[s];
        shop.deleted = true;
        shop.changedBy = row.line;
        Release(SameShopKey(shop.bytes), s);
        decision_.changes.deleted.push_back(shop.at);
        decision_.told.push_back({ShopTold::Kind::Deleted, row.line, FieldToUtf8(shop.bytes, Field::Name), {}, {}});
    }

    void Update(std::size_t s, const RecordBytes& record, const RowFacts& row, const Contact* baseline) {
        Listed& shop = listed_[s];
        RowUpdate update = UpdateFromRow(shop.bytes, record, row, baseline);
        const std::string name = FieldToUtf8(shop.bytes, Field::Name);
        if (update.changed.empty()) {
            ++decision_.unchanged;
            if (!update.kept.empty()) decision_.told.push_back({ShopTold::Kind::Kept, row.line, name, {}, std::move(update.kept)});
            return;
        }
        const std::string before = SameShopKey(shop.bytes), after = SameShopKey(update.after);
        if (after != before) {
            const KeyHolder* holder = keys_.Find(after);
            if (holder != nullptr && holder->kind != KeyHolder::Kind::Nobody) {
                decision_.duplicates.push_back({row.line, rows_.stateRow, SameAs(*holder)});
                return;
            }
            Release(before, s);
            keys_.Set(after, {KeyHolder::Kind::Listed, 0, static_cast<std::uint32_t>(s), row.line});
        } else if (KeyHolder* holder = keys_.Find(after)) {
            holder->index = static_cast<std::uint32_t>(s);
            holder->line = row.line;
        }
        shop.bytes = update.after;
        shop.changedBy = row.line;
        decision_.changes.updated.push_back({shop.at, update.after});
        decision_.told.push_back(
            {ShopTold::Kind::Updated, row.line, name, std::move(update.changed), std::move(update.kept)});
    }

    StateRows& rows_;
    bool update_;
    const Baselines* baselines_;
    std::vector<Listed> listed_;  // the shops as the decision leaves them
    KeyTable keys_;
    std::unordered_map<std::string, std::size_t> byId_;
    std::vector<bool> handled_;
    StateDecision decision_;
};

}  // namespace

StateDecision DecideState(StateRows&& rows, const std::function<void(const VisitStateShop&)>& read, bool update,
                          const Baselines* baselines) {
    Deciding deciding(rows, update, baselines);
    deciding.ReadFile(read);
    deciding.RowsOfListedIds();
    deciding.OtherRows();
    return deciding.Finish();
}

}  // namespace vocatrek::cli
