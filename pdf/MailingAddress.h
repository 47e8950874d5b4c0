#pragma once
// A shop's address as the PDF runs print it: UTF-8 fields, trailing
// blanks already dropped by the caller, and the lines of an address
// block in the order postal services read them.

#include <string>
#include <string_view>
#include <vector>

namespace vocatrek {

struct MailingAddress {
    std::string name;
    std::string attention;  // may be blank
    std::string address;
    std::string city;
    std::string state;  // the two-letter code
    std::string zip;
    std::string phone;  // not on an address block; a letter's {Phone}
};

// The same fields as a record stores them: code page 437, padded with
// blanks, each in the member of MailingAddress of its name.
struct StoredAddress {
    std::string_view name, attention, address, city, state, zip, phone;
};

// The address of a shop as its record holds it: each byte its glyph as
// the screen shows it (a control byte that a damaged file holds too),
// trailing blanks dropped.
MailingAddress AddressFromStored(const StoredAddress& fields);

// The prefix of the attention line.
inline constexpr std::string_view kAttentionPrefix = "ATTN: ";

// The block in postal order: the name; "ATTN: " and the attention when
// it is not blank; the address; "City, ST Zip" last. A blank part of
// the last line goes with its separator ("City Zip" without a state,
// "ST Zip" without a city), and a line left with nothing on it is
// dropped, so the block never has a hole. Each line is drawable
// (pdf/PdfText.h) and has no leading or trailing spaces.
std::vector<std::string> AddressBlock(const MailingAddress& shop);

// The last line alone: "CITY, CA 90001".
std::string CityStateZip(const MailingAddress& shop);

}  // namespace vocatrek
