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
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cli/text/NumberList.h"
#include "store/files/FileIo.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryReader.h"
#include "store/records/JobShopRecord.h"
#include "store/records/ShopIds.h"

namespace vocatrek::cli {

// The shops the history names by their Ids, and which of them the state
// files list: a state's twins of one Name and Zip have the Ids of their
// numbers 1 to how many there are, whatever their order.
class HistoryShops {
public:
    // A contact of the history: its shop is named.
    void Name(const Contact& contact);
    // Every contact named: the Ids are kept sorted from here on, in the
    // least memory, before any record is seen.
    void Seal();
    // Whether some contact names a shop of the state file of this code:
    // only then need its records be seen.
    bool Wants(std::string_view code) const { return states_.contains(std::string(code)); }
    // A record of that state file (one marked deleted lists nobody); the
    // records of a state file come one after the other, in its order.
    void See(std::string_view code, const RecordBytes& record);
    // The state file could not be read: its contacts are not taken for unlisted.
    void Unreadable(std::string_view code) { unreadable_.insert(std::string(code)); }
    // Whether every shop named is listed.
    bool AllListed() const { return oddNamed_.empty() && listedCount_ == sorted_.size(); }
    // Whether a file lists the shop of this Id.
    bool Listed(const std::string& id) const;
    // The Ids named that no file lists, as the lines hold them.
    std::vector<std::string> UnlistedIds() const;
    // Where a sorted Id is; none when it is not named.
    std::optional<std::size_t> PlaceOf(const Uuid& uuid) const;
    // Whether the contact's shop is one no file lists (its state file read).
    bool Unlisted(const Contact& contact) const {
        return !contact.shopId.empty() && !unreadable_.contains(contact.shop.state) && !Listed(contact.shopId);
    }

private:
    struct UuidHash {
        std::size_t operator()(const Uuid& uuid) const;
    };
    std::set<std::string> states_, unreadable_;
    // The Ids named by their 16 bytes, while the history is read, then
    // sorted with whether a file lists each: the history may name every
    // shop of the directory, so they are kept small. An Id that is no
    // shop's form (edited by hand) is kept as it is: no file lists it.
    std::unordered_set<Uuid, UuidHash> named_;
    std::vector<Uuid> sorted_;
    std::vector<bool> listed_;
    std::size_t listedCount_ = 0;
    std::set<std::string> oddNamed_;
    // The Ids of the records seen, twins numbered as every Id is, in the
    // memory of one state file.
    ShopIds ids_;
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

    FileIo& io_;
    HistoryReader reader_;
    HistoryShops shops_;
    std::vector<Passed> passed_;
    std::size_t contacts_ = 0;
};

}  // namespace vocatrek::cli
