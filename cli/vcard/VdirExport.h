#pragma once
// `export --format vdir -o DIR`: the shops as a folder of cards, one file
// a shop named by its UUID ("<uuid>.vcf"), the form address books and
// sync tools keep (a vdir). DIR is made when missing. Afterwards it holds
// exactly the shops exported: a card whose text is unchanged is not
// touched (a sync tool then sees only real changes), a new or changed one
// is written to a work file renamed into place (WorkFile.h), and a card
// no longer exported is removed, but only one Vocatrek wrote (it carries
// X-VOCATREK-STATE) and only of a state this export read through: an
// export of some states, or one that passed a state file over, leaves the
// cards of the others as they are. Any other file of DIR is never
// touched.
//
// One export at a time works in a folder: it holds the folder's lock
// from before it reads the first state file until it is done, so a
// second export (which may have read a shop renamed since) never removes
// the card the first has just written. Every file is reached relative to
// the folder's descriptor, never by a path resolved after a check: a
// link under a card's name is replaced, never followed, and nothing
// under a card's name can block the export (opened without waiting,
// looked at once open): what is not a regular file there is named and
// passed over. Every call goes through the I/O seam.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "store/files/FileIo.h"
#include "store/files/OpenFile.h"
#include "store/files/StateFileLock.h"

namespace vocatrek::cli {

struct VdirTally {
    std::int64_t cards = 0;  // written or found unchanged
    std::int64_t added = 0, rewritten = 0, unchanged = 0, removed = 0;
};

class VdirWriter {
public:
    // err: where a card's name that is no regular file is told.
    VdirWriter(FileIo& io, std::string dir, std::ostream& err);

    // Makes dir and its missing parents (FatalError("make", dir) when it
    // cannot), takes its lock (asking waiter while another export holds
    // it) and removes the work files a stopped export left in it. GaveUp:
    // nothing else is done.
    LockOutcome Begin(LockWaiter& waiter);
    // The card of the shop of this UUID, unless the file holds it already.
    // Pre: Begin held the lock.
    void Write(const std::string& uuidText, std::string_view card);
    // The state code's cards were all written: those of its cards not
    // written now are stale.
    void StateDone(std::string_view stateCode) { done_.emplace(stateCode); }
    // Removes the stale cards, makes the folder durable (FatalError("sync",
    // dir) when it cannot be) and lets go of its lock; what the export
    // came to.
    VdirTally Finish();

    const std::string& dir() const { return dir_; }
    // Whether a card was passed over: the export's status is then 1.
    bool passedOver() const { return passedOver_ > 0; }

private:
    // What a name of the folder holds.
    struct Found {
        enum class Kind { Nothing, Card, Link, NotRegular } kind = Kind::Nothing;
        FileStatus status;                 // of a Card
        std::optional<std::string> bytes;  // of a Card of at most the limit asked
    };
    Found Look(const std::string& name, off_t limit);
    std::string Shown(const std::string& name) const { return dir_ + "/" + name; }

    FileIo& io_;
    std::string dir_;
    std::ostream& err_;
    OpenFile folder_;
    std::unordered_set<std::string> written_;  // file names
    std::set<std::string, std::less<>> done_;
    VdirTally tally_;
    int passedOver_ = 0;
};

// "275 cards in contacts: 3 added, 1 rewritten, 271 unchanged, 2 removed"
std::string VdirSummary(const VdirTally& tally, const std::string& shownDir);

}  // namespace vocatrek::cli
