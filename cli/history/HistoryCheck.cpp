#include "cli/history/HistoryCheck.h"
#include "text/Words.h"

namespace vocatrek::cli {

HistoryShops::HistoryShops(const ContactHistory& history) {
    for (const Contact& c : history.contacts) {
        states_.insert(c.shop.state);
        named_.insert(Key(c.shop));
    }
}

std::string HistoryShops::Key(const ShopKey& key) { return key.state + '\n' + key.name + '\n' + key.zip; }

void HistoryShops::See(std::string_view code, const RecordBytes& record) {
    if (MarkedDeleted(record)) return;
    std::string key = Key(KeyOf(code, record));
    if (named_.contains(key)) listed_.insert(std::move(key));
}

std::size_t HistoryShops::Unlisted(const ContactHistory& history) const {
    std::size_t unlisted = 0;
    for (const Contact& c : history.contacts)
        if (!unreadable_.contains(c.shop.state) && !listed_.contains(Key(c.shop))) ++unlisted;
    return unlisted;
}

std::string CheckContactHistory(const ContactHistory& history, const HistoryShops& shops,
                                const std::function<void(const std::string&)>& problem) {
    if (!history.present) return {};
    if (!history.ours) {
        problem(std::string(kHistoryFile) + ": not a contact history: its first line is not the header");
        return {};
    }
    for (const HistoryProblem& p : history.problems)
        problem(std::string(kHistoryFile) + ": line " + std::to_string(p.line) + ": " + p.what);
    const std::size_t n = history.contacts.size();
    const std::size_t unlisted = shops.Unlisted(history);
    std::string line = std::string(kHistoryFile) + ": " + Counted(n, "contact");
    if (unlisted > 0) line += ", " + std::to_string(unlisted) + " of them with shops no longer listed";
    return line + "\n";
}

}  // namespace vocatrek::cli
