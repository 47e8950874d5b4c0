/*
 * Logs each I/O call and decides whether it fails, crashes or is cut short, using the log's length
 * as the call number.
 */
#include "tests/support/FaultyFileIo.h"

#include <algorithm>

namespace vocatrek::testing {

std::optional<int> FaultyFileIo::Before(const IoEvent& event) {
    log_.push_back(event);
    if (onCall) onCall(log_.back());
    // The current call is already logged, so numbers start at 1 and a setting of 0 matches no
    // call.
    const long n = calls();
    if (event.call != IoCall::Close && (crashed_ || n == crashAt_)) {
        crashed_ = true;
        throw SimulatedCrash{};
    }
    if (n == failAt_) return error_;
    return std::nullopt;
}

std::size_t FaultyFileIo::WriteLength(std::size_t n) {
    return calls() == shortAt_ ? std::min(n, shortBytes_) : n;
}

int FaultyFileIo::Count(IoCall call, const std::string& path) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const IoEvent& e) {
        return e.call == call && (path.empty() || e.path == path);
    }));
}

}  // namespace vocatrek::testing
