#pragma once
// The contacts of a range of days in the log's order (by date; one day's
// in the order they were written), read from HISTORY.CSV in bounded
// memory whatever its length. The history is appended as contacts are
// recorded, mostly in date order but not wholly (a call is recorded the
// day after), so the order is made: a first pass over the file keeps
// only the place of each contact chosen, 16 bytes; the places are sorted,
// in memory up to a bound and past it as sorted runs in a temporary file
// merged as they are read back; then each chosen line is read again by
// its place (HistoryReader::LineAt) and parsed as it is visited. A reader
// that must lay out everything before it writes (the log's pages, which
// count their pages on every page) visits the places twice, the second
// time with the contacts.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/files/FileIo.h"
#include "store/files/OpenFile.h"
#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryReader.h"

namespace vocatrek {

// Where a chosen contact's line is, and what orders it.
struct ContactPlace {
    std::int64_t offset = 0;  // of its line in the file
    std::int32_t day = 0;     // its date, as days from 1970-01-01
    std::uint32_t length : 20 = 0;  // of its line, its line end included
    std::uint32_t tag : 12 = 0;     // the chooser's (the log: the lines of its block)

    static constexpr std::uint32_t kMostLength = (1U << 20) - 1;
    static constexpr std::uint32_t kMostTag = (1U << 12) - 1;
};
static_assert(sizeof(ContactPlace) == 16);
static_assert(kLongestHistoryLine <= ContactPlace::kMostLength);

// The places of the contacts chosen, sorted as they are read back.
class ContactOrder {
public:
    // The places held in memory before they go to the temporary file as a
    // run (1 MiB), and the room the runs are merged through.
    static constexpr std::size_t kMemoryPlaces = std::size_t{1} << 16;

    // A temporary file of no name, open for reading and writing; the
    // order closes it. FatalError when none can be made.
    using TemporaryFile = std::function<int()>;

    // temporary: where the places go past memoryPlaces of them; none: they
    // all stay in memory (a range known to be short).
    explicit ContactOrder(FileIo& io, TemporaryFile temporary = {}, std::size_t memoryPlaces = kMemoryPlaces);
    ContactOrder(const ContactOrder&) = delete;
    ContactOrder& operator=(const ContactOrder&) = delete;

    void Add(const ContactPlace& place);
    std::size_t size() const { return count_; }
    // visit(place) for every place, by day and on one day by offset; as
    // often as asked. FatalError when the temporary file fails.
    void ForEach(const std::function<void(const ContactPlace&)>& visit);

private:
    struct Run {
        off_t from = 0;  // in the temporary file
        std::size_t places = 0;
    };
    // The places in memory sorted and written as a run.
    void Spill();
    void Merge(const std::function<void(const ContactPlace&)>& visit);

    FileIo& io_;
    TemporaryFile temporary_;
    std::size_t memoryPlaces_;
    std::vector<ContactPlace> memory_;
    bool memorySorted_ = true;
    std::unique_ptr<OpenFile> file_;
    std::vector<Run> runs_;
    off_t spilled_ = 0;
    std::size_t count_ = 0;
};

// What a reading of the history chooses.
struct ContactChoice {
    CalendarDate from, to;  // both days included
    // State codes ("IL"); none: every state. An activity that names no
    // shop is chosen whatever the states.
    std::vector<std::string> states;
    // Every line parsed, so that each that holds no contact is counted (a
    // command says how many it passed over); else a line whose date is
    // plainly outside the range is passed over unparsed (a window).
    bool everyLine = true;
    // What each place keeps of its contact; none: 0.
    std::function<std::uint32_t(const Contact&)> tag = {};
};

// The lines of the history after its header read once, the place of
// each contact the choice takes added to order; the number of lines that
// held no contact (of those parsed). Pre: the history is ours.
long ChooseContacts(HistoryReader& reader, const ContactChoice& choice, ContactOrder& order);

// visit(contact, place) for every place of order in its order, its line
// read again by reader and parsed. Pre: the places are the reader's.
void ForEachChosenContact(HistoryReader& reader, ContactOrder& order,
                          const std::function<void(const Contact&, const ContactPlace&)>& visit);

}  // namespace vocatrek
