#include "cli/reading/OrderedStateWork.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/records/RecordBlock.h"
#include "store/records/StateTable.h"

namespace vocatrek::cli {

namespace {

constexpr unsigned kMostWorkers = 3;
// A worker is woken when this many blocks wait, not for each: the one
// woken takes the first and, once done, the next, so a wake-up (costly
// on a virtual machine) serves two blocks. A block left waiting alone is
// taken by a worker that finishes, or by the reader when the ring is full
// or the walk ends.
constexpr std::uint64_t kWakeBacklog = 2;
// Whatever a caller asks for: the ring has two slots a thread.
constexpr unsigned kMostThreads = 64;

// The blocks of a walk, numbered in the order they are read, each in
// slot number % slots. One mutex guards the numbers below and every
// slot's done and failure; a slot's records and bytes belong to whoever
// the numbers say holds it (the reader while it fills it, one formatting
// thread, then the reader again to write it), and pass between them only
// under the mutex.
class BlockRing {
public:
    BlockRing(const StateWork& work, const StateWorkShape& shape)
        : work_(work), blockRecords_(std::max<std::size_t>(shape.blockRecords, 1)),
          slots_(2 * (std::min(shape.workers, kMostThreads) + 1)) {
        const unsigned workers = std::min(shape.workers, kMostThreads);
        workers_.reserve(workers);
        for (unsigned k = 0; k < workers; ++k) {
            try {
                workers_.emplace_back([this] { Work(); });
            } catch (...) {
                // No more threads to be had: the ones there are, or the
                // reader alone, do the work.
                break;
            }
        }
    }
    BlockRing(const BlockRing&) = delete;
    BlockRing& operator=(const BlockRing&) = delete;
    // On every way out: the workers finish the block they hold and end.
    ~BlockRing() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        handed_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    // Where the next block is read. Pre: a slot is free (HandOn leaves one).
    std::span<RecordBytes> PrepareRoom() {
        Slot& slot = At(nextRead_);
        if (slot.records.empty()) {
            slot.records = RecordBlock(blockRecords_);
            slot.bytes.reset(new char[blockRecords_ * work_.bytesPerRecord]);
        }
        return {slot.records.data(), blockRecords_};
    }

    // The block just read into PrepareRoom() handed on; then what is done is
    // written, and a slot made free for the next.
    void HandOn(int stateRow, std::int32_t first, std::span<const RecordBytes> records) {
        bool wake = false;
        {
            const std::lock_guard lock(mutex_);
            Slot& slot = At(nextRead_);
            slot.block = {.stateRow = stateRow, .first = first, .records = records};
            slot.done = false;
            slot.failure = nullptr;
            ++nextRead_;
            wake = nextRead_ - nextFormat_ >= kWakeBacklog;
        }
        if (wake) handed_.notify_one();
        while (WriteIfDone()) {
        }
        while (CountUnwritten() == slots_.size()) StepTowardsWrite();
    }

    // Every block handed on, written.
    void Finish() {
        while (CountUnwritten() > 0) StepTowardsWrite();
    }

private:
    struct Slot {
        RecordBlock records;                     // blockRecords_, left unwritten until read into
        std::unique_ptr<char[]> bytes;           // blockRecords_ * bytesPerRecord
        StateBlock block;
        char* end = nullptr;
        std::exception_ptr failure;  // what format threw
        bool done = false;
    };

    Slot& At(std::uint64_t number) { return slots_[number % slots_.size()]; }

    std::size_t CountUnwritten() {
        const std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(nextRead_ - nextWrite_);
    }

    // Without the mutex: the slot is the caller's.
    void Format(Slot& slot) {
        try {
            slot.end = work_.format(slot.block, slot.bytes.get());
        } catch (...) {
            slot.failure = std::current_exception();
        }
    }

    // Without the mutex: the slot is the reader's again.
    void Write(Slot& slot) {
        if (slot.failure) std::rethrow_exception(slot.failure);
        work_.emit(slot.block, std::string_view(slot.bytes.get(), static_cast<std::size_t>(slot.end - slot.bytes.get())));
        const std::lock_guard lock(mutex_);
        ++nextWrite_;
    }

    // The next block written when it is done; false when there is none.
    bool WriteIfDone() {
        std::unique_lock lock(mutex_);
        if (nextWrite_ == nextRead_ || !At(nextWrite_).done) return false;
        lock.unlock();
        Write(At(nextWrite_));
        return true;
    }

    // One step towards the next block written: it written when done, else
    // a waiting block formatted here, else a wait for a worker.
    // Pre: a block is handed on and not written.
    void StepTowardsWrite() {
        std::unique_lock lock(mutex_);
        Slot& next = At(nextWrite_);
        if (!next.done && nextFormat_ < nextRead_) {
            Slot& slot = At(nextFormat_++);
            lock.unlock();
            Format(slot);
            lock.lock();
            slot.done = true;
            return;
        }
        done_.wait(lock, [&] { return next.done; });
        lock.unlock();
        Write(next);
    }

    void Work() {
        std::unique_lock lock(mutex_);
        while (true) {
            handed_.wait(lock, [this] { return stop_ || nextFormat_ < nextRead_; });
            if (stop_) return;
            Slot& slot = At(nextFormat_++);
            lock.unlock();
            Format(slot);
            lock.lock();
            slot.done = true;
            done_.notify_one();
        }
    }

    const StateWork& work_;
    const std::size_t blockRecords_;
    std::mutex mutex_;
    std::condition_variable handed_;  // a block to format, or the end
    std::condition_variable done_;    // a block formatted
    std::vector<Slot> slots_;
    // Blocks [nextWrite_, nextFormat_) are being formatted or done,
    // [nextFormat_, nextRead_) wait for a thread; at most slots_ in all.
    std::uint64_t nextWrite_ = 0, nextFormat_ = 0, nextRead_ = 0;
    bool stop_ = false;
    // Last: started once everything above is there.
    std::vector<std::thread> workers_;
};

}  // namespace

unsigned DefaultStateWorkers() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    unsigned processors = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? static_cast<unsigned>(CPU_COUNT(&cpus))
                                                                         : std::thread::hardware_concurrency();
    processors = std::max(processors, 1U);
    return std::min(processors - 1, kMostWorkers);
}

void WalkStatesInOrder(StateFileReader& reader, std::span<const int> rows, const StateWork& work,
                       const StateWorkShape& shape) {
    BlockRing ring(work, shape);
    for (const int row : rows) {
        reader.Walk(
            std::string(kStateTable[static_cast<std::size_t>(row)].file), [&] { return ring.PrepareRoom(); },
            [&](std::int32_t first, std::span<const RecordBytes> records) { ring.HandOn(row, first, records); });
    }
    ring.Finish();
}

}  // namespace vocatrek::cli
