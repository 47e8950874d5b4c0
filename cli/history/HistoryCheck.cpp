#include "cli/history/HistoryCheck.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "platform/FatalError.h"
#include "store/history/HistoryLineParser.h"
#include "store/history/ShopLines.h"
#include "text/Cp437.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

// The UUID of an Id in the very form a shop's Id has; none for another.
std::optional<Uuid> UuidOfShopId(std::string_view id) {
    if (!id.starts_with(kUuidUrnPrefix)) return std::nullopt;
    const std::string_view text = id.substr(kUuidUrnPrefix.size());
    const std::optional<Uuid> uuid = UuidOfText(text);
    // Lower case only, as the Ids are written: a line found by its Id finds
    // only that text.
    if (!uuid || UuidText(*uuid) != text) return std::nullopt;
    return uuid;
}

}  // namespace

std::size_t HistoryShops::UuidHash::operator()(const Uuid& uuid) const {
    // The last eight bytes are the hash's own.
    std::uint64_t head;
    std::memcpy(&head, uuid.data() + 8, sizeof head);
    return static_cast<std::size_t>(head);
}

void HistoryShops::Name(const Contact& contact) {
    if (contact.shopId.empty()) return;  // an activity that names no shop
    if (const std::optional<Uuid> uuid = UuidOfShopId(contact.shopId)) {
        if (named_.insert(*uuid).second) states_.insert(contact.shop.state);
    } else if (oddNamed_.insert(contact.shopId).second) {
        states_.insert(contact.shop.state);
    }
}

void HistoryShops::Seal() {
    sorted_.assign(named_.begin(), named_.end());
    named_ = {};
    std::sort(sorted_.begin(), sorted_.end());
    listed_.assign(sorted_.size(), false);
}

std::optional<std::size_t> HistoryShops::PlaceOf(const Uuid& uuid) const {
    const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), uuid);
    if (at == sorted_.end() || *at != uuid) return std::nullopt;
    return static_cast<std::size_t>(at - sorted_.begin());
}

void HistoryShops::See(std::string_view code, const RecordBytes& record) {
    if (MarkedDeleted(record)) return;
    const std::optional<std::size_t> at = PlaceOf(ids_.Next(code, record, FirstShopUuid(code, record)));
    if (at && !listed_[*at]) {
        listed_[*at] = true;
        ++listedCount_;
    }
}

std::vector<std::string> HistoryShops::UnlistedIds() const {
    std::vector<std::string> ids(oddNamed_.begin(), oddNamed_.end());
    for (std::size_t k = 0; k < sorted_.size(); ++k)
        if (!listed_[k]) ids.push_back(UuidUrn(UuidText(sorted_[k])));
    return ids;
}

bool HistoryShops::Listed(const std::string& id) const {
    const std::optional<Uuid> uuid = UuidOfShopId(id);
    if (!uuid) return false;
    const std::optional<std::size_t> at = PlaceOf(*uuid);
    return at && listed_[*at];
}

HistoryCheck::HistoryCheck(FileIo& io) : io_(io), reader_(io) {
    const HistoryHead& head = reader_.head();
    if (!head.present || !head.ours) return;
    if (head.tornHeader) passed_.push_back({1, 0, 0, kTornHeaderProblem});
    ForEachLineHeld(reader_, [&](const HistoryLineRead& line, LineHolds holds, const Contact& contact,
                                 const std::string&) {
        if (holds == LineHolds::Contact) {
            ++contacts_;
            shops_.Name(contact);
        } else if (holds == LineHolds::Problem) {
            const std::string_view why =
                line.torn ? kTornLineProblem : line.tooLong ? kTooLongLineProblem : std::string_view();
            passed_.push_back({line.number, line.offset, line.bytes.size(), why});
        }
    });
    shops_.Seal();
}

std::string HistoryCheck::Report(const std::function<void(const std::string&)>& problem) {
    const std::string file = kHistoryFile;
    const HistoryHead& head = reader_.head();
    if (head.linkToNothing) {
        problem(file + ": " + std::string(kHistoryLinkToNothing) + ": no contact can be read");
        return {};
    }
    if (!head.present) return {};
    if (!head.ours) {
        reader_.Close();
        problem(file + ": not a contact history: its first line is not the header");
        return {};
    }
    HistoryLineParser parser;
    Contact contact;
    std::string why;
    for (const Passed& p : passed_) {
        if (p.why.empty()) {
            std::string_view bytes = reader_.LineAt(p.offset, p.length);
            bytes.remove_suffix(1);
            if (bytes.ends_with('\r')) bytes.remove_suffix(1);
            // The same bytes hold the same problem as on the first reading.
            if (parser.Parse(bytes, reader_.columns(), contact, why))
                throw FatalError{"read", kHistoryFile, 0, "a line changed while it was read"};
        } else {
            why = p.why;
        }
        problem(file + ": line " + std::to_string(p.number) + ": " + why);
    }
    // The lines of each shop that no file lists, by the shop's Id, and
    // the shop as its first line names it: the shop as it was that day.
    struct Unlisted {
        NumberList lines;
        std::string state, name, zip;
    };
    std::map<std::string, Unlisted> unlisted;
    if (!shops_.AllListed()) {
        // Only their lines are wanted: found by their Ids in the bytes,
        // every other line passed by unparsed.
        VisitShopLines(io_, shops_.UnlistedIds(), [&](const Contact& named) {
            if (named.shopId.empty() || shops_.Listed(named.shopId)) return;
            const auto made = unlisted.try_emplace(named.shopId);
            Unlisted& shop = made.first->second;
            if (made.second) shop = {{}, named.shop.state, named.shop.name, named.shop.zip};
            if (shops_.Unlisted(named)) shop.lines.Add(named.line);
        });
        std::erase_if(unlisted, [](const auto& shop) { return shop.second.lines.count() == 0; });
    }
    reader_.Close();
    std::size_t count = 0;
    for (const auto& [id, shop] : unlisted) {
        problem(file + ": " + shop.lines.Text("line", "lines") + ": no shop of " + shop.state + " has the Id " + id +
                " (" + Cp437ToUtf8(shop.name) + ", " + shop.zip + "; deleted, or changed outside vocatrek)");
        count += static_cast<std::size_t>(shop.lines.count());
    }
    std::string line = file + ": " + Counted(contacts_, "contact");
    if (count > 0) line += ", " + std::to_string(count) + " of them with shops no longer listed";
    return line + "\n";
}

}  // namespace vocatrek::cli
