#include "cli/HistoryCheck.h"

#include <set>
#include <tuple>

#include "store/ContactHistory.h"
#include "store/StateFile.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

namespace {

using Key = std::tuple<std::string, std::string, std::string>;

// The keys of every shop listed (not marked deleted) in the state files
// present.
std::set<Key> ListedShops(FileIo& io) {
    std::set<Key> listed;
    for (const StateRow& state : kStateTable) {
        StateFileChannel channel;
        ChannelGuard guard(io, channel);
        if (OpenStateFileToRead(io, channel, std::string(state.file)) != ReadOpening::Opened) continue;
        ForEachRecord(io, channel, [&](std::int16_t, const RecordBytes& record) {
            if (MarkedDeleted(record)) return true;
            ShopKey key = KeyOf(state.code(), record);
            listed.emplace(std::move(key.state), std::move(key.name), std::move(key.zip));
            return true;
        });
        CloseStateFile(io, channel);
    }
    return listed;
}

}  // namespace

void CheckContactHistory(FileIo& io, std::string& report, const std::function<void(const std::string&)>& problem) {
    const ContactHistory history = ReadContactHistory(io);
    if (!history.present) return;
    if (!history.ours) {
        problem(std::string(kHistoryFile) + ": not a contact history: its first line is not the header");
        return;
    }
    for (const HistoryProblem& p : history.problems)
        problem(std::string(kHistoryFile) + ": line " + std::to_string(p.line) + ": " + p.what);
    std::size_t unlisted = 0;
    if (!history.contacts.empty()) {
        const std::set<Key> listed = ListedShops(io);
        for (const Contact& c : history.contacts)
            if (!listed.contains({c.shop.state, c.shop.name, c.shop.zip})) ++unlisted;
    }
    const std::size_t n = history.contacts.size();
    report += std::string(kHistoryFile) + ": " + std::to_string(n) + (n == 1 ? " contact" : " contacts");
    if (unlisted > 0) report += ", " + std::to_string(unlisted) + " of them with shops no longer listed";
    report += "\n";
}

}  // namespace vocatrek::cli
