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
// The header's columns, in file order.
inline constexpr std::array<std::string_view, 11> kHistoryColumns = {
    "Date", "State", "Name", "Zip", "Method", "Note", "Address", "City", "Attention", "Phone", "Fax"};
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

// A record's text as the history holds it, in the file and in memory
// alike: each byte as the file gives it back (a NUL, written as the blank
// it is shown as, is that blank), without trailing blanks. The one rule
// by which a shop's key is made and its lines are written.
std::string HistoryText(std::string_view cp437);

// What names a shop in the history: its state file's code and its Name
// and Zip as the history holds them (HistoryText, code page 437); a Zip
// of one to four digits read from the file is given its zeros back.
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

// The contact's fields as the file holds them, one a column of
// kHistoryColumns: UTF-8, each byte of a text as its glyph.
std::vector<std::string> HistoryFields(const Contact& contact);
// The contact's line in the file: those fields as CSV, CR LF ended.
std::string HistoryLine(const Contact& contact);

// A line passed over on reading, and why ("the date is not a date").
struct HistoryProblem {
    long line = 0;
    std::string what;
    bool operator==(const HistoryProblem&) const = default;
};

// What the history's name is when it is a symbolic link to nothing (a
// history kept on a stick that is not mounted).
inline constexpr std::string_view kHistoryLinkToNothing = "a symbolic link to a file that does not exist";

struct ContactHistory {
    bool present = false;  // the file exists
    // The name is a symbolic link to nothing: no history can be read, and
    // this is no empty one (present is false).
    bool linkToNothing = false;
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
// empty history, a link to nothing is said (linkToNothing). A symbolic
// link is followed; anything but a regular file there, and any failure,
// is a FatalError("read").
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
