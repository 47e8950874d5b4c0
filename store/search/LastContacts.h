#pragma once
// The newest contact of each shop in the contact history, by any method:
// what the follow-up rule counts beside Last Sent (FollowUps.h), so a
// shop called, visited or followed up without a résumé waits its days
// again like one sent a résumé.
//
// A contact names its shop by Id (ContactHistory.h); a shop is looked up
// by the Id it has as the first of its Name and Zip in its state file,
// which its record alone gives. Twins (more shops of one state file with
// the very same Name and Zip, saved with Save Anyway: one shop listed
// twice) share their newest contact: a contact with one counts for
// every one of them. A line of a twin is known as such by its Id being
// one of the first kTwinsTried twin numbers of the Name and Zip it held
// on the day; any other Id is taken as it is (a shop renamed since).
//
// Only the days a Last Sent can hold count (1969 to 2068): the rule's
// days are those.
//
// Of is asked of every shop due by Last Sent, most of a directory, and
// the history names few of them: an Id that is that of the Name and Zip
// a line held is found by those bytes of the record (the same bytes make
// the same Id), with no Id made; only the Ids of shops renamed since are
// looked for by the record's Id, made when the bytes found none.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/history/ContactHistory.h"
#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"
#include "store/records/ShopIds.h"

namespace vocatrek {

class LastContacts {
public:
    // The twin numbers a line's Id is tried against (the first is 2).
    static constexpr int kTwinsTried = 16;

    // No contacts: the rule counts Last Sent alone.
    LastContacts() = default;
    // Of every contact of the history that names a shop. Pre: history
    // outlives this (its contacts are given back by reference).
    explicit LastContacts(const ContactHistory& history);
    // Of every contact of HISTORY.CSV of the current directory, read
    // streaming: only each shop's newest is kept, a copy of its own, so a
    // history of any length costs the memory of the shops it names. A
    // history that is missing or not ours has none; failures as
    // HistoryReader's.
    explicit LastContacts(FileIo& io);
    // The contacts given back point into this (or into the history).
    LastContacts(const LastContacts&) = delete;
    LastContacts& operator=(const LastContacts&) = delete;

    struct Last {
        long day = 0;                      // as DaysFromEpoch counts
        const Contact* contact = nullptr;  // the newest (of a day, the one written last)
    };
    // The newest contact of the shop of state file stateCode ("IL") with
    // this record, or of one of its twins; none when it has none.
    std::optional<Last> Of(std::string_view stateCode, const RecordBytes& record) const;

    bool empty() const { return byKey_.empty() && byUuid_.empty(); }

private:
    struct Gathering;  // the contacts' Ids resolved and each one's newest
    void Take(Gathering& gathering, const Contact& contact, bool copy);
    void Finish(Gathering& gathering);

    struct KeyHash {
        std::size_t operator()(const ShopIdBytes& bytes) const;
    };
    struct UuidHash {
        std::size_t operator()(const Uuid& uuid) const;
    };

    // By the bytes whose Id is the first of the shop's Name and Zip,
    // where a line gave them.
    std::unordered_map<ShopIdBytes, Last, KeyHash> byKey_;
    // A bit of a short hash of each of those bytes (Glance): a shop whose
    // bit is clear, nearly every one, is looked up no further.
    static constexpr int kGlanceBits = 18;
    static std::size_t Glance(const ShopIdBytes& bytes);
    std::vector<std::uint64_t> glanced_;
    // By the first Id of any other shop (renamed since its lines).
    std::unordered_map<Uuid, Last, UuidHash> byUuid_;
    // The newest contacts kept when read streaming.
    std::deque<Contact> kept_;
};

}  // namespace vocatrek
