#pragma once
// The contact history: HISTORY.CSV in the data directory, one line per
// contact with a shop, appended as contacts happen and never reordered:
// the record of a job search an unemployment office may ask for.
//
//   Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax,
//   Position,Result,Reference,Person,Next,Shop
//
// UTF-8, RFC 4180 (HistoryCsv.h), lines ended by CR LF. Date is
// YYYY-MM-DD; State is the code of the state file the shop is in ("CA"
// for CA.DAT). State to Fax are the shop as it was on the day of the
// contact, so a log printed later stays true after the shop changed or
// was deleted; its Name and Zip (ShopKey) are kept as they were too.
// Method is one of the nine below; Note at most 40 characters; Position
// the job or kind of work (40), Result one of the results below or
// empty, Reference a job number, posting address or e-mail (80), Person
// who was contacted (40; the shop's Attention when none was given), Next
// the date of the next step agreed, or empty. Shop is the shop's Id (its
// cards' "urn:uuid:" UID, ShopIds.h) as it is now: a shop's history is
// the lines that hold its Id, and an edit of its Name or Zip changes
// only that column. An activity of the search that is no employer
// contact (method Activity) may name no shop: State, Name, Zip and Shop
// are empty then. Every text is code page 437 in memory, as in the
// records, and its glyphs in the file; no field ends in blanks.
//
// A file in the earlier eleven columns (up to Fax) is read as it is,
// each line's Shop made from its State, Name and Zip; the first change
// rewrites it in the new form (HistoryChanges.h).
//
// A last line without its line end is torn (a write stopped half-way): it
// is passed over, and the next append moves it aside. Lines that are not
// a contact (damaged, edited by hand) are passed over too, and reported
// with their line numbers. Reading takes no lock: appends are whole
// lines, rewrites a rename (HistoryFile.h).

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
inline constexpr std::string_view kHistoryHeader =
    "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax,Position,Result,Reference,Person,Next,Shop";
// The header of a file in the earlier eleven columns.
inline constexpr std::string_view kEarlierHistoryHeader =
    "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax";
// The header's columns, in file order.
inline constexpr std::array<std::string_view, 17> kHistoryColumns = {
    "Date", "State",     "Name",     "Zip",      "Method",    "Note",   "Address", "City", "Attention",
    "Phone", "Fax",      "Position", "Result",   "Reference", "Person", "Next",    "Shop"};
inline constexpr std::size_t kNoteLength = 40;
inline constexpr std::size_t kPositionLength = 40;
inline constexpr std::size_t kReferenceLength = 80;
inline constexpr std::size_t kPersonLength = 40;

// How the shop was contacted; the order is the order they are offered in.
// Online: an application through a web site or job board; Activity: a
// work-search activity that is no employer contact (a job fair, a
// workshop, registering with a job bank).
enum class ContactMethod { Mail, Fax, Email, Phone, Visit, Interview, Online, Activity, Other };
inline constexpr std::array<ContactMethod, 9> kContactMethods = {
    ContactMethod::Mail,      ContactMethod::Fax,    ContactMethod::Email,    ContactMethod::Phone, ContactMethod::Visit,
    ContactMethod::Interview, ContactMethod::Online, ContactMethod::Activity, ContactMethod::Other,
};
// "Mail", "Fax", "E-mail", "Phone", "Visit", "Interview", "Online",
// "Activity", "Other".
std::string_view MethodName(ContactMethod method);
// The method of that exact name; none for anything else.
std::optional<ContactMethod> MethodNamed(std::string_view name);
// "Mail, Fax, E-mail, Phone, Visit, Interview, Online, Activity or Other".
std::string MethodList();
// A résumé went out (Mail, Fax, E-mail): the shop's Last Sent takes the date.
bool SendsResume(ContactMethod method);
// An employer contact, as a claim week counts them: every method but Activity.
inline bool IsEmployerContact(ContactMethod method) { return method != ContactMethod::Activity; }

// What came of a contact; None is the empty column.
enum class ContactResult { None, Applied, NoOpening, InterviewSet, Interviewed, Offer, Hired, NotHired, NoAnswer, Other };
inline constexpr std::array<ContactResult, 9> kContactResults = {
    ContactResult::Applied,  ContactResult::NoOpening, ContactResult::InterviewSet,
    ContactResult::Interviewed, ContactResult::Offer,  ContactResult::Hired,
    ContactResult::NotHired, ContactResult::NoAnswer,  ContactResult::Other,
};
// "Applied", "No opening", "Interview set", "Interviewed", "Offer",
// "Hired", "Not hired", "No answer", "Other"; "" for None.
std::string_view ResultName(ContactResult result);
// The result of that exact name ("" is None); none for anything else.
std::optional<ContactResult> ResultNamed(std::string_view name);
// "Applied, No opening, ... or Other".
std::string ResultList();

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

// The Id of the shop of this key that is no twin (the first of its Name
// and Zip in its state): "urn:uuid:…" (store/records/ShopIds.h).
std::string ShopIdOfKey(const ShopKey& key);
// The Id of twin number `twin` (from 1) of the key: the second and later
// of one Name and Zip tell themselves apart by their number.
std::string ShopIdOfKey(const ShopKey& key, int twin);

// The Id of twin number `twin` (from 1) of a shop of state `code` by
// its record's Name and Zip bytes.
std::string ShopIdOf(std::string_view code, const RecordBytes& shop, int twin = 1);

// What the office asks of a contact beyond the shop, the date and the
// method (code page 437).
struct ContactDetails {
    std::string position;   // at most kPositionLength
    ContactResult result = ContactResult::None;
    std::string reference;  // at most kReferenceLength
    std::string person;     // at most kPersonLength; empty: the shop's Attention
    std::optional<CalendarDate> next;
    bool operator==(const ContactDetails&) const = default;
};

struct Contact {
    CalendarDate date;
    ContactMethod method = ContactMethod::Mail;
    ShopKey shop;  // the shop's Name and Zip as they were on the day
    std::string note;  // at most kNoteLength characters
    // The shop's fields at the time, without trailing blanks.
    std::string address, city, attention, phone, fax;
    std::string position, reference, person;
    ContactResult result = ContactResult::None;
    std::optional<CalendarDate> next;
    std::string shopId;  // "urn:uuid:…"; empty for an activity with no shop
    long line = 0;  // its line in the file (the header is line 1); 0 before it is written
    bool operator==(const Contact&) const = default;
};

// The contact with the shop as it is in its record, whose Id is shopId
// (empty: the Id of a shop that is no twin, ShopIdOf); a text longer than its column
// keeps its first characters, as a field does, and an empty Person is
// the shop's Attention.
Contact ContactWith(std::string_view stateCode, const RecordBytes& shop, const CalendarDate& date,
                    ContactMethod method, std::string_view note, const ContactDetails& details = {},
                    std::string shopId = {});
// An activity of the search that names no shop.
Contact ActivityContact(const CalendarDate& date, std::string_view note, const ContactDetails& details = {});
// The details of a contact, as a form or a command changes them.
ContactDetails DetailsOf(const Contact& contact);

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
    // The file is in the earlier eleven columns: read as it is, each
    // line's Shop made from its key; the first change rewrites it.
    bool earlierColumns = false;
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
// taken off) is the header, or the earlier one; and whether the whole
// file is the beginning of a header, the first write of the file stopped
// half-way.
bool IsHistoryHeader(std::string_view firstLine);
bool IsEarlierHistoryHeader(std::string_view firstLine);
bool IsTornHistoryHeader(std::string_view bytes);

// Whether HISTORY.CSV, which cannot be opened as missing, is a name
// after all: a symbolic link to nothing. FatalError("open") when it
// cannot be looked at.
bool IsLinkToNothing(FileIo& io);

// The history held in these bytes (the whole file).
ContactHistory ParseContactHistory(std::string_view bytes);
// HISTORY.CSV of the current directory, read whole; a missing file is an
// empty history, a link to nothing is said (linkToNothing). A symbolic
// link is followed; anything but a regular file there, and any failure,
// is a FatalError("read").
ContactHistory ReadContactHistory(FileIo& io);

// The contacts of the shops of these Ids, newest first (on one day, the
// one written last first): one shop's, or its twins' together.
std::vector<Contact> ShopHistory(const ContactHistory& history, const std::vector<std::string>& shopIds);
// Contacts in file order put newest first, as ShopHistory gives them.
void NewestFirst(std::vector<Contact>& contacts);

// Every line of the bytes as it stands (its line end included, none for
// a torn last line), with the contact it holds or none: for a rewrite
// that keeps each line it does not change byte for byte. The header is
// line 1, visited with none. Pre: the bytes are ours (ParseContactHistory
// says so).
void ForEachHistoryLine(std::string_view bytes,
                        const std::function<void(std::string_view line, const Contact* contact)>& visit);

}  // namespace vocatrek
