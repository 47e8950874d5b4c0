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
//
// The history is read streaming, in bounded memory whatever its length:
// once before the walk, keeping the Ids of the shops it names, the
// places of the lines that hold no contact and the count of its
// contacts; after the walk each such line is read again by its place to
// say why, and only when some shop named is not listed is the file read
// a second time, for those shops' lines.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/text/NumberList.h"
#include "store/files/FileIo.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryReader.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

// The shops the history names by their Ids, and which of them the state
// files list: a state's twins of one Name and Zip have the Ids of their
// numbers 1 to how many there are, whatever their order.
class HistoryShops {
public:
    // A contact of the history: its shop is named.
    void Name(const Contact& contact);
    // Whether some contact names a shop of the state file of this code:
    // only then need its records be seen.
    bool Wants(std::string_view code) const { return states_.contains(std::string(code)); }
    // A record of that state file (one marked deleted lists nobody).
    void See(std::string_view code, const RecordBytes& record);
    // The state file could not be read: its contacts are not taken for unlisted.
    void Unreadable(std::string_view code) { unreadable_.insert(std::string(code)); }
    // Whether every shop named is listed.
    bool AllListed() const { return listed_.size() == named_.size(); }
    // Whether a file lists the shop of this Id.
    bool Listed(const std::string& id) const { return listed_.contains(id); }
    // Whether the contact's shop is one no file lists (its state file read).
    bool Unlisted(const Contact& contact) const {
        return !contact.shopId.empty() && !unreadable_.contains(contact.shop.state) && !listed_.contains(contact.shopId);
    }

private:
    std::set<std::string> states_, unreadable_;
    std::set<std::string> named_, listed_;
    std::map<std::string, int> seen_;  // state code, Name and Zip bytes: the shops so far
};

class HistoryCheck {
public:
    // HISTORY.CSV of the current directory read a first time.
    explicit HistoryCheck(FileIo& io);
    HistoryCheck(const HistoryCheck&) = delete;
    HistoryCheck& operator=(const HistoryCheck&) = delete;

    HistoryShops& shops() { return shops_; }
    // problem(text) for each problem, once the state files are walked;
    // returns the line of counts ("" when there is no history). The file
    // is closed after.
    std::string Report(const std::function<void(const std::string&)>& problem);

private:
    // A line that holds no contact: where it is, and why when that is
    // known without reading it again.
    struct Passed {
        long number = 0;
        off_t offset = 0;
        std::size_t length = 0;
        std::string_view why;  // "" when its bytes say it
    };

    HistoryReader reader_;
    HistoryShops shops_;
    std::vector<Passed> passed_;
    std::size_t contacts_ = 0;
};

}  // namespace vocatrek::cli
