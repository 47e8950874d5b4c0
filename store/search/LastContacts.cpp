#include "store/search/LastContacts.h"

#include <cstring>

#include "store/history/HistoryLineParser.h"
#include "store/history/HistoryReader.h"

namespace vocatrek {

namespace {

// The bytes a key's first Id is made of (IdBytesOf): the code, then the
// Name and the Zip each padded with blanks to its width as the record
// holds it; none for a code no state file has.
std::optional<ShopIdBytes> BytesOf(const ShopKey& key) {
    if (key.state.size() != 2) return std::nullopt;
    ShopIdBytes bytes;
    bytes.fill(' ');
    const auto nameWidth = static_cast<std::size_t>(Spec(Field::Name).width);
    const auto zipWidth = static_cast<std::size_t>(Spec(Field::Zip).width);
    key.state.copy(bytes.data(), 2);
    key.name.copy(bytes.data() + 2, nameWidth);
    key.zip.copy(bytes.data() + 2 + nameWidth, zipWidth);
    return bytes;
}

// The Id under which a line's contact counts: the first Id of the Name
// and Zip it held on the day when its own Id is theirs or a twin's of
// them, else its own (a shop renamed since). With it, the bytes it is
// the Id of, where the line's Name and Zip give them.
struct FirstId {
    std::string id;
    std::optional<ShopIdBytes> bytes;
    ShopKey tried;  // the Name and Zip it was looked for by
};

FirstId FirstIdOf(const Contact& contact) {
    const std::string first = ShopIdOfKey(contact.shop);
    bool ofKey = contact.shopId == first;
    for (int twin = 2; !ofKey && twin <= LastContacts::kTwinsTried + 1; ++twin)
        ofKey = contact.shopId == ShopIdOfKey(contact.shop, twin);
    if (!ofKey) return {.id = contact.shopId, .bytes = std::nullopt, .tried = contact.shop};
    return {.id = first, .bytes = BytesOf(contact.shop), .tried = contact.shop};
}

}  // namespace

std::size_t LastContacts::KeyHash::operator()(const ShopIdBytes& bytes) const {
    return std::hash<std::string_view>{}(std::string_view(bytes.data(), bytes.size()));
}

std::size_t LastContacts::UuidHash::operator()(const Uuid& uuid) const {
    // 62 of its last 64 bits are SHA-1's.
    std::size_t tail = 0;
    std::memcpy(&tail, uuid.data() + 8, sizeof tail);
    return tail;
}

std::size_t LastContacts::Glance(const ShopIdBytes& bytes) {
    // Five words over the 39 bytes (the last two overlap), each multiplied
    // by an odd constant: the top bits of their sum depend on every byte.
    constexpr std::uint64_t kOdd[] = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL,
                                      0xD6E8FEB86659FD93ULL, 0xFF51AFD7ED558CCDULL};
    constexpr std::size_t kAt[] = {0, 8, 16, 24, kShopIdBytes - 8};
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < 5; ++k) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + kAt[k], sizeof word);
        sum += word * kOdd[k];
    }
    return static_cast<std::size_t>(sum >> (64 - kGlanceBits));
}

// Each Id is resolved once (most shops have several lines), and each
// first Id's newest contact so far: the history's own, or a copy of one
// read streaming (a map's element stays where it is).
struct LastContacts::Gathering {
    struct Newest {
        Last last;
        std::optional<Contact> copy;
    };
    std::unordered_map<std::string, FirstId> firstIds;
    std::unordered_map<std::string, Newest> byFirstId;
};

LastContacts::LastContacts(const ContactHistory& history) {
    Gathering gathering;
    for (const Contact& contact : history.contacts) Take(gathering, contact, false);
    Finish(gathering);
}

LastContacts::LastContacts(FileIo& io) {
    HistoryReader reader(io);
    const HistoryHead& head = reader.head();
    if (head.present && head.ours) {
        Gathering gathering;
        ForEachLineHeld(reader, [&](const HistoryLineRead&, LineHolds holds, const Contact& contact,
                                    const std::string&) {
            if (holds == LineHolds::Contact) Take(gathering, contact, true);
        });
        Finish(gathering);
    }
    reader.Close();
}

void LastContacts::Take(Gathering& gathering, const Contact& contact, bool copy) {
    if (contact.shopId.empty() || !LastSentCanHold(contact.date)) return;
    auto [resolved, fresh] = gathering.firstIds.try_emplace(contact.shopId);
    FirstId& first = resolved->second;
    if (fresh) {
        first = FirstIdOf(contact);
    } else if (!first.bytes && first.tried != contact.shop) {
        // A line of a shop renamed since, written after the rename,
        // gives the bytes of its Id (the Id it counts under stays).
        first.tried = contact.shop;
        if (ShopIdOfKey(contact.shop) == first.id) first.bytes = BytesOf(contact.shop);
    }
    const long day = DaysFromEpoch(contact.date);
    Gathering::Newest& newest = gathering.byFirstId[first.id];
    // Lines are in file order: of one day, the one written last wins.
    if (newest.last.contact != nullptr && day < newest.last.day) return;
    if (copy) {
        newest.copy = contact;
        newest.last = {day, &*newest.copy};
    } else {
        newest.last = {day, &contact};
    }
}

void LastContacts::Finish(Gathering& gathering) {
    // The bytes of each first Id that lines gave them.
    std::unordered_map<std::string, ShopIdBytes> bytesOf;
    for (const auto& [own, first] : gathering.firstIds)
        if (first.bytes) bytesOf.try_emplace(first.id, *first.bytes);
    for (auto& [id, newest] : gathering.byFirstId) {
        Last last = newest.last;
        if (newest.copy) {
            kept_.push_back(std::move(*newest.copy));
            last.contact = &kept_.back();
        }
        const auto bytes = bytesOf.find(id);
        if (bytes != bytesOf.end()) {
            byKey_.emplace(bytes->second, last);
            if (glanced_.empty()) glanced_.resize((std::size_t{1} << kGlanceBits) / 64);
            const std::size_t bit = Glance(bytes->second);
            glanced_[bit / 64] |= std::uint64_t{1} << (bit % 64);
            continue;
        }
        // An Id no record can have (not a shop's UUID as it is written)
        // is found for none.
        if (!id.starts_with(kUuidUrnPrefix)) continue;
        const std::optional<Uuid> uuid = UuidOfText(std::string_view(id).substr(kUuidUrnPrefix.size()));
        if (uuid && UuidUrn(UuidText(*uuid)) == id) byUuid_.emplace(*uuid, last);
    }
}

std::optional<LastContacts::Last> LastContacts::Of(std::string_view stateCode, const RecordBytes& record) const {
    if (empty()) return std::nullopt;
    ShopIdBytes bytes;
    const std::string_view key = IdBytesOf(stateCode, record, bytes);
    if (!byKey_.empty()) {
        const std::size_t bit = Glance(bytes);
        if ((glanced_[bit / 64] >> (bit % 64) & 1) != 0) {
            const auto found = byKey_.find(bytes);
            if (found != byKey_.end()) return found->second;
        }
    }
    if (byUuid_.empty()) return std::nullopt;
    const auto found = byUuid_.find(NameBasedUuid(kShopNamespace, key));
    if (found == byUuid_.end()) return std::nullopt;
    return found->second;
}

}  // namespace vocatrek
