#include "cli/history/HistoryCheck.h"

#include "text/Cp437.h"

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

std::map<std::string, NumberList> HistoryShops::Unlisted(const ContactHistory& history) const {
    std::map<std::string, NumberList> unlisted;
    for (const Contact& c : history.contacts) {
        std::string key = Key(c.shop);
        if (!unreadable_.contains(c.shop.state) && !listed_.contains(key)) unlisted[key].Add(c.line);
    }
    return unlisted;
}

std::string CheckContactHistory(const ContactHistory& history, const HistoryShops& shops,
                                const std::function<void(const std::string&)>& problem) {
    const std::string file = kHistoryFile;
    if (history.linkToNothing) {
        problem(file + ": " + std::string(kHistoryLinkToNothing) + ": no contact can be read");
        return {};
    }
    if (!history.present) return {};
    if (!history.ours) {
        problem(file + ": not a contact history: its first line is not the header");
        return {};
    }
    for (const HistoryProblem& p : history.problems)
        problem(file + ": line " + std::to_string(p.line) + ": " + p.what);
    std::size_t unlisted = 0;
    for (const auto& [key, lines] : shops.Unlisted(history)) {
        const std::size_t state = key.find('\n'), zip = key.rfind('\n');
        const std::string name = Cp437ToUtf8(key.substr(state + 1, zip - state - 1));
        problem(file + ": " + lines.Text("line", "lines") + ": no shop of " + key.substr(0, state) + " is " + name +
                ", " + key.substr(zip + 1) + " (deleted, or renamed outside vocatrek)");
        unlisted += static_cast<std::size_t>(lines.count());
    }
    const std::size_t n = history.contacts.size();
    std::string line = file + ": " + std::to_string(n) + (n == 1 ? " contact" : " contacts");
    if (unlisted > 0) line += ", " + std::to_string(unlisted) + " of them with shops no longer listed";
    return line + "\n";
}

}  // namespace vocatrek::cli
