#include "store/search/LastContacts.h"

namespace vocatrek {

namespace {

// The Id under which a line's contact counts: the first Id of the Name
// and Zip it held on the day when its own Id is a twin's of them, else
// its own.
std::string FirstIdOf(const Contact& contact) {
    if (contact.shopId == ShopIdOfKey(contact.shop)) return contact.shopId;
    for (int twin = 2; twin <= LastContacts::kTwinsTried + 1; ++twin)
        if (contact.shopId == ShopIdOfKey(contact.shop, twin)) return ShopIdOfKey(contact.shop);
    return contact.shopId;
}

}  // namespace

LastContacts::LastContacts(const ContactHistory& history) {
    // Each Id is resolved once: most shops have several lines.
    std::unordered_map<std::string, std::string> firstIds;
    for (const Contact& contact : history.contacts) {
        if (contact.shopId.empty() || !LastSentCanHold(contact.date)) continue;
        auto [resolved, fresh] = firstIds.try_emplace(contact.shopId);
        if (fresh) resolved->second = FirstIdOf(contact);
        const long day = DaysFromEpoch(contact.date);
        Last& last = byFirstId_[resolved->second];
        // Lines are in file order: of one day, the one written last wins.
        if (last.contact == nullptr || day >= last.day) last = {day, &contact};
    }
}

std::optional<LastContacts::Last> LastContacts::Of(std::string_view stateCode, const RecordBytes& record) const {
    if (byFirstId_.empty()) return std::nullopt;
    const auto found = byFirstId_.find(ShopIdOf(stateCode, record));
    if (found == byFirstId_.end()) return std::nullopt;
    return found->second;
}

}  // namespace vocatrek
