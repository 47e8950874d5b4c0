#include "store/history/ContactHistory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "text/Cp437.h"
#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/history/HistoryCsv.h"
#include "store/history/HistoryLineParser.h"
#include "store/history/HistoryReader.h"
#include "store/records/ShopIds.h"
#include "store/files/OpenFile.h"
#include "store/records/FieldRules.h"
#include "store/records/StateTable.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

constexpr std::array<std::string_view, 9> kMethodNames = {"Mail",      "Fax",    "E-mail",   "Phone", "Visit",
                                                          "Interview", "Online", "Activity", "Other"};
constexpr std::array<std::string_view, 10> kResultNames = {"",      "Applied", "No opening", "Interview set",
                                                           "Interviewed", "Offer", "Hired", "Not hired",
                                                           "No answer",   "Other"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// "a, b, c or d" of names.
template <typename Names>
std::string ListOf(const Names& names, std::size_t from) {
    std::string list;
    for (std::size_t k = from; k < names.size(); ++k)
        list += (k == from ? "" : k + 1 == names.size() ? " or " : ", ") + std::string(names[k]);
    return list;
}

// The Id of the shop the bytes name, as its cards' UID holds it (ShopIds.h).
std::string ShopUrnOf(std::string_view keyBytes) { return UuidUrn(UuidText(NameBasedUuid(kShopNamespace, keyBytes))); }

// The key's bytes as a shop's Id names them: the code, then Name and Zip
// at their widths.
std::string KeyBytes(const ShopKey& key) {
    auto padded = [](std::string text, Field field) {
        text.resize(static_cast<std::size_t>(Spec(field).width), ' ');
        return text;
    };
    return key.state + padded(key.name, Field::Name) + padded(key.zip, Field::Zip);
}

// At most n characters of a typed text, without trailing blanks.
std::string Cut(std::string_view text, std::size_t n) { return HistoryText(text.substr(0, n)); }


std::string Trimmed(const RecordBytes& shop, Field field) { return HistoryText(FieldBytes(shop, field)); }

// How many columns the lines of a file of these bytes hold: by its header.
std::size_t ColumnsOf(std::string_view bytes) {
    return IsEarlierHistoryHeader(bytes.substr(0, bytes.find('\n'))) ? kEarlierHistoryColumnCount
                                                                      : kHistoryColumnCount;
}

// visit(number, line with its end, line without it, torn) for every line
// after the header.
template <typename Visit>
void ForEachLineAfterHeader(std::string_view bytes, Visit visit) {
    std::size_t at = bytes.find('\n');
    if (at == std::string_view::npos) return;
    ++at;
    for (long number = 2; at < bytes.size(); ++number) {
        const std::size_t end = bytes.find('\n', at);
        const bool torn = end == std::string_view::npos;
        const std::string_view whole = bytes.substr(at, torn ? std::string_view::npos : end + 1 - at);
        std::string_view content = whole;
        if (!torn) {
            content.remove_suffix(1);
            if (content.ends_with('\r')) content.remove_suffix(1);
        }
        visit(number, whole, content, torn);
        at += whole.size();
    }
}

}  // namespace

std::string HistoryText(std::string_view cp437) {
    std::string text(cp437);
    for (char& c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        c = static_cast<char>(UnicodeToCp437(Cp437ToUnicode(byte)).value_or(byte));
    }
    text.resize(TrimTrailingBlanks(text).size());
    return text;
}

namespace {

// The first line without a byte-order mark (a spreadsheet that saved the
// file may have put one first) or its line end.
std::string_view HeaderText(std::string_view line) {
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

bool IsHistoryHeader(std::string_view line) {
    const std::string_view text = HeaderText(line);
    return text == kHistoryHeader || text == kEarlierHistoryHeader;
}

bool IsEarlierHistoryHeader(std::string_view line) { return HeaderText(line) == kEarlierHistoryHeader; }

bool IsTornHistoryHeader(std::string_view bytes) {
    const std::string whole = std::string(kHistoryHeader) + "\r\n";
    return !bytes.empty() && bytes.find('\n') == std::string_view::npos && std::string_view(whole).starts_with(bytes);
}

std::string_view MethodName(ContactMethod method) { return kMethodNames[static_cast<std::size_t>(method)]; }

std::optional<ContactMethod> MethodNamed(std::string_view name) {
    for (const ContactMethod method : kContactMethods)
        if (MethodName(method) == name) return method;
    return std::nullopt;
}

std::string MethodList() { return ListOf(kMethodNames, 0); }

std::string_view ResultName(ContactResult result) { return kResultNames[static_cast<std::size_t>(result)]; }

std::optional<ContactResult> ResultNamed(std::string_view name) {
    for (std::size_t k = 0; k < kResultNames.size(); ++k)
        if (kResultNames[k] == name) return static_cast<ContactResult>(k);
    return std::nullopt;
}

std::string ResultList() { return ListOf(kResultNames, 1); }

std::string ShopIdOfKey(const ShopKey& key) { return ShopUrnOf(KeyBytes(key)); }

std::string ShopIdOfKey(const ShopKey& key, int twin) {
    return twin <= 1 ? ShopIdOfKey(key) : ShopUrnOf(KeyBytes(key) + "#" + std::to_string(twin));
}

std::string ShopIdOf(std::string_view code, const RecordBytes& shop, int twin) {
    std::string bytes = std::string(code) + std::string(FieldBytes(shop, Field::Name)) +
                        std::string(FieldBytes(shop, Field::Zip));
    if (twin > 1) bytes += "#" + std::to_string(twin);
    return ShopUrnOf(bytes);
}

bool SendsResume(ContactMethod method) {
    return method == ContactMethod::Mail || method == ContactMethod::Fax || method == ContactMethod::Email;
}

ShopKey KeyOf(std::string_view stateCode, const RecordBytes& shop) {
    return {std::string(stateCode), Trimmed(shop, Field::Name), Trimmed(shop, Field::Zip)};
}

namespace {

void TakeDetails(Contact& contact, std::string_view note, const ContactDetails& details) {
    contact.note = Cut(note, kNoteLength);
    contact.position = Cut(details.position, kPositionLength);
    contact.result = details.result;
    contact.reference = Cut(details.reference, kReferenceLength);
    contact.person = Cut(details.person, kPersonLength);
    if (contact.person.empty()) contact.person = Cut(contact.attention, kPersonLength);
    contact.next = details.next;
}

}  // namespace

Contact ContactWith(std::string_view stateCode, const RecordBytes& shop, const CalendarDate& date,
                    ContactMethod method, std::string_view note, const ContactDetails& details, std::string shopId) {
    Contact contact;
    contact.date = date;
    contact.method = method;
    contact.shop = KeyOf(stateCode, shop);
    contact.address = Trimmed(shop, Field::Address);
    contact.city = Trimmed(shop, Field::City);
    contact.attention = Trimmed(shop, Field::Attention);
    contact.phone = Trimmed(shop, Field::Phone);
    contact.fax = Trimmed(shop, Field::Fax);
    TakeDetails(contact, note, details);
    contact.shopId = shopId.empty() ? ShopIdOf(stateCode, shop) : std::move(shopId);
    return contact;
}

Contact ActivityContact(const CalendarDate& date, std::string_view note, const ContactDetails& details) {
    Contact contact;
    contact.date = date;
    contact.method = ContactMethod::Activity;
    TakeDetails(contact, note, details);
    return contact;
}

ContactDetails DetailsOf(const Contact& contact) {
    return {contact.position, contact.result, contact.reference, contact.person, contact.next};
}

std::vector<std::string> HistoryFields(const Contact& contact) {
    // Every byte as its glyph: a CR or LF in a field never breaks the line.
    auto text = [](std::string_view cp437) { return Cp437ToUtf8(HistoryText(cp437)); };
    return {IsoDate(contact.date),      text(contact.shop.state),   text(contact.shop.name),
            text(contact.shop.zip),     std::string(MethodName(contact.method)), text(contact.note),
            text(contact.address),      text(contact.city),         text(contact.attention),
            text(contact.phone),        text(contact.fax),          text(contact.position),
            std::string(ResultName(contact.result)), text(contact.reference), text(contact.person),
            contact.next ? IsoDate(*contact.next) : std::string(), contact.shopId};
}

std::string HistoryLine(const Contact& contact) {
    std::string line;
    for (const std::string& field : HistoryFields(contact)) {
        if (!line.empty()) line += ',';
        AppendHistoryField(line, field);
    }
    line += "\r\n";
    return line;
}

void ForEachHistoryLine(std::string_view bytes,
                        const std::function<void(std::string_view line, const Contact* contact)>& visit) {
    const std::size_t headerEnd = bytes.find('\n');
    visit(bytes.substr(0, headerEnd == std::string_view::npos ? bytes.size() : headerEnd + 1), nullptr);
    const std::size_t columns = ColumnsOf(bytes);
    HistoryLineParser parser;
    Contact contact;
    std::string problem;
    ForEachLineAfterHeader(bytes, [&](long number, std::string_view whole, std::string_view content, bool torn) {
        // A line too long for the readers holds no contact here either.
        const bool parsed = !torn && !content.empty() && whole.size() <= kLongestHistoryLine &&
                            parser.Parse(content, columns, contact, problem);
        contact.line = number;
        visit(whole, parsed ? &contact : nullptr);
    });
}

namespace {

// Every line the reader gives, each contact and each problem kept.
ContactHistory CollectHistory(HistoryReader& reader) {
    ContactHistory history;
    const HistoryHead& head = reader.head();
    history.present = head.present;
    history.linkToNothing = head.linkToNothing;
    history.ours = head.ours;
    history.earlierColumns = head.earlierColumns;
    if (head.tornHeader) {
        history.torn = true;
        history.problems.push_back({1, std::string(kTornHeaderProblem)});
    }
    if (!head.present || !head.ours) return history;
    ForEachLineHeld(reader, [&](const HistoryLineRead& line, LineHolds holds, const Contact& contact,
                                const std::string& problem) {
        switch (holds) {
            case LineHolds::Contact: history.contacts.push_back(contact); break;
            case LineHolds::Problem: history.problems.push_back({line.number, problem}); break;
            case LineHolds::Nothing: break;
        }
        history.torn = line.torn;
    });
    return history;
}

}  // namespace

ContactHistory ParseContactHistory(std::string_view bytes) {
    HistoryReader reader(bytes);
    return CollectHistory(reader);
}

bool IsLinkToNothing(FileIo& io) {
    FileStatus link;
    if (io.LinkStatus(kHistoryFile, link) == 0) return true;
    if (errno != ENOENT) throw FatalError{"open", kHistoryFile, errno, {}};
    return false;
}

ContactHistory ReadContactHistory(FileIo& io) {
    HistoryReader reader(io);
    ContactHistory history = CollectHistory(reader);
    reader.Close();
    return history;
}

std::vector<Contact> ShopHistory(const ContactHistory& history, const std::vector<std::string>& shopIds) {
    std::vector<Contact> found;
    for (const Contact& contact : history.contacts)
        if (!contact.shopId.empty() && std::find(shopIds.begin(), shopIds.end(), contact.shopId) != shopIds.end())
            found.push_back(contact);
    NewestFirst(found);
    return found;
}

void NewestFirst(std::vector<Contact>& contacts) {
    std::reverse(contacts.begin(), contacts.end());
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const Contact& a, const Contact& b) { return a.date > b.date; });
}

}  // namespace vocatrek
