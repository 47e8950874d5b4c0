#include "cli/vdir/SortedUuids.h"

#include <algorithm>

#include "store/files/TemporaryFile.h"
#include "store/files/FullIo.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kUuidBytes = sizeof(Uuid);

}  // namespace

SortedUuids::SortedUuids(FileIo& io, std::string what, std::size_t memoryUuids)
    : io_(io), what_(std::move(what)), memoryUuids_(std::max<std::size_t>(1, memoryUuids)), file_(io, what_) {}

SortedUuids::~SortedUuids() = default;

void SortedUuids::OpenFileOnce() {
    if (!file_.IsOpen()) file_.Adopt(OpenTemporaryFile(io_, what_));
}

void SortedUuids::Add(const Uuid& uuid) {
    memory_.push_back(uuid);
    if (memory_.size() >= memoryUuids_) Spill();
}

void SortedUuids::Spill() {
    std::sort(memory_.begin(), memory_.end());
    memory_.erase(std::unique(memory_.begin(), memory_.end()), memory_.end());
    OpenFileOnce();
    WriteAll(io_, file_.fd(), what_, memory_.data(), memory_.size() * kUuidBytes, end_);
    runs_.push_back({end_, memory_.size()});
    end_ += static_cast<off_t>(memory_.size() * kUuidBytes);
    memory_.clear();
}

void SortedUuids::MergeRuns() {
    while (runs_.size() > kMergedRuns) {
        // The first runs merged into one after the last.
        const std::vector<Run> merged(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(kMergedRuns));
        std::vector<Run> rest(runs_.begin() + static_cast<std::ptrdiff_t>(kMergedRuns), runs_.end());
        runs_ = merged;
        Reader reader(*this);
        Run written{end_, 0};
        std::vector<Uuid> piece;
        piece.reserve(kPieceUuids);
        auto flush = [&] {
            WriteAll(io_, file_.fd(), what_, piece.data(), piece.size() * kUuidBytes, end_);
            end_ += static_cast<off_t>(piece.size() * kUuidBytes);
            written.uuids += piece.size();
            piece.clear();
        };
        Uuid uuid;
        while (reader.Next(uuid)) {
            piece.push_back(uuid);
            if (piece.size() == kPieceUuids) flush();
        }
        flush();
        rest.push_back(written);
        runs_ = std::move(rest);
    }
}

SortedUuids::Reader SortedUuids::Read() {
    if (!runs_.empty() && !memory_.empty()) Spill();
    if (runs_.empty()) {
        std::sort(memory_.begin(), memory_.end());
        memory_.erase(std::unique(memory_.begin(), memory_.end()), memory_.end());
    }
    MergeRuns();
    return Reader(*this);
}

SortedUuids::Reader::Reader(SortedUuids& set) : set_(set) {
    for (const Run& run : set_.runs_) {
        Cursor cursor;
        cursor.at = run.at;
        cursor.end = run.at + static_cast<off_t>(run.uuids * kUuidBytes);
        cursors_.push_back(std::move(cursor));
    }
    for (std::size_t k = 0; k < cursors_.size(); ++k)
        if (Fill(cursors_[k])) heap_.push_back(k);
    std::make_heap(heap_.begin(), heap_.end(), Later{this});
}

bool SortedUuids::Reader::Fill(Cursor& cursor) {
    if (cursor.next < cursor.piece.size()) return true;
    if (cursor.at >= cursor.end) return false;
    const std::size_t left = static_cast<std::size_t>(cursor.end - cursor.at) / kUuidBytes;
    cursor.piece.resize(std::min(left, kPieceUuids));
    const std::size_t got = ReadFully(set_.io_, set_.file_.fd(), set_.what_, cursor.piece.data(),
                                      cursor.piece.size() * kUuidBytes, cursor.at);
    cursor.piece.resize(got / kUuidBytes);
    cursor.at += static_cast<off_t>(cursor.piece.size() * kUuidBytes);
    cursor.next = 0;
    // A run cut short (it cannot be: the file is ours alone) ends there.
    if (cursor.piece.empty()) cursor.at = cursor.end;
    return !cursor.piece.empty();
}

bool SortedUuids::Reader::Next(Uuid& uuid) {
    const Later later{this};
    while (true) {
        if (cursors_.empty()) {
            // Everything is in memory, sorted.
            if (memoryNext_ == set_.memory_.size()) return false;
            uuid = set_.memory_[memoryNext_++];
            return true;
        }
        if (heap_.empty()) return false;
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Cursor& cursor = cursors_[heap_.back()];
        uuid = cursor.piece[cursor.next++];
        if (Fill(cursor)) std::push_heap(heap_.begin(), heap_.end(), later);
        else heap_.pop_back();
        // The same UUID in two runs is given once.
        if (any_ && uuid == last_) continue;
        any_ = true;
        last_ = uuid;
        return true;
    }
}

void EachNotIn(SortedUuids& set, SortedUuids& others, const std::function<void(const Uuid& uuid)>& visit) {
    SortedUuids::Reader mine = set.Read();
    SortedUuids::Reader theirs = others.Read();
    Uuid uuid{}, held{};
    bool more = theirs.Next(held);
    while (mine.Next(uuid)) {
        while (more && held < uuid) more = theirs.Next(held);
        if (!more || held != uuid) visit(uuid);
    }
}

}  // namespace vocatrek::cli
