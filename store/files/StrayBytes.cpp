#include "store/files/StrayBytes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/records/JobShopRecord.h"
#include "store/files/OpenFile.h"

namespace vocatrek {

std::string CutFileOf(const std::string& stateFile) {
    return stateFile.substr(0, stateFile.rfind('.')) + ".CUT";
}

std::string StrayBytesMessage(const std::string& stateFile, const StrayBytesKept& kept) {
    return stateFile + ": " + std::to_string(kept.bytes) + " stray bytes kept in " + kept.cutFile;
}

void KeepBytesAside(FileIo& io, const std::string& cutFile, std::string_view bytes) {
    // Never through a link, and a FIFO under the name cannot block.
    constexpr int kNeverFollowOrBlock = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    OpenFile cut(io, cutFile);
    if (!cut.OpenIfPresent(kNeverFollowOrBlock)) cut.Open(kNeverFollowOrBlock | O_CREAT | O_EXCL, 0644);
    FileStatus status;
    if (io.Status(cut.fd(), status) != 0) throw FatalError{"open", cutFile, errno, {}};
    if (!S_ISREG(status.mode)) throw FatalError{"open", cutFile, 0, "it is not a regular file"};
    WriteAll(io, cut.fd(), cutFile, bytes.data(), bytes.size(), status.size);
    cut.Sync();
    cut.Close();
}

StrayBytesKept KeepStrayBytes(FileIo& io, int stateFd, const std::string& stateFile, off_t size) {
    const off_t whole = size - size % kRecordBytes;
    if (whole == size) return {};
    StrayBytesKept kept{size - whole, CutFileOf(stateFile)};
    std::vector<char> piece(static_cast<std::size_t>(kept.bytes));
    if (ReadFully(io, stateFd, stateFile, piece.data(), piece.size(), whole) != piece.size())
        throw FatalError{"read", stateFile, 0, "the file was shortened while it was read"};

    KeepBytesAside(io, kept.cutFile, std::string_view(piece.data(), piece.size()));
    return kept;
}

}  // namespace vocatrek
