#pragma once
// `export --format vdir -o DIR`: the shops as a folder of cards kept in
// step both ways (ItemFolder.h), one file a shop named by its UUID
// ("<uuid>.vcf"). DIR is made when missing.
//
// First the cards of DIR changed since this export last wrote them (by
// a phone's sync, khard's editor; in any form a card takes) are taken
// into their shops (CardTakeIn.h), state by state, each under the locks
// and all or nothing (ShopChanges.h); a card deleted elsewhere is written
// again, its shop kept; with takeNew, a card made elsewhere (without
// Vocatrek's mark) whose address names a state becomes a new shop of it,
// and Vocatrek's card takes its place. Then DIR is made to hold exactly
// the shops exported: a card whose shop is as it was written is not
// touched (a sync tool then sees only real changes), a new or changed
// one is written with a REV of writtenAt, and a card no longer exported
// is removed, but only one of Vocatrek's (its status names it, or it
// carries X-VOCATREK-STATE) and only of a state this export read
// through: an export of some states, or one that passed a state file
// over, leaves the cards of the others as they are. Any other file of DIR
// is never touched, but a card made elsewhere that was taken in.
//
// What the export wrote is kept in DIR's status file (FolderStatus.h),
// read and written a state at a time: the memory held is one state's,
// however many cards there are.

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/WaitForOtherCopy.h"
#include "cli/reading/StateFiles.h"
#include "store/files/FileIo.h"

namespace vocatrek::cli {

struct VdirOptions {
    std::string dir;
    std::vector<std::string> states;  // codes; empty: every state file present
    bool includeDeleted = false;
    // Another export writing DIR, or another copy changing the shops:
    // give up at once instead of waiting.
    bool noWait = false;
    bool takeNew = false;      // cards made elsewhere become shops
    std::time_t writtenAt = 0;  // the time of the cards' REV
};

struct VdirTally {
    std::int64_t cards = 0;  // written or found unchanged
    std::int64_t added = 0, rewritten = 0, unchanged = 0, removed = 0;
    std::int64_t takenIn = 0;  // cards whose fields went into their shops, or that became shops
};

enum class VdirExported { Written, CardPassedOver, FolderBusy };

// Everything told goes to out, one line each, the last the summary;
// failures and what was passed over to err. FatalError on failure.
VdirExported ExportVdir(FileIo& io, StateFileReader& reader, const VdirOptions& options, std::ostream& out,
                        std::ostream& err, const PauseFor& pause);

// "275 cards in contacts: 3 added, 1 rewritten, 271 unchanged, 2 removed,
// 1 taken in"; of a folder of other items, their word ("item").
std::string VdirSummary(const VdirTally& tally, const std::string& shownDir, std::string_view item = "card");

// The card as written: a REV line of the time (UTC) before its
// END:VCARD, and the same time as X-VOCATREK-WRITTEN (vdirsyncer
// compares cards without their REV: after it brought a card down it
// would take ours written again for the one it had); and the card
// without the two lines written so.
std::string WithRevision(std::string_view card, std::time_t at);
std::string WithoutRevision(std::string_view card);

}  // namespace vocatrek::cli
