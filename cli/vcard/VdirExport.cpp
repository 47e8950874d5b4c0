#include "cli/vcard/VdirExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "cli/output/Folder.h"
#include "cli/output/OutputFile.h"
#include "cli/vcard/VcardImport.h"
#include "platform/FatalError.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

constexpr std::string_view kCardExtension = ".vcf";
// A card of Vocatrek's is a kilobyte or two; a larger file is not one.
constexpr off_t kMaxCardBytes = 1024 * 1024;

// The bytes of a regular file of at most limit bytes, read without
// following a link or waiting on a FIFO; none when it is anything else
// or cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path, off_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

void WriteWhole(int fd, const std::string& name, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FatalError{"write", name, errno, {}};
        if (n == 0) throw FatalError{"write", name, 0, "the disk took no more bytes"};
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

VdirWriter::VdirWriter(std::string dir) : dir_(std::move(dir)) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    MakeFolders(dir_);
}

void VdirWriter::Write(const std::string& uuidText, std::string_view card) {
    const std::string name = uuidText + std::string(kCardExtension);
    const std::string path = dir_ + "/" + name;
    written_.insert(name);
    ++tally_.cards;
    const std::optional<std::string> old = ReadSmallFile(path, static_cast<off_t>(card.size()));
    if (old && *old == card) {
        ++tally_.unchanged;
        return;
    }
    struct stat status {};
    const bool existed = ::lstat(path.c_str(), &status) == 0;
    // A link under a card's name is replaced itself, never followed to
    // write what it names.
    if (existed && S_ISLNK(status.st_mode) && ::unlink(path.c_str()) != 0) throw FatalError{"write", path, errno, {}};
    OutputFile file(path);
    WriteWhole(file.fd(), file.name(), card);
    file.Commit();
    ++(existed ? tally_.rewritten : tally_.added);
}

VdirTally VdirWriter::Finish() {
    std::vector<std::string> stale;
    for (const std::string& name : NamesInFolder(dir_)) {
        if (!std::string_view(name).ends_with(kCardExtension) || written_.contains(name)) continue;
        const std::string path = dir_ + "/" + name;
        const std::optional<std::string> text = ReadSmallFile(path, kMaxCardBytes);
        if (!text) continue;
        const std::optional<std::string> state = CardStateMark(*text);
        if (state && done_.contains(*state)) stale.push_back(path);
    }
    for (const std::string& path : stale) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw FatalError{"remove", path, errno, {}};
        ++tally_.removed;
    }
    if (tally_.added + tally_.rewritten + tally_.removed > 0) {
        // The renames and removals made durable in the folder.
        const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return tally_;
}

std::string VdirSummary(const VdirTally& tally, const std::string& shownDir) {
    return Counted(tally.cards, "card") + " in " + shownDir + ": " +
           std::to_string(tally.added) + " added, " + std::to_string(tally.rewritten) + " rewritten, " +
           std::to_string(tally.unchanged) + " unchanged, " + std::to_string(tally.removed) + " removed";
}

}  // namespace vocatrek::cli
