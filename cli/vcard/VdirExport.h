#pragma once
// `export --format vdir -o DIR`: the shops as a folder of cards, one file
// a shop named by its UUID ("<uuid>.vcf"), the form address books and
// sync tools keep (a vdir). DIR is made when missing. Afterwards it holds
// exactly the shops exported: a card whose text is unchanged is not
// touched (a sync tool then sees only real changes), a new or changed one
// is written to a new file renamed into place (OutputFile.h), and a card
// no longer exported is removed, but only one Vocatrek wrote (it carries
// X-VOCATREK-STATE) and only of a state this export read through: an
// export of some states, or one that passed a state file over, leaves the
// cards of the others as they are. Any other file of DIR is never
// touched, and a link under a card's name is replaced, never followed.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vocatrek::cli {

struct VdirTally {
    std::int64_t cards = 0;  // written or found unchanged
    std::int64_t added = 0, rewritten = 0, unchanged = 0, removed = 0;
};

class VdirWriter {
public:
    // Makes dir and its missing parents; FatalError("make", dir) when it
    // cannot.
    explicit VdirWriter(std::string dir);

    // The card of the shop of this UUID, unless the file holds it already.
    void Write(const std::string& uuidText, std::string_view card);
    // The state code's cards were all written: those of its cards not
    // written now are stale.
    void StateDone(std::string_view stateCode) { done_.emplace(stateCode); }
    // Removes the stale cards; what the export came to.
    VdirTally Finish();

    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::unordered_set<std::string> written_;  // file names
    std::set<std::string, std::less<>> done_;
    VdirTally tally_;
};

// "275 cards in contacts: 3 added, 1 rewritten, 271 unchanged, 2 removed"
std::string VdirSummary(const VdirTally& tally, const std::string& shownDir);

}  // namespace vocatrek::cli
