#include "cli/history/HistoryCheck.h"
#include "text/Words.h"

#include <algorithm>

#include "text/Cp437.h"

namespace vocatrek::cli {

HistoryShops::HistoryShops(const ContactHistory& history) {
    for (const Contact& c : history.contacts) {
        if (c.shopId.empty()) continue;  // an activity that names no shop
        states_.insert(c.shop.state);
        named_.insert(c.shopId);
    }
}

void HistoryShops::See(std::string_view code, const RecordBytes& record) {
    if (MarkedDeleted(record)) return;
    const int twin = ++seen_[std::string(code) + std::string(FieldBytes(record, Field::Name)) +
                             std::string(FieldBytes(record, Field::Zip))];
    std::string id = ShopIdOf(code, record, twin);
    if (named_.contains(id)) listed_.insert(std::move(id));
}

std::map<std::string, NumberList> HistoryShops::Unlisted(const ContactHistory& history) const {
    std::map<std::string, NumberList> unlisted;
    for (const Contact& c : history.contacts)
        if (!c.shopId.empty() && !unreadable_.contains(c.shop.state) && !listed_.contains(c.shopId))
            unlisted[c.shopId].Add(c.line);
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
    for (const auto& [unlistedId, lines] : shops.Unlisted(history)) {
        const std::string& id = unlistedId;  // clang 14 lets no lambda capture a structured binding
        // Named as its first line has it: the shop as it was that day.
        // (A lambda takes the Id by a name of its own: clang 14 lets none
        // take a structured binding.)
        const auto first = std::find_if(history.contacts.begin(), history.contacts.end(),
                                        [&shopId = id](const Contact& c) { return c.shopId == shopId; });
        problem(file + ": " + lines.Text("line", "lines") + ": no shop of " + first->shop.state + " has the Id " + id +
                " (" + Cp437ToUtf8(first->shop.name) + ", " + first->shop.zip + "; deleted, or changed outside vocatrek)");
        unlisted += static_cast<std::size_t>(lines.count());
    }
    const std::size_t n = history.contacts.size();
    std::string line = file + ": " + Counted(n, "contact");
    if (unlisted > 0) line += ", " + std::to_string(unlisted) + " of them with shops no longer listed";
    return line + "\n";
}

}  // namespace vocatrek::cli
