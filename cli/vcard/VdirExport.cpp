#include "cli/vcard/VdirExport.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ostream>
#include <vector>

#include "cli/output/Folder.h"
#include "store/files/WorkFile.h"
#include "cli/vcard/VcardImport.h"
#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "text/TerminalText.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

constexpr std::string_view kCardExtension = ".vcf";
// A card of Vocatrek's is a kilobyte or two; a larger file is not one.
constexpr off_t kMaxCardBytes = 1024 * 1024;

// "<uuid>.vcf", the name of a card this export writes: a UUID's 36
// characters, hex digits with hyphens after the 8th, 12th, 16th and 20th.
bool IsCardName(std::string_view name) {
    constexpr std::size_t kUuidBytes = 36;
    if (name.size() != kUuidBytes + kCardExtension.size() || !name.ends_with(kCardExtension)) return false;
    for (std::size_t k = 0; k < kUuidBytes; ++k) {
        const char c = name[k];
        const bool hyphen = k == 8 || k == 13 || k == 18 || k == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hyphen ? c != '-' : !hex) return false;
    }
    return true;
}

std::string WithoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

VdirWriter::VdirWriter(FileIo& io, std::string dir, std::ostream& err)
    : io_(io), dir_(WithoutTrailingSlashes(std::move(dir))), err_(err), folder_(io, dir_) {}

LockOutcome VdirWriter::Begin(LockWaiter& waiter) {
    MakeFolders(folder_);
    if (LockFolder(folder_, waiter) == LockOutcome::GaveUp) {
        folder_.Close();
        return LockOutcome::GaveUp;
    }
    RemoveLeftWorkFiles(io_, folder_.fd(), dir_, IsCardName);
    return LockOutcome::Held;
}

VdirWriter::Found VdirWriter::Look(const std::string& name, off_t limit) {
    const std::string shown = Shown(name);
    Found found;
    // Never through a link, never waiting on a FIFO or a device.
    const int fd = io_.OpenAt(folder_.fd(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        switch (errno) {
            case ENOENT: return found;
            case ELOOP: found.kind = Found::Kind::Link; return found;
            case ENXIO: found.kind = Found::Kind::NotRegular; return found;  // a socket
            case EACCES: break;  // not ours to read: what is it?
            default: throw FatalError{"read", shown, errno, {}};
        }
        if (io_.LinkStatusAt(folder_.fd(), name, found.status) != 0) {
            if (errno == ENOENT) return found;
            throw FatalError{"read", shown, errno, {}};
        }
        found.kind = S_ISREG(found.status.mode)   ? Found::Kind::Card
                     : S_ISLNK(found.status.mode) ? Found::Kind::Link
                                                  : Found::Kind::NotRegular;
        return found;
    }
    OpenFile file(io_, shown);
    file.Adopt(fd);
    if (io_.Status(fd, found.status) != 0) throw FatalError{"read", shown, errno, {}};
    found.kind = S_ISREG(found.status.mode) ? Found::Kind::Card : Found::Kind::NotRegular;
    if (found.kind == Found::Kind::Card && found.status.size <= limit) {
        std::string bytes(static_cast<std::size_t>(found.status.size), '\0');
        bytes.resize(ReadFully(io_, fd, shown, bytes.data(), bytes.size(), 0));
        found.bytes = std::move(bytes);
    }
    file.Close();
    return found;
}

void VdirWriter::Write(const std::string& uuidText, std::string_view card) {
    const std::string name = uuidText + std::string(kCardExtension);
    written_.insert(name);
    const Found old = Look(name, static_cast<off_t>(card.size()));
    if (old.kind == Found::Kind::NotRegular) {
        err_ << TerminalText(FatalError{"write", Shown(name), 0, "it is not a regular file"}.Message()) << "\n";
        ++passedOver_;
        return;
    }
    ++tally_.cards;
    if (old.bytes && *old.bytes == card) {
        ++tally_.unchanged;
        return;
    }
    // A link under the card's name is replaced by the rename itself.
    WorkFile file(io_, folder_.fd(), name, Shown(name), old.kind == Found::Kind::Card ? &old.status : nullptr);
    WriteAll(io_, file.fd(), file.shown(), card.data(), card.size(), 0);
    file.Commit();
    ++(old.kind == Found::Kind::Nothing ? tally_.added : tally_.rewritten);
}

VdirTally VdirWriter::Finish() {
    std::vector<std::string> stale;
    for (const std::string& name : NamesInFolder(folder_)) {
        if (!std::string_view(name).ends_with(kCardExtension) || written_.contains(name)) continue;
        const Found found = Look(name, kMaxCardBytes);
        if (!found.bytes) continue;
        const std::optional<std::string> state = CardStateMark(*found.bytes);
        if (state && done_.contains(*state)) stale.push_back(name);
    }
    for (const std::string& name : stale) {
        if (io_.UnlinkAt(folder_.fd(), name) != 0 && errno != ENOENT)
            throw FatalError{"remove", Shown(name), errno, {}};
        ++tally_.removed;
    }
    // The renames and removals made durable in the folder.
    if (tally_.added + tally_.rewritten + tally_.removed > 0) folder_.Sync();
    folder_.Close();
    return tally_;
}

std::string VdirSummary(const VdirTally& tally, const std::string& shownDir) {
    return Counted(tally.cards, "card") + " in " + shownDir + ": " +
           std::to_string(tally.added) + " added, " + std::to_string(tally.rewritten) + " rewritten, " +
           std::to_string(tally.unchanged) + " unchanged, " + std::to_string(tally.removed) + " removed";
}

}  // namespace vocatrek::cli
