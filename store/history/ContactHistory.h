#pragma once
// The contact history: HISTORY.CSV in the data directory, one line per
// contact with a shop, appended as contacts happen and never reordered.
//
//   Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax
//
// UTF-8, RFC 4180 (HistoryCsv.h), lines ended by CR LF. Date is
// YYYY-MM-DD; State is the code of the state file the shop is in
// ("CA" for CA.DAT), and with Name and Zip, as stored, it names the shop
// (ShopKey): a shop's history is the lines that hold its key. Method is
// one of the seven below; Note at most 40 characters. Address to Fax are
// the shop's fields at the time of the contact, so a log printed later
// stays true after the shop changed or was deleted. Every text is code
// page 437 in memory, as in the records, and its glyphs in the file; no
// field ends in blanks.
//
// A last line without its line end is torn (a write stopped half-way): it
// is passed over, and the next append starts on a fresh line. Lines that
// are not a contact (damaged, edited by hand) are passed over too, and
// reported with their line numbers. Reading takes no lock: appends are
// whole lines, rewrites a rename (HistoryChanges.h).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/history/CalendarDate.h"
#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek {

inline constexpr const char* kHistoryFile = "HISTORY.CSV";
inline constexpr std::string_view kHistoryHeader = "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax";
inline constexpr std::size_t kNoteLength = 40;

// How the shop was contacted; the order is the order they are offered in.
enum class ContactMethod { Mail, Fax, Email, Phone, Visit, Interview, Other };
inline constexpr std::array<ContactMethod, 7> kContactMethods = {
    ContactMethod::Mail,  ContactMethod::Fax,       ContactMethod::Email, ContactMethod::Phone,
    ContactMethod::Visit, ContactMethod::Interview, ContactMethod::Other,
};
// "Mail", "Fax", "E-mail", "Phone", "Visit", "Interview", "Other".
std::string_view MethodName(ContactMethod method);
// The method of that exact name; none for anything else.
std::optional<ContactMethod> MethodNamed(std::string_view name);
// A résumé went out (Mail, Fax, E-mail): the shop's Last Sent takes the date.
bool SendsResume(ContactMethod method);

// What names a shop in the history: its state file's code and its Name
// and Zip as stored, without trailing blanks (code page 437).
struct ShopKey {
    std::string state, name, zip;
    bool operator==(const ShopKey&) const = default;
};
// stateCode: "CA".
ShopKey KeyOf(std::string_view stateCode, const RecordBytes& shop);

struct Contact {
    CalendarDate date;
    ContactMethod method = ContactMethod::Mail;
    ShopKey shop;
    std::string note;  // at most kNoteLength characters
    // The shop's fields at the time, without trailing blanks.
    std::string address, city, attention, phone, fax;
    long line = 0;  // its line in the file (the header is line 1); 0 before it is written
    bool operator==(const Contact&) const = default;
};

// The contact with the shop as it is in its record; a note longer than
// kNoteLength keeps its first kNoteLength characters, as a field does.
Contact ContactWith(std::string_view stateCode, const RecordBytes& shop, const CalendarDate& date,
                    ContactMethod method, std::string_view note);

// The contact's line in the file: UTF-8, CR LF ended.
std::string HistoryLine(const Contact& contact);

// A line passed over on reading, and why ("the date is not a date").
struct HistoryProblem {
    long line = 0;
    std::string what;
    bool operator==(const HistoryProblem&) const = default;
};

struct ContactHistory {
    bool present = false;  // the file exists
    // Its first line is the header (an empty file counts as ours). When
    // not, nothing else of it is read, and no change touches it.
    bool ours = true;
    std::vector<Contact> contacts;        // in file order
    std::vector<HistoryProblem> problems;  // the lines passed over, in file order
    bool torn = false;                     // the last of them is the torn last line
};

// How a file begins, for an append: whether its first line (its end
// taken off) is the header; and whether the whole file is the beginning
// of a header, the first write of the file stopped half-way.
bool IsHistoryHeader(std::string_view firstLine);
bool IsTornHistoryHeader(std::string_view bytes);

// The history held in these bytes (the whole file).
ContactHistory ParseContactHistory(std::string_view bytes);
// HISTORY.CSV of the current directory, read whole; a missing file is an
// empty history. A symbolic link is followed; anything but a regular file
// there, and any failure, is a FatalError("read").
ContactHistory ReadContactHistory(FileIo& io);

// The shop's contacts, newest first (on one day, the one written last first).
std::vector<Contact> ShopHistory(const ContactHistory& history, const ShopKey& shop);

// Every line of the bytes as it stands (its line end included, none for
// a torn last line), with the contact it holds or none: for a rewrite
// that keeps each line it does not change byte for byte. The header is
// line 1. Pre: the bytes are ours (ParseContactHistory says so).
void ForEachHistoryLine(std::string_view bytes,
                        const std::function<void(std::string_view line, const Contact* contact)>& visit);

}  // namespace vocatrek
