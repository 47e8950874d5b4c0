#include "cli/output/HeldLines.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "store/files/TemporaryFile.h"
#include "platform/FatalError.h"
#include "store/files/FullIo.h"

namespace vocatrek::cli {

namespace {

const std::string kSpoolName = "a temporary file of the messages";

}  // namespace

HeldLines::HeldLines(FileIo& io, std::size_t memoryBytes) : io_(io), memoryBytes_(std::max<std::size_t>(memoryBytes, 1)) {}

HeldLines::~HeldLines() {
    if (spool_ >= 0) io_.Close(spool_);
}

void HeldLines::Add(std::string_view line) {
    std::string& into = spool_ < 0 && first_.size() < memoryBytes_ ? first_ : pending_;
    into.append(line);
    into += '\n';
    if (pending_.size() >= memoryBytes_) Spill();
}

void HeldLines::Spill() {
    if (spool_ < 0) spool_ = OpenTemporaryFile(io_, kSpoolName);
    WriteAll(io_, spool_, kSpoolName, pending_.data(), pending_.size(), static_cast<off_t>(spooled_));
    spooled_ += pending_.size();
    pending_.clear();
}

void HeldLines::TellOn(std::ostream& out) {
    out << first_;
    first_.clear();
    if (spool_ >= 0) {
        std::vector<char> block(memoryBytes_);
        for (std::uint64_t at = 0; at < spooled_;) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), spooled_ - at));
            if (ReadFully(io_, spool_, kSpoolName, block.data(), want, static_cast<off_t>(at)) != want)
                throw FatalError{"read", kSpoolName, 0, "it was shortened"};
            out.write(block.data(), static_cast<std::streamsize>(want));
            at += want;
        }
        io_.Close(spool_);
        spool_ = -1;
        spooled_ = 0;
    }
    out << pending_;
    pending_.clear();
}

}  // namespace vocatrek::cli
