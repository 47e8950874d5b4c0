#pragma once
// What `vocatrek check` says of the contact history (HISTORY.CSV): each
// line passed over on reading, with its number and why (a torn last
// line, a date or method that is none, broken quoting ...), and a file
// whose first line is not the header. Contacts of shops no longer listed
// (deleted, or renamed outside the program) are counted, not faults: the
// history keeps them on purpose. Which shops are listed is learnt from
// the walk check makes of the state files anyway, so none is read twice.

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "store/history/ContactHistory.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

// The shops the history names, and which of them the state files list.
class HistoryShops {
public:
    explicit HistoryShops(const ContactHistory& history);
    // Whether some contact names a shop of the state file of this code:
    // only then need its records be seen.
    bool Wants(std::string_view code) const { return states_.contains(std::string(code)); }
    // A record of that state file (one marked deleted lists nobody).
    void See(std::string_view code, const RecordBytes& record);
    // The state file could not be read: its contacts are not counted as unlisted.
    void Unreadable(std::string_view code) { unreadable_.insert(std::string(code)); }
    // The contacts whose shop no file lists.
    std::size_t Unlisted(const ContactHistory& history) const;

private:
    static std::string Key(const ShopKey& key);
    std::set<std::string> states_, unreadable_;
    std::set<std::string> named_, listed_;
};

// problem(text) for each problem; returns the line of counts ("" when
// there is no history).
std::string CheckContactHistory(const ContactHistory& history, const HistoryShops& shops,
                                const std::function<void(const std::string&)>& problem);

}  // namespace vocatrek::cli
