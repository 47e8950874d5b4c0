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

// The columns, in file order; the earlier files end after kFax.
enum Column {
    kDate, kState, kName, kZip, kMethod, kNote, kAddress, kCity, kAttention, kPhone, kFax,
    kPosition, kResult, kReference, kPerson, kNext, kShop, kColumns
};
constexpr std::size_t kEarlierColumns = kPosition;
constexpr const std::array<std::string_view, kColumns>& kColumnNames = kHistoryColumns;
static_assert(kHistoryColumns.size() == kColumns);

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

// The code page 437 bytes of a field of the file; the problem when there
// are none.
std::optional<std::string> FromFile(std::string_view utf8, std::string_view column, std::string& problem) {
    std::string bytes;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> code = DecodeUtf8Strict(utf8, i);
        const auto byte = code ? UnicodeToCp437(*code) : std::nullopt;
        if (byte) {
            bytes.push_back(static_cast<char>(*byte));
            continue;
        }
        if (!code) {
            problem = "the " + std::string(column) + " holds bytes that are not UTF-8";
        } else {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*code));
            problem = "the " + std::string(column) + " holds " + name + ", which code page 437 lacks";
        }
        return std::nullopt;
    }
    return bytes;
}

// A value of the file quoted in a problem, when it is short plain text.
std::string Quoted(std::string_view value) {
    const bool plain = value.size() <= 24 && std::all_of(value.begin(), value.end(), [](char c) {
                           return c >= 0x20 && c < 0x7F;
                       });
    return plain ? " \"" + std::string(value) + "\"" : std::string();
}

// The texts of a line's fields as code page 437, each into its place of
// the contact; false, with the problem, when one holds none.
bool ReadTexts(const std::vector<std::string>& fields, Contact& contact, std::string& problem) {
    std::string* const texts[kColumns] = {
        nullptr,          &contact.shop.state, &contact.shop.name, &contact.shop.zip, nullptr,
        &contact.note,    &contact.address,    &contact.city,      &contact.attention, &contact.phone,
        &contact.fax,     &contact.position,   nullptr,            &contact.reference, &contact.person,
        nullptr,          &contact.shopId};
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (texts[c] == nullptr) continue;
        const auto bytes = FromFile(fields[c], kColumnNames[c], problem);
        if (!bytes) return false;
        // As a record's field: its trailing blanks are padding (a file
        // edited by hand may have some).
        *texts[c] = std::string(TrimTrailingBlanks(*bytes));
    }
    return true;
}

// The problem of a text longer than its column ("" when none is).
std::string TooLong(const Contact& contact) {
    const std::pair<const std::string*, std::pair<const char*, std::size_t>> limits[] = {
        {&contact.note, {"note", kNoteLength}},
        {&contact.position, {"position", kPositionLength}},
        {&contact.reference, {"reference", kReferenceLength}},
        {&contact.person, {"person", kPersonLength}}};
    for (const auto& [text, limit] : limits)
        if (text->size() > limit.second)
            return "the " + std::string(limit.first) + " is longer than " + std::to_string(limit.second) + " characters";
    return {};
}

// The contact of one line (its line end taken off) of a file of that many
// columns; none, with the problem, when it holds none.
std::optional<Contact> ParseLine(std::string_view line, std::size_t columns, std::string& problem) {
    const auto fields = SplitHistoryLine(line, problem);
    if (!fields) return std::nullopt;
    if (fields->size() != columns) {
        problem = "holds " + std::to_string(fields->size()) + " fields, not " + std::to_string(columns);
        return std::nullopt;
    }
    Contact contact;
    const auto date = ParseIsoDate((*fields)[kDate]);
    if (!date) {
        problem = "the date" + Quoted((*fields)[kDate]) + " is not a date as YYYY-MM-DD";
        return std::nullopt;
    }
    contact.date = *date;
    const auto method = MethodNamed((*fields)[kMethod]);
    if (!method) {
        problem = "the method" + Quoted((*fields)[kMethod]) + " is not " + MethodList();
        return std::nullopt;
    }
    contact.method = *method;
    const std::string& state = (*fields)[kState];
    const auto row = FindStateByCode(state);
    // An activity may name no shop.
    const bool noShop = state.empty() && *method == ContactMethod::Activity;
    if (!noShop && (!row || state != kStateTable[static_cast<std::size_t>(*row)].code())) {
        problem = "the state" + Quoted(state) + " is not the code of a state file";
        return std::nullopt;
    }
    if (columns == kColumns) {
        const auto result = ResultNamed((*fields)[kResult]);
        if (!result) {
            problem = "the result" + Quoted((*fields)[kResult]) + " is not " + ResultList();
            return std::nullopt;
        }
        contact.result = *result;
        if (!(*fields)[kNext].empty()) {
            contact.next = ParseIsoDate((*fields)[kNext]);
            if (!contact.next) {
                problem = "the next step" + Quoted((*fields)[kNext]) + " is not a date as YYYY-MM-DD";
                return std::nullopt;
            }
        }
    }
    if (!ReadTexts(*fields, contact, problem)) return std::nullopt;
    // A spreadsheet that saved the file read "01607" as a number.
    GiveZipItsZeros(contact.shop.zip);
    problem = TooLong(contact);
    if (!problem.empty()) return std::nullopt;
    if (columns == kEarlierColumns && !noShop) contact.shopId = ShopIdOfKey(contact.shop);
    if (!noShop && contact.shopId.empty()) {
        problem = "the shop has no Id";
        return std::nullopt;
    }
    return contact;
}

// How many columns the lines of a file of these bytes hold: by its header.
std::size_t ColumnsOf(std::string_view bytes) {
    return IsEarlierHistoryHeader(bytes.substr(0, bytes.find('\n'))) ? kEarlierColumns : std::size_t{kColumns};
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
    ForEachLineAfterHeader(bytes, [&](long number, std::string_view whole, std::string_view content, bool torn) {
        std::string problem;
        std::optional<Contact> contact;
        if (!torn && !content.empty()) contact = ParseLine(content, columns, problem);
        if (contact) contact->line = number;
        visit(whole, contact ? &*contact : nullptr);
    });
}

ContactHistory ParseContactHistory(std::string_view bytes) {
    ContactHistory history;
    history.present = true;
    if (bytes.empty()) return history;
    if (IsTornHistoryHeader(bytes)) {
        history.torn = true;
        history.problems.push_back({1, "cut off: the first write of the file was stopped half-way"});
        return history;
    }
    if (!IsHistoryHeader(bytes.substr(0, bytes.find('\n')))) {
        history.ours = false;
        return history;
    }
    const std::size_t columns = ColumnsOf(bytes);
    history.earlierColumns = columns == kEarlierColumns;
    ForEachLineAfterHeader(bytes, [&](long number, std::string_view, std::string_view content, bool torn) {
        if (torn) {
            history.torn = true;
            history.problems.push_back({number, "cut off: the write of this line was stopped half-way"});
            return;
        }
        // An empty line holds nothing, and says nothing is wrong.
        if (content.empty()) return;
        std::string problem;
        std::optional<Contact> contact = ParseLine(content, columns, problem);
        if (!contact) {
            history.problems.push_back({number, problem});
            return;
        }
        contact->line = number;
        history.contacts.push_back(std::move(*contact));
    });
    return history;
}

bool IsLinkToNothing(FileIo& io) {
    FileStatus link;
    if (io.LinkStatus(kHistoryFile, link) == 0) return true;
    if (errno != ENOENT) throw FatalError{"open", kHistoryFile, errno, {}};
    return false;
}

ContactHistory ReadContactHistory(FileIo& io) {
    OpenFile file(io, kHistoryFile);
    // A FIFO is never waited on.
    if (!file.OpenIfPresent(O_RDONLY | O_NONBLOCK | O_NOCTTY)) {
        ContactHistory none;
        none.linkToNothing = IsLinkToNothing(io);
        return none;
    }
    FileStatus status;
    if (io.Status(file.fd(), status) != 0) throw FatalError{"read", kHistoryFile, errno, {}};
    if (!S_ISREG(status.mode)) throw FatalError{"read", kHistoryFile, 0, "it is not a regular file"};
    std::string bytes(static_cast<std::size_t>(status.size), '\0');
    // A line appended meanwhile is left for the next reading; one being
    // written as this reads is torn here.
    bytes.resize(ReadFully(io, file.fd(), kHistoryFile, bytes.data(), bytes.size(), 0));
    file.Close();
    return ParseContactHistory(bytes);
}

std::vector<Contact> ShopHistory(const ContactHistory& history, const std::vector<std::string>& shopIds) {
    std::vector<Contact> found;
    for (const Contact& contact : history.contacts)
        if (!contact.shopId.empty() && std::find(shopIds.begin(), shopIds.end(), contact.shopId) != shopIds.end())
            found.push_back(contact);
    std::reverse(found.begin(), found.end());
    std::stable_sort(found.begin(), found.end(),
                     [](const Contact& a, const Contact& b) { return a.date > b.date; });
    return found;
}

}  // namespace vocatrek
