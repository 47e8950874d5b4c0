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
#include "store/files/OpenFile.h"
#include "store/records/FieldRules.h"
#include "store/records/StateTable.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

constexpr std::array<std::string_view, 7> kMethodNames = {"Mail",  "Fax",       "E-mail", "Phone",
                                                          "Visit", "Interview", "Other"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The columns, in file order.
enum Column { kDate, kState, kName, kZip, kMethod, kNote, kAddress, kCity, kAttention, kPhone, kFax, kColumns };
constexpr const std::array<std::string_view, kColumns>& kColumnNames = kHistoryColumns;
static_assert(kHistoryColumns.size() == kColumns);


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

// The contact of one line (its line end taken off); none, with the
// problem, when it holds none.
std::optional<Contact> ParseLine(std::string_view line, std::string& problem) {
    const auto fields = SplitHistoryLine(line, problem);
    if (!fields) return std::nullopt;
    if (fields->size() != kColumns) {
        problem = "holds " + std::to_string(fields->size()) + " fields, not " + std::to_string(kColumns);
        return std::nullopt;
    }
    Contact contact;
    const auto date = ParseIsoDate((*fields)[kDate]);
    if (!date) {
        problem = "the date" + Quoted((*fields)[kDate]) + " is not a date as YYYY-MM-DD";
        return std::nullopt;
    }
    contact.date = *date;
    const std::string& state = (*fields)[kState];
    const auto row = FindStateByCode(state);
    if (!row || state != kStateTable[static_cast<std::size_t>(*row)].code()) {
        problem = "the state" + Quoted(state) + " is not the code of a state file";
        return std::nullopt;
    }
    const auto method = MethodNamed((*fields)[kMethod]);
    if (!method) {
        problem = "the method" + Quoted((*fields)[kMethod]) +
                  " is not Mail, Fax, E-mail, Phone, Visit, Interview or Other";
        return std::nullopt;
    }
    contact.method = *method;
    std::string* const texts[kColumns] = {nullptr,          &contact.shop.state, &contact.shop.name,
                                          &contact.shop.zip, nullptr,            &contact.note,
                                          &contact.address, &contact.city,       &contact.attention,
                                          &contact.phone,   &contact.fax};
    for (int c = 0; c < kColumns; ++c) {
        if (texts[c] == nullptr) continue;
        const auto bytes =
            FromFile((*fields)[static_cast<std::size_t>(c)], kColumnNames[static_cast<std::size_t>(c)], problem);
        if (!bytes) return std::nullopt;
        // As a record's field: its trailing blanks are padding (a file
        // edited by hand may have some).
        *texts[c] = std::string(TrimTrailingBlanks(*bytes));
    }
    // A spreadsheet that saved the file read "01607" as a number.
    GiveZipItsZeros(contact.shop.zip);
    if (contact.note.size() > kNoteLength) {
        problem = "the note is longer than " + std::to_string(kNoteLength) + " characters";
        return std::nullopt;
    }
    return contact;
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

bool IsHistoryHeader(std::string_view line) {
    // A spreadsheet that saved the file may have put a byte-order mark first.
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line == kHistoryHeader;
}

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

bool SendsResume(ContactMethod method) {
    return method == ContactMethod::Mail || method == ContactMethod::Fax || method == ContactMethod::Email;
}

ShopKey KeyOf(std::string_view stateCode, const RecordBytes& shop) {
    return {std::string(stateCode), Trimmed(shop, Field::Name), Trimmed(shop, Field::Zip)};
}

Contact ContactWith(std::string_view stateCode, const RecordBytes& shop, const CalendarDate& date,
                    ContactMethod method, std::string_view note) {
    Contact contact;
    contact.date = date;
    contact.method = method;
    contact.shop = KeyOf(stateCode, shop);
    contact.note = std::string(TrimTrailingBlanks(note.substr(0, kNoteLength)));
    contact.address = Trimmed(shop, Field::Address);
    contact.city = Trimmed(shop, Field::City);
    contact.attention = Trimmed(shop, Field::Attention);
    contact.phone = Trimmed(shop, Field::Phone);
    contact.fax = Trimmed(shop, Field::Fax);
    return contact;
}

std::vector<std::string> HistoryFields(const Contact& contact) {
    // Every byte as its glyph: a CR or LF in a field never breaks the line.
    auto text = [](std::string_view cp437) { return Cp437ToUtf8(HistoryText(cp437)); };
    return {IsoDate(contact.date), text(contact.shop.state), text(contact.shop.name), text(contact.shop.zip),
            std::string(MethodName(contact.method)), text(contact.note), text(contact.address), text(contact.city),
            text(contact.attention), text(contact.phone), text(contact.fax)};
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
    ForEachLineAfterHeader(bytes, [&](long number, std::string_view whole, std::string_view content, bool torn) {
        std::string problem;
        std::optional<Contact> contact;
        if (!torn && !content.empty()) contact = ParseLine(content, problem);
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
    ForEachLineAfterHeader(bytes, [&](long number, std::string_view, std::string_view content, bool torn) {
        if (torn) {
            history.torn = true;
            history.problems.push_back({number, "cut off: the write of this line was stopped half-way"});
            return;
        }
        // An empty line holds nothing, and says nothing is wrong.
        if (content.empty()) return;
        std::string problem;
        std::optional<Contact> contact = ParseLine(content, problem);
        if (!contact) {
            history.problems.push_back({number, problem});
            return;
        }
        contact->line = number;
        history.contacts.push_back(std::move(*contact));
    });
    return history;
}

ContactHistory ReadContactHistory(FileIo& io) {
    OpenFile file(io, kHistoryFile);
    // A FIFO is never waited on.
    if (!file.OpenIfPresent(O_RDONLY | O_NONBLOCK | O_NOCTTY)) {
        ContactHistory none;
        FileStatus link;
        none.linkToNothing = io.LinkStatus(kHistoryFile, link) == 0;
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

std::vector<Contact> ShopHistory(const ContactHistory& history, const ShopKey& shop) {
    std::vector<Contact> found;
    for (const Contact& contact : history.contacts)
        if (contact.shop == shop) found.push_back(contact);
    std::reverse(found.begin(), found.end());
    std::stable_sort(found.begin(), found.end(),
                     [](const Contact& a, const Contact& b) { return a.date > b.date; });
    return found;
}

}  // namespace vocatrek
