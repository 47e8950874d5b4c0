#include "cli/vcard/VcardBlocks.h"

#include <cstdint>
#include <cstring>

#include "store/records/StateTable.h"

namespace vocatrek::cli {

namespace {

// A block's bytes: the head, a place for every record of the block (the
// first so many used), then the cards one after the other.
struct CardsHead {
    std::uint32_t cards = 0;
};
struct CardPlace {
    std::uint32_t at = 0;      // where the card begins, from the first card
    std::uint32_t record = 0;  // its record, of the block
    Uuid first{};              // the UUID it was written with
};

std::size_t CardsAt(const StateBlock& block) { return sizeof(CardsHead) + block.records.size() * sizeof(CardPlace); }

}  // namespace

std::size_t VcardBlockBytesPerRecord() { return sizeof(CardsHead) + sizeof(CardPlace) + kMaxVcardBytes; }

char* WriteVcardBlock(const StateBlock& block, bool includeDeleted, char* out) {
    const std::string_view code = kStateTable[static_cast<std::size_t>(block.stateRow)].code();
    char* const cards = out + CardsAt(block);
    char* at = cards;
    CardsHead head;
    for (std::size_t r = 0; r < block.records.size(); ++r) {
        const RecordBytes& record = block.records[r];
        if (!includeDeleted && MarkedDeleted(record)) continue;
        const CardPlace place{.at = static_cast<std::uint32_t>(at - cards),
                              .record = static_cast<std::uint32_t>(r),
                              .first = FirstShopUuid(code, record)};
        char uuid[kUuidTextBytes];
        WriteUuidText(uuid, place.first);
        at = WriteVcard(at, code, record, std::string_view(uuid, sizeof uuid));
        std::memcpy(out + sizeof head + head.cards * sizeof place, &place, sizeof place);
        ++head.cards;
    }
    std::memcpy(out, &head, sizeof head);
    return at;
}

void EmitVcardBlock(const StateBlock& block, std::string_view written, ShopIds& ids, OutputBuffer& out) {
    const std::string_view code = kStateTable[static_cast<std::size_t>(block.stateRow)].code();
    CardsHead head;
    std::memcpy(&head, written.data(), sizeof head);
    const std::string_view cards = written.substr(CardsAt(block));
    auto placeOf = [&](std::uint32_t k) {
        CardPlace place;
        std::memcpy(&place, written.data() + sizeof head + k * sizeof place, sizeof place);
        return place;
    };
    for (std::uint32_t k = 0; k < head.cards; ++k) ids.Expect(placeOf(k).first);
    // Up to where the cards are written.
    std::size_t done = 0;
    for (std::uint32_t k = 0; k < head.cards; ++k) {
        const CardPlace place = placeOf(k);
        const Uuid uuid = ids.Next(code, block.records[place.record], place.first);
        if (uuid == place.first) continue;
        // A shop that came again: its card up to its UUID, then its own.
        const std::size_t uuidAt = place.at + kVcardUuidAt;
        out.Append(cards.substr(done, uuidAt - done));
        char text[kUuidTextBytes];
        WriteUuidText(text, uuid);
        out.Append(std::string_view(text, sizeof text));
        done = uuidAt + sizeof text;
    }
    out.Append(cards.substr(done));
}

}  // namespace vocatrek::cli
