#pragma once
// A long contact history of invented shops, for the benchmarks and the
// memory bound's test: a few state files of invented shops (written as
// compaction leaves them) and HISTORY.CSV naming them, as a job search
// of many years would make it, only far longer. Most lines follow the
// day before them; a few are dated some days back (a call recorded
// later), a few name a shop marked deleted since, a few are activities
// that name no shop, and one shop (record 1 of the first state file) is
// contacted far more often than the others, for the H window. Notes and
// references hold commas, quotes and accents, so lines are quoted as
// people's histories are.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"
#include "store/records/StateTable.h"
#include "tools/DemoRecords.h"

namespace vocatrek::demo {

struct HistoryShape {
    long lines = 1'000'000;
    int states = 8;          // the first states of the table
    int shopsPerState = 4000;
    long days = 9000;        // the days the lines are spread over, ending on lastDay
    CalendarDate lastDay{2026, 12, 31};
    unsigned seed = 1;
};

// What a made history holds, for the commands run over it.
struct MadeHistory {
    CalendarDate firstDay, lastDay;
    std::string busiestStateFile;  // "AL.DAT": its record 1 is the busiest shop
    std::string busiestId;         // that shop's Id, as its lines hold it
    long busiestLines = 0;
    std::size_t bytes = 0;         // of HISTORY.CSV
};

namespace history_maker {

inline constexpr std::array<std::string_view, 10> kNotes = {
    "r\x82sum\x82 v3",  // résumé
    "called, left a message", "said \"send it again\"", "", "follow up Monday", "spoke to the chief drafter",
    "no answer", "sent portfolio link", "CAD test next week", "m\x81ller said try in May",  // müller
};
inline constexpr std::array<std::string_view, 6> kPositions = {
    "CAD drafter", "Piping designer, senior", "", "Checker", "Mechanical designer", "Detailer \"B\"",
};

inline std::string Reference(std::mt19937& random) {
    switch (Draw(random, 4)) {
        case 0: return "https://jobs.example/" + Digits(random, 6);
        case 1: return "job no. " + Digits(random, 4) + ", second round";
        default: return "";
    }
}

}  // namespace history_maker

// Writes the state files and HISTORY.CSV into dir (which must exist).
inline MadeHistory MakeHistory(const std::string& dir, const HistoryShape& shape) {
    using namespace history_maker;
    std::mt19937 random(shape.seed);
    struct Shop {
        std::string code;
        RecordBytes bytes;
        std::string id;
    };
    std::vector<Shop> shops, deleted;
    MadeHistory made;
    for (int s = 0; s < shape.states; ++s) {
        const StateRow& state = kStateTable[static_cast<std::size_t>(s)];
        const std::string code(state.code());
        const StateSample sample{code, {"SPRINGFIELD", "RIVERTON", "FAIRVIEW"}, "016", "555"};
        // Distinct Names and Zips: every shop's Id is that of the first of its key.
        std::set<std::string> keys;
        std::vector<std::string> records;
        while (static_cast<int>(records.size()) < shape.shopsPerState) {
            JobShopRecord r = InventShop(random, sample);
            r[Field::Zip] = Digits(random, 5);
            if (!keys.insert(r[Field::Name] + r[Field::Zip]).second) continue;
            if (Draw(random, 100) == 0) r[Field::Status] = "Y";
            const RecordBytes b = PackRecord(r);
            records.emplace_back(b.begin(), b.end());
        }
        std::sort(records.begin(), records.end());
        std::string file;
        for (std::size_t k = 0; k < records.size(); ++k) {
            Shop shop{code, {}, {}};
            std::memcpy(shop.bytes.data(), records[k].data(), kRecordBytes);
            shop.id = ShopIdOf(code, shop.bytes);
            if (s == 0 && k == 0) {
                made.busiestStateFile = std::string(state.file);
                made.busiestId = shop.id;
            }
            (MarkedDeleted(shop.bytes) ? deleted : shops).push_back(shop);
            file += records[k];
        }
        std::ofstream(dir + "/" + std::string(state.file), std::ios::binary) << file;
    }
    // The busiest shop is never one marked deleted: it is found first.
    const Shop busiest = *std::find_if(shops.begin(), shops.end(), [&](const Shop& s) { return s.id == made.busiestId; });

    const long lastDays = DaysFromEpoch(shape.lastDay);
    made.firstDay = DateFromDays(lastDays - shape.days + 1);
    made.lastDay = shape.lastDay;
    std::ofstream out(dir + "/" + kHistoryFile, std::ios::binary);
    std::string text = std::string(kHistoryHeader) + "\r\n";
    auto flush = [&](bool always) {
        if (!always && text.size() < (std::size_t{1} << 20)) return;
        out << text;
        made.bytes += text.size();
        text.clear();
    };
    for (long k = 0; k < shape.lines; ++k) {
        long day = lastDays - shape.days + 1 + k * shape.days / shape.lines;
        if (Draw(random, 50) == 0) day -= 1 + Draw(random, 10);
        const CalendarDate date = DateFromDays(day);
        const std::string note(Pick(random, kNotes));
        const ContactDetails details{.position = std::string(Pick(random, kPositions)),
                                     .result = static_cast<ContactResult>(Draw(random, 10)),
                                     .reference = Reference(random),
                                     .person = "",
                                     .next = Draw(random, 5) == 0 ? std::optional(DateFromDays(day + 7)) : std::nullopt};
        Contact contact;
        if (Draw(random, 200) == 0) {
            contact = ActivityContact(date, "job fair, " + std::to_string(k % 97) + " booths", details);
        } else {
            const bool toBusiest = Draw(random, 5000) == 0;
            const Shop& shop = toBusiest ? busiest
                               : Draw(random, 100) == 0 ? deleted[Draw(random, static_cast<std::uint32_t>(deleted.size()))]
                                                        : shops[Draw(random, static_cast<std::uint32_t>(shops.size()))];
            const auto method = static_cast<ContactMethod>(Draw(random, 7));  // Mail to Online
            contact = ContactWith(shop.code, shop.bytes, date, method, note, details, shop.id);
            if (shop.id == made.busiestId) ++made.busiestLines;
        }
        text += HistoryLine(contact);
        // Now and then a line damaged by hand: a quote left open.
        if (Draw(random, 200000) == 0) text += IsoDate(date) + ",IL,\"OPEN QUOTE,62701,Mail\r\n";
        flush(false);
    }
    flush(true);
    return made;
}

}  // namespace vocatrek::demo
