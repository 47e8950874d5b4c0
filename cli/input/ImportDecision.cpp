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

// A listed shop of the file as the decision found it.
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
    enum class Kind { Listed, Added, Nobody };
    Kind kind = Kind::Nobody;
    std::size_t index = 0;  // of the listed shops, or of the rows added
    std::int64_t line = 0;  // of the row that gave it the key; 0: the file
    int listed = 0;         // listed shops that hold it (twins are several)
};

class KeyTable {
public:
    // The holder of key, if it was ever held.
    KeyHolder* Find(const std::string& key) {
        KeyHolder* holder = nullptr;
        byKey_.Find(Hash(key), [&](std::uint32_t row) {
            if (keys_[row] != key) return false;
            holder = &holders_[row];
            return true;
        });
        return holder;
    }
    // The key given to a shop (one more listed shop holds it, for a
    // listed one) or to a row added.
    void Set(const std::string& key, KeyHolder holder) {
        KeyHolder* held = Find(key);
        if (held == nullptr) {
            byKey_.Insert(Hash(key), static_cast<std::uint32_t>(keys_.size()));
            keys_.push_back(key);
            holders_.push_back({});
            held = &holders_.back();
        }
        holder.listed = held->listed + (holder.kind == KeyHolder::Kind::Listed ? 1 : 0);
        *held = holder;
    }
    // The key let go by a listed shop (deleted, renamed away); nobody
    // holds it once no twin of the shop does.
    void Release(const std::string& key) {
        KeyHolder* held = Find(key);
        if (held == nullptr || held->kind != KeyHolder::Kind::Listed) return;
        if (--held->listed == 0) held->kind = KeyHolder::Kind::Nobody;
    }

private:
    static std::uint64_t Hash(const std::string& key) { return std::hash<std::string>{}(key); }
    std::vector<std::string> keys_;
    std::vector<KeyHolder> holders_;
    RowsByHash byKey_;
};

// A row that changes or keeps nothing is no duplicate: it is what the
// holder of its key was given.
std::int64_t SameAs(const KeyHolder& holder) { return holder.kind == KeyHolder::Kind::Added || holder.line != 0 ? holder.line : 0; }

class Deciding {
public:
    Deciding(const StateRows& rows, bool update, const Baselines* baselines)
        : rows_(rows), update_(update), baselines_(baselines) {}

    void ReadFile(const std::function<void(const VisitStateShop&)>& read) {
        read([&](std::int16_t at, const RecordBytes& record) {
            if (MarkedDeleted(record)) return;
            keys_.Set(SameShopKey(record), {KeyHolder::Kind::Listed, listed_.size(), 0, 0});
            listed_.push_back({at, record, 0, false});
        });
        if (!rows_.withIds) return;
        std::vector<RecordBytes> shops;
        shops.reserve(listed_.size());
        for (const Listed& l : listed_) shops.push_back(l.bytes);
        const std::vector<std::string> ids = ListedShopIds(kStateTable[static_cast<std::size_t>(rows_.stateRow)].code(), shops);
        for (std::size_t k = 0; k < ids.size(); ++k) byId_.emplace(ids[k], k);
    }

    // The rows whose Id names a listed shop; the others left for Others.
    void RowsOfListedIds() {
        handled_.assign(rows_.rows.size(), false);
        for (std::size_t r = 0; r < rows_.rows.size(); ++r) {
            const ImportRow& row = rows_.rows[r];
            if (!row.id) continue;
            const std::string id = IdText(row);
            const auto found = byId_.find(id);
            if (found == byId_.end()) continue;
            handled_[r] = true;
            if (row.markedDeleted) {
                Delete(found->second, row);
                continue;
            }
            const LastSent sent = ReadLastSent(row.record);
            const Contact* baseline = baselines_ != nullptr && sent.kind == LastSent::Kind::Date
                                          ? baselines_->Before(id, sent.date)
                                          : nullptr;
            Update(found->second, row, baseline);
        }
    }

    void OtherRows() {
        for (std::size_t r = 0; r < rows_.rows.size(); ++r) {
            if (handled_[r]) continue;
            const ImportRow& row = rows_.rows[r];
            if (row.markedDeleted) {
                ++decision_.deletedSkipped;
                continue;
            }
            const std::string key = SameShopKey(row.record);
            KeyHolder* holder = keys_.Find(key);
            if (holder == nullptr || holder->kind == KeyHolder::Kind::Nobody) {
                keys_.Set(key, {KeyHolder::Kind::Added, decision_.changes.added.size(), row.line, 0});
                decision_.changes.added.push_back(row.record);
                decision_.addedLines.push_back(row.line);
                continue;
            }
            if (update_ && holder->kind == KeyHolder::Kind::Listed && listed_[holder->index].changedBy == 0) {
                Update(holder->index, row, nullptr);
                continue;
            }
            decision_.duplicates.push_back({row.line, rows_.stateRow, SameAs(*holder)});
        }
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
    void Delete(std::size_t s, const ImportRow& row) {
        Listed& shop = listed_[s];
        shop.deleted = true;
        shop.changedBy = row.line;
        keys_.Release(SameShopKey(shop.bytes));
        decision_.changes.deleted.push_back(shop.at);
        decision_.told.push_back({ShopTold::Kind::Deleted, row.line, FieldToUtf8(shop.bytes, Field::Name), {}, {}});
    }

    void Update(std::size_t s, const ImportRow& row, const Contact* baseline) {
        Listed& shop = listed_[s];
        RowUpdate update = UpdateFromRow(shop.bytes, row, baseline);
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
            keys_.Release(before);
            keys_.Set(after, {KeyHolder::Kind::Listed, s, row.line, 0});
        } else if (KeyHolder* holder = keys_.Find(after)) {
            holder->index = s;
            holder->line = row.line;
        }
        shop.changedBy = row.line;
        decision_.changes.updated.push_back({shop.at, update.after});
        decision_.told.push_back(
            {ShopTold::Kind::Updated, row.line, name, std::move(update.changed), std::move(update.kept)});
    }

    const StateRows& rows_;
    bool update_;
    const Baselines* baselines_;
    std::vector<Listed> listed_;
    KeyTable keys_;
    std::unordered_map<std::string, std::size_t> byId_;
    std::vector<bool> handled_;
    StateDecision decision_;
};

}  // namespace

StateDecision DecideState(const StateRows& rows, const std::function<void(const VisitStateShop&)>& read, bool update,
                          const Baselines* baselines) {
    Deciding deciding(rows, update, baselines);
    deciding.ReadFile(read);
    deciding.RowsOfListedIds();
    deciding.OtherRows();
    return deciding.Finish();
}

}  // namespace vocatrek::cli
