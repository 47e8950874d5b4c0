#pragma once
// What the rows of an import make of one state file, decided against the
// file as it is (under the locks: store/changes/ShopChanges.h), whatever
// format the rows came in.
//
// - A row whose Id names a listed shop of the file (ListedShopIds, as the
//   export's sheet and cards name them) updates that shop field by field
//   (RowUpdate.h), Name and Zip included, so a rename in a sheet renames
//   the shop; with Status Y it marks that shop deleted.
// - Any other row (no Id, or an Id that names no shop: renamed or deleted
//   since) is added, unless it is the same shop (SameShop.h: Name and
//   Zip) as a listed shop, or as an earlier row, and is then skipped as a
//   duplicate; with update (--update) one the same as a listed shop not
//   yet changed by an earlier row updates it instead. One of Status Y is
//   skipped and counted.
// - A rename onto the Name and Zip of another shop of the file (or of a
//   row before) is skipped as a duplicate of it: two shops never become
//   one by an import.
// Rows with Ids are decided first, in input order, then the others.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/input/ImportCheck.h"
#include "cli/input/RowUpdate.h"
#include "store/changes/ShopChanges.h"
#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"

namespace vocatrek::cli {

// A row left out as a duplicate: of an earlier row (sameAs its line), or
// of a shop in the file as it was (sameAs 0).
struct Duplicate {
    std::int64_t line = 0;
    int state = 0;
    std::int64_t sameAs = 0;
};

// A listed shop the import changes, or leaves as it was while keeping a
// field the row would have changed (told all the same).
struct ShopTold {
    enum class Kind { Updated, Deleted, Kept };
    Kind kind = Kind::Updated;
    std::int64_t line = 0;
    std::string name;  // the shop's Name before, UTF-8
    std::vector<FieldChange> changed;
    std::vector<FieldKept> kept;
};

// What the rows make of one state file.
struct StateDecision {
    StateFileChanges changes;
    std::vector<std::int64_t> addedLines;  // the line of each of changes.added
    std::vector<Duplicate> duplicates;
    std::vector<ShopTold> told;  // in the order of their lines
    std::int64_t unchanged = 0;  // rows of a listed shop that change nothing
    std::int64_t deletedSkipped = 0;  // rows of Status Y whose Id names no shop
    std::int64_t overfilledAt = 0;    // the line of the first row the file has no room for; 0: it fits
};

// The contact history by shop Id, for the baselines of RowUpdate.h.
class Baselines {
public:
    explicit Baselines(ContactHistory history);
    // The newest contact of the shop of this Id dated on or before upTo
    // (of those of one day, the last in the file); none when there is none.
    const Contact* Before(const std::string& id, const CalendarDate& upTo) const;

private:
    ContactHistory history_;
    std::unordered_map<std::string, std::vector<std::size_t>> byId_;  // contacts in file order
};

// The rows of one state file, in input order: their records apart, so
// that those of the shops added become the additions in place.
struct StateRows {
    int stateRow = 0;  // of kStateTable
    std::vector<RecordBytes> records;
    std::vector<RowFacts> facts;  // of each record
    bool withIds = false;         // one of them has an Id

    void Take(const ImportRow& row) {
        records.push_back(row.record);
        facts.push_back(row);
        withIds = withIds || row.id.has_value();
    }
};

// read: visits the file's records as it is now. baselines: none when the
// history is not looked at. The rows are used up.
StateDecision DecideState(StateRows&& rows, const std::function<void(const VisitStateShop&)>& read, bool update,
                          const Baselines* baselines);

}  // namespace vocatrek::cli
