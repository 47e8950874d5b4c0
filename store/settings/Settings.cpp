#include "store/settings/Settings.h"

#include <filesystem>
#include <vector>

#include "text/AsciiCase.h"
#include "text/Utf8.h"
#include "text/WholeNumber.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                        "Thursday", "Friday", "Saturday"};
// The names the PDF layer knows its sheets, envelopes and papers by
// (pdf/LabelSheets.cpp, pdf/Envelopes.cpp, pdf/PaperSize.h), which it
// sees above this layer; SetCommandTest keeps the two the same.
constexpr std::array<std::string_view, 6> kSheets = {"5160", "5161", "5162", "5163", "L7160", "L7163"};
constexpr std::array<std::string_view, 3> kEnvelopes = {"10", "DL", "C5"};
constexpr std::array<std::string_view, 2> kPapers = {"letter", "a4"};
// The lines of an address on an envelope or a letter's head.
constexpr std::size_t kMostAddressLines = 6;
constexpr int kMostContacts = 99;
constexpr int kMostDays = 999'999'999;

// The word of the list that value names in any case, spelt as the list
// spells it.
template <std::size_t N>
std::optional<std::string> OneOf(const std::array<std::string_view, N>& words, std::string_view value) {
    for (const std::string_view word : words)
        if (SameLetters(word, value)) return std::string(word);
    return std::nullopt;
}

// One line of UTF-8 without control characters: the settings file holds
// a value a line, and a value is shown as it is.
bool OneLineOfText(std::string_view text) {
    if (!IsUtf8(text)) return false;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = *DecodeUtf8Strict(text, at);
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    }
    return true;
}

std::optional<std::string> CheckText(std::string_view value, std::string_view) {
    const std::string_view text = TrimBlanks(value);
    if (text.empty() || !OneLineOfText(text)) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> CheckWeekday(std::string_view value, std::string_view) {
    return OneOf(kWeekdays, TrimBlanks(value));
}

std::optional<std::string> CheckSheet(std::string_view value, std::string_view) {
    return OneOf(kSheets, TrimBlanks(value));
}

// "#10" as the PDF layer takes it too.
std::optional<std::string> CheckEnvelope(std::string_view value, std::string_view) {
    std::string_view name = TrimBlanks(value);
    if (name.starts_with('#')) name.remove_prefix(1);
    return OneOf(kEnvelopes, name);
}

std::optional<std::string> CheckPaper(std::string_view value, std::string_view) {
    return OneOf(kPapers, TrimBlanks(value));
}

std::optional<std::string> CheckContacts(std::string_view value, std::string_view) {
    const std::optional<int> contacts = WholeNumber(TrimBlanks(value), kMostContacts);
    return contacts ? std::optional<std::string>(std::to_string(*contacts)) : std::nullopt;
}

std::optional<std::string> CheckDays(std::string_view value, std::string_view) {
    const std::optional<int> days = WholeNumber(TrimBlanks(value), kMostDays);
    return days ? std::optional<std::string>(std::to_string(*days)) : std::nullopt;
}

// A path as given (blanks are part of a name), made absolute and tidied.
std::optional<std::string> CheckPath(std::string_view value, std::string_view currentDirectory) {
    if (value.empty() || !OneLineOfText(value)) return std::nullopt;
    std::filesystem::path path(value);
    if (path.is_relative()) path = std::filesystem::path(currentDirectory) / path;
    // Without a current directory a relative path names nothing sure.
    if (path.is_relative()) return std::nullopt;
    return path.lexically_normal().string();
}

// The lines end at the two characters \n or a line break typed as such,
// as the PDF layer reads them (pdf/Envelopes.h ReturnAddressLines); each
// is trimmed, blank ones dropped, and they are stored with \n between.
std::optional<std::string> CheckAddress(std::string_view value, std::string_view) {
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] == '\n' || value[at] == '\r') {
            lines.emplace_back();
        } else if (value.substr(at, 2) == "\\n") {
            lines.emplace_back();
            ++at;
        } else {
            lines.back() += value[at];
        }
    }
    std::string stored;
    std::size_t count = 0;
    for (const std::string& line : lines) {
        const std::string_view text = TrimBlanks(line);
        if (text.empty()) continue;
        if (!OneLineOfText(text)) return std::nullopt;
        if (++count > kMostAddressLines) return std::nullopt;
        if (!stored.empty()) stored += "\\n";
        stored += text;
    }
    if (stored.empty()) return std::nullopt;
    return stored;
}

std::optional<Weekday> WeekdayNamed(const std::string& value) {
    for (std::size_t k = 0; k < kWeekdays.size(); ++k)
        if (kWeekdays[k] == value) return static_cast<Weekday>(k);
    return std::nullopt;
}

}  // namespace

const std::array<SettingRow, kSettingCount> kSettingTable = {{
    {SettingKey::Claimant, "claimant", "the name on the work-search record", "one line of text", "", CheckText},
    {SettingKey::ClaimId, "claim-id", "the claim's number", "one line of text", "", CheckText},
    {SettingKey::WeekEnds, "week-ends", "the weekday a claim week ends on", "a weekday, Sunday to Saturday",
     "Saturday", CheckWeekday},
    {SettingKey::Minimum, "minimum", "employer contacts a week", "a whole number, 0 to 99", "", CheckContacts},
    {SettingKey::Sheet, "sheet", "the label sheet", "5160, 5161, 5162, 5163, L7160 or L7163", "",
     CheckSheet},
    {SettingKey::Envelope, "envelope", "the envelope", "10, DL or C5", "", CheckEnvelope},
    {SettingKey::Letter, "letter", "the cover-letter template", "the path of a file", "", CheckPath},
    {SettingKey::Paper, "paper", "the paper size", "letter or a4", "", CheckPaper},
    {SettingKey::ReturnAddress, "return-address", "the return address",
     "up to 6 lines of text, with \\n between them", "", CheckAddress},
    {SettingKey::FollowUpDays, "follow-up-days", "days after which a shop is due", "a whole number of days, 0 or more",
     "30", CheckDays},
}};

const SettingRow& RowOf(SettingKey key) { return kSettingTable[static_cast<std::size_t>(key)]; }

const SettingRow* FindSetting(std::string_view name) {
    for (const SettingRow& row : kSettingTable)
        if (row.name == name) return &row;
    return nullptr;
}

std::string EffectiveValue(const SettingValues& values, SettingKey key) {
    const std::string& value = values[key];
    return value.empty() ? std::string(RowOf(key).byDefault) : value;
}

Settings TypedSettings(const SettingValues& values) {
    Settings settings;
    settings.claimant = values[SettingKey::Claimant];
    settings.claimId = values[SettingKey::ClaimId];
    settings.weekEnds = *WeekdayNamed(EffectiveValue(values, SettingKey::WeekEnds));
    settings.minimum = WholeNumber(values[SettingKey::Minimum], kMostContacts);
    settings.sheet = values[SettingKey::Sheet];
    settings.envelope = values[SettingKey::Envelope];
    settings.letter = values[SettingKey::Letter];
    settings.paper = values[SettingKey::Paper];
    settings.returnAddress = values[SettingKey::ReturnAddress];
    settings.followUpDays = *WholeNumber(EffectiveValue(values, SettingKey::FollowUpDays), kMostDays);
    return settings;
}

}  // namespace vocatrek
