#include "store/history/ContactOrder.h"

#include <algorithm>
#include <queue>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/history/HistoryLineParser.h"

namespace vocatrek {

namespace {

// The temporary file as failures name it.
const std::string kTemporaryName = "the order of the contacts (a temporary file)";

bool Before(const ContactPlace& a, const ContactPlace& b) {
    return a.day != b.day ? a.day < b.day : a.offset < b.offset;
}

}  // namespace

ContactOrder::ContactOrder(FileIo& io, TemporaryFile temporary, std::size_t memoryPlaces)
    : io_(io), temporary_(std::move(temporary)), memoryPlaces_(std::max<std::size_t>(1, memoryPlaces)) {}

void ContactOrder::Add(const ContactPlace& place) {
    if (!memory_.empty() && Before(place, memory_.back())) memorySorted_ = false;
    memory_.push_back(place);
    ++count_;
    if (memory_.size() >= memoryPlaces_ && temporary_) Spill();
}

void ContactOrder::Spill() {
    if (memory_.empty()) return;
    if (!memorySorted_) std::sort(memory_.begin(), memory_.end(), Before);
    memorySorted_ = true;
    if (!file_) {
        file_ = std::make_unique<OpenFile>(io_, kTemporaryName);
        file_->Adopt(temporary_());
    }
    const std::size_t bytes = memory_.size() * sizeof(ContactPlace);
    WriteAll(io_, file_->fd(), kTemporaryName, memory_.data(), bytes, spilled_);
    runs_.push_back({spilled_, memory_.size()});
    spilled_ += static_cast<off_t>(bytes);
    memory_.clear();
}

void ContactOrder::ForEach(const std::function<void(const ContactPlace&)>& visit) {
    if (runs_.empty()) {
        if (!memorySorted_) std::sort(memory_.begin(), memory_.end(), Before);
        memorySorted_ = true;
        for (const ContactPlace& place : memory_) visit(place);
        return;
    }
    Spill();
    // Its room goes to the runs' pieces.
    std::vector<ContactPlace>().swap(memory_);
    Merge(visit);
}

void ContactOrder::Merge(const std::function<void(const ContactPlace&)>& visit) {
    // The room of memory shared among the runs: each is read back a piece
    // at a time.
    const std::size_t piece = std::max<std::size_t>(1, memoryPlaces_ / runs_.size());
    struct Cursor {
        Run left;  // what is still in the file
        std::vector<ContactPlace> read;
        std::size_t next = 0;
    };
    std::vector<Cursor> cursors(runs_.size());
    auto refill = [&](Cursor& cursor) {
        const std::size_t n = std::min(piece, cursor.left.places);
        cursor.read.resize(n);
        cursor.next = 0;
        const std::size_t bytes = n * sizeof(ContactPlace);
        if (ReadFully(io_, file_->fd(), kTemporaryName, cursor.read.data(), bytes, cursor.left.from) != bytes)
            throw FatalError{"read", kTemporaryName, 0, "the file was shortened while it was read"};
        cursor.left.from += static_cast<off_t>(bytes);
        cursor.left.places -= n;
        return n > 0;
    };
    // The run whose next place comes first on top.
    auto later = [&](std::size_t a, std::size_t b) {
        return Before(cursors[b].read[cursors[b].next], cursors[a].read[cursors[a].next]);
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heads(later);
    for (std::size_t k = 0; k < runs_.size(); ++k) {
        cursors[k].left = runs_[k];
        if (refill(cursors[k])) heads.push(k);
    }
    while (!heads.empty()) {
        const std::size_t k = heads.top();
        heads.pop();
        Cursor& cursor = cursors[k];
        visit(cursor.read[cursor.next]);
        if (++cursor.next < cursor.read.size() || refill(cursor)) heads.push(k);
    }
}

namespace {

// Whether the line's date is plainly outside the range, seen from its
// first field alone: an unquoted date is its first ten bytes, and dates
// as YYYY-MM-DD sort as their text does. Anything else is parsed.
bool PlainlyOutside(std::string_view content, const std::string& from, const std::string& to) {
    if (content.size() <= 10 || content[10] != ',' || content[0] == '"') return false;
    const std::string_view date = content.substr(0, 10);
    return date < from || date > to;
}

}  // namespace

long ChooseContacts(HistoryReader& reader, const ContactChoice& choice, ContactOrder& order) {
    const std::string from = IsoDate(choice.from), to = IsoDate(choice.to);
    const long first = DaysFromEpoch(choice.from), last = DaysFromEpoch(choice.to);
    HistoryLineParser parser;
    HistoryLineRead line;
    Contact contact;
    std::string problem;
    long passedOver = 0;
    while (reader.Next(line)) {
        if (!choice.everyLine && !line.torn && !line.tooLong && PlainlyOutside(line.content, from, to)) continue;
        const LineHolds holds = parser.Read(line, reader.columns(), contact, problem);
        if (holds == LineHolds::Problem) ++passedOver;
        if (holds != LineHolds::Contact) continue;
        const long day = DaysFromEpoch(contact.date);
        if (day < first || day > last) continue;
        const std::vector<std::string>& states = choice.states;
        if (!states.empty() && !contact.shop.state.empty() &&
            std::find(states.begin(), states.end(), contact.shop.state) == states.end())
            continue;
        ContactPlace place;
        place.offset = line.offset;
        place.day = static_cast<std::int32_t>(day);
        place.length = static_cast<std::uint32_t>(line.bytes.size()) & ContactPlace::kMostLength;
        place.tag = choice.tag ? std::min(choice.tag(contact), ContactPlace::kMostTag) & ContactPlace::kMostTag : 0;
        order.Add(place);
    }
    return passedOver;
}

void ForEachChosenContact(HistoryReader& reader, ContactOrder& order,
                          const std::function<void(const Contact&, const ContactPlace&)>& visit) {
    HistoryLineParser parser;
    Contact contact;
    std::string problem;
    order.ForEach([&](const ContactPlace& place) {
        std::string_view bytes = reader.LineAt(place.offset, place.length);
        bytes.remove_suffix(1);
        if (bytes.ends_with('\r')) bytes.remove_suffix(1);
        // The same bytes as the first pass read: the same contact.
        if (!parser.Parse(bytes, reader.columns(), contact, problem))
            throw FatalError{"read", kHistoryFile, 0, "a line changed while it was read"};
        visit(contact, place);
    });
}

}  // namespace vocatrek
