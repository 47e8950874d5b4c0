#pragma once
// The program's settings: a table of keys, one row a key (its name, what
// it is, what a value must be and how it is checked, its default), the
// values as stored (text, one line each) and the same values typed, as
// the commands and the screens use them. They belong to the person, not
// to a data directory (SettingsFile.h says where they live).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vocatrek {

enum class SettingKey {
    Claimant,      // the name on the work-search record
    ClaimId,       // the claim's number or id
    WeekEnds,      // the weekday a claim week ends on
    Minimum,       // employer contacts a week the claim asks for
    Sheet,         // the label sheet
    Envelope,      // the envelope size
    Letter,        // the cover-letter template, an absolute path
    Paper,         // letter or a4
    ReturnAddress, // lines, stored with the two characters \n between them
    FollowUpDays,  // days after which a shop is due
};
inline constexpr std::size_t kSettingCount = 10;

struct SettingRow {
    SettingKey key;
    std::string_view name;       // as typed: "week-ends"
    std::string_view what;       // what it is, in a few words
    std::string_view takes;      // what a value must be: "takes " + this
    std::string_view byDefault;  // the value when unset; empty: none
    // The value as it is stored (trimmed, in its one spelling, a path
    // made absolute from currentDirectory), or none when the key does
    // not take it. Pre: value is not empty (empty clears the key).
    std::optional<std::string> (*check)(std::string_view value, std::string_view currentDirectory);
};

// In the order the keys are listed.
extern const std::array<SettingRow, kSettingCount> kSettingTable;

const SettingRow& RowOf(SettingKey key);
// The row of a key by its name, as typed; none for any other word.
const SettingRow* FindSetting(std::string_view name);


// Every key's value as stored; empty: unset.
struct SettingValues {
    std::array<std::string, kSettingCount> text;

    const std::string& operator[](SettingKey key) const { return text[static_cast<std::size_t>(key)]; }
    std::string& operator[](SettingKey key) { return text[static_cast<std::size_t>(key)]; }
};

enum class Weekday { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// The settings typed (TypedSettings puts the table's defaults in place
// of what is unset). The sheet, the envelope and the paper are the names
// the PDF layer knows them by (pdf/LabelSheets.h FindLabelSheet,
// pdf/Envelopes.h FindEnvelope, pdf/PaperSize.h PaperNamed), the return
// address the setting its ReturnAddressLines reads.
struct Settings {
    std::string claimant;  // empty: unset
    std::string claimId;   // empty: unset
    Weekday weekEnds{};
    std::optional<int> minimum;
    std::string sheet;     // empty: unset
    std::string envelope;  // empty: unset
    std::string letter;    // absolute; empty: unset
    std::string paper;     // empty: unset (the system's paper)
    std::string returnAddress;  // empty: unset
    int followUpDays = 0;
};

// The value of a key as stored, else its default ("" when it has none).
std::string EffectiveValue(const SettingValues& values, SettingKey key);

// Pre: each value is empty or one its check gives.
Settings TypedSettings(const SettingValues& values);

}  // namespace vocatrek
