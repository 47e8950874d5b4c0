#pragma once
// The one test stand-in for the I/O seam of the data files: passes every
// call to a real FileIo, logs it, and can make any single call fail (as
// the system would report it) or "crash" (the program stops dead at that
// call: it is not performed and SimulatedCrash is thrown).

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/PassThroughFileIo.h"

namespace vocatrek::testing {

struct SimulatedCrash {};

class FaultyFileIo : public PassThroughFileIo {
public:
    using PassThroughFileIo::PassThroughFileIo;

    // Call number n (from 1, counted over all calls) fails with error, or
    // crashes. After a crash every further call but Close crashes too: a
    // stopped program does nothing more, and descriptors still get closed.
    void FailAt(long n, int error = EIO) { failAt_ = n, error_ = error; }
    void CrashAt(long n) { crashAt_ = n; }
    // Either, for the sweeps that try both at every call.
    void FailOrCrashAt(long n, bool crash) { crash ? CrashAt(n) : FailAt(n); }
    // Call number n, a WriteAt, writes only its first `bytes` bytes and
    // returns that count, as a nearly full disk or a signal can make it.
    void ShortWriteAt(long n, std::size_t bytes) { shortAt_ = n, shortBytes_ = bytes; }
    bool crashed() const { return crashed_; }
    // Fsync calls are logged but not passed on: the tests model a program
    // that stops, not a machine that loses its page cache, so syncing
    // would only cost time.
    bool skipSync = false;
    // Called with every call as it is made, before it is performed.
    std::function<void(const IoEvent&)> onCall;

    long calls() const { return static_cast<long>(log_.size()); }
    const std::vector<IoEvent>& log() const { return log_; }
    // Calls of one kind, on one file when path is given.
    int Count(IoCall call, const std::string& path = {}) const;

protected:
    // Logs the call, then crashes or fails it when it is the one.
    std::optional<int> Before(const IoEvent& event) override;
    std::size_t WriteLength(std::size_t n) override;
    bool SyncsToDisk() override { return !skipSync; }

private:
    std::vector<IoEvent> log_;
    long failAt_ = 0;
    long crashAt_ = 0;
    long shortAt_ = 0;
    std::size_t shortBytes_ = 0;
    int error_ = EIO;
    bool crashed_ = false;
};

}  // namespace vocatrek::testing
