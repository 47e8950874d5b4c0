#pragma once
// What `vocatrek check` says of the contact history (HISTORY.CSV): each
// line passed over on reading, with its number and why (a torn last
// line, a date or method that is none, broken quoting ...), a file whose
// first line is not the header, and a name that is a link to nothing.
// Contacts whose shop no state file lists (deleted, renamed outside the
// program, or misfiled) are problems too, named by their lines and the
// shop they name: the history is the record an office may ask for, and a
// line no shop answers to is one whose shop the screens no longer show.
// Which shops are listed is learnt from the walk check makes of the state
// files anyway, so none is read twice.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "cli/text/NumberList.h"
#include "store/history/ContactHistory.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

// The shops the history names by their Ids, and which of them the state
// files list: a state's twins of one Name and Zip have the Ids of their
// numbers 1 to how many there are, whatever their order.
class HistoryShops {
public:
    explicit HistoryShops(const ContactHistory& history);
    // Whether some contact names a shop of the state file of this code:
    // only then need its records be seen.
    bool Wants(std::string_view code) const { return states_.contains(std::string(code)); }
    // A record of that state file (one marked deleted lists nobody).
    void See(std::string_view code, const RecordBytes& record);
    // The state file could not be read: its contacts are not taken for unlisted.
    void Unreadable(std::string_view code) { unreadable_.insert(std::string(code)); }
    // The lines of each shop that no file lists, by the shop's Id.
    std::map<std::string, NumberList> Unlisted(const ContactHistory& history) const;

private:
    std::set<std::string> states_, unreadable_;
    std::set<std::string> named_, listed_;
    std::map<std::string, int> seen_;  // state code, Name and Zip bytes: the shops so far
};

// problem(text) for each problem; returns the line of counts ("" when
// there is no history).
std::string CheckContactHistory(const ContactHistory& history, const HistoryShops& shops,
                                const std::function<void(const std::string&)>& problem);

}  // namespace vocatrek::cli
