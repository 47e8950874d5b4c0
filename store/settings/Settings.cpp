#include "store/settings/Settings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "text/Utf8.h"
#include "text/WholeNumber.h"

namespace vocatrek {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                        "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 6> kSheets = {"5160", "5161", "5162", "5163", "L7160", "L7163"};
constexpr std::array<std::string_view, 3> kEnvelopes = {"10", "DL", "C5"};
constexpr std::array<std::string_view, 2> kPapers = {"letter", "a4"};
// The lines of an address on an envelope or a letter's head.
constexpr std::size_t kMostAddressLines = 6;
constexpr int kMostContacts = 99;
constexpr int kMostDays = 999'999'999;

bool SameInAnyCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The word of the list that value names in any case, spelt as the list
// spells it.
template <std::size_t N>
std::optional<std::string> OneOf(const std::array<std::string_view, N>& words, std::string_view value) {
    for (const std::string_view word : words)
        if (SameInAnyCase(word, value)) return std::string(word);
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
    const std::string_view text = TrimmedValue(value);
    if (text.empty() || !OneLineOfText(text)) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> CheckWeekday(std::string_view value, std::string_view) {
    return OneOf(kWeekdays, TrimmedValue(value));
}

std::optional<std::string> CheckSheet(std::string_view value, std::string_view) {
    return OneOf(kSheets, TrimmedValue(value));
}

std::optional<std::string> CheckEnvelope(std::string_view value, std::string_view) {
    return OneOf(kEnvelopes, TrimmedValue(value));
}

std::optional<std::string> CheckPaper(std::string_view value, std::string_view) {
    return OneOf(kPapers, TrimmedValue(value));
}

std::optional<std::string> CheckContacts(std::string_view value, std::string_view) {
    const std::optional<int> contacts = WholeNumber(TrimmedValue(value), kMostContacts);
    return contacts ? std::optional<std::string>(std::to_string(*contacts)) : std::nullopt;
}

std::optional<std::string> CheckDays(std::string_view value, std::string_view) {
    const std::optional<int> days = WholeNumber(TrimmedValue(value), kMostDays);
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

// The lines split at "\n" (a line break typed as such counts as one),
// each trimmed, stored with "\n" between them; a backslash of a line
// itself is stored doubled.
std::optional<std::string> CheckAddress(std::string_view value, std::string_view) {
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] == '\n') {
            lines.emplace_back();
        } else if (value.substr(at, 2) == "\\n") {
            lines.emplace_back();
            ++at;
        } else if (value.substr(at, 2) == "\\\\") {
            lines.back() += '\\';
            ++at;
        } else {
            lines.back() += value[at];
        }
    }
    std::string stored;
    std::size_t count = 0;
    for (const std::string& line : lines) {
        const std::string_view text = TrimmedValue(line);
        if (text.empty()) continue;
        if (!OneLineOfText(text)) return std::nullopt;
        if (++count > kMostAddressLines) return std::nullopt;
        if (!stored.empty()) stored += "\\n";
        for (const char c : text) {
            if (c == '\\') stored += '\\';
            stored += c;
        }
    }
    if (stored.empty()) return std::nullopt;
    return stored;
}

template <typename Enum, std::size_t N>
std::optional<Enum> Named(const std::array<std::string_view, N>& words, const std::string& value) {
    for (std::size_t k = 0; k < N; ++k)
        if (words[k] == value) return static_cast<Enum>(k);
    return std::nullopt;
}

std::vector<std::string> AddressLines(const std::string& stored) {
    std::vector<std::string> lines;
    if (stored.empty()) return lines;
    lines.emplace_back();
    for (std::size_t at = 0; at < stored.size(); ++at) {
        if (stored[at] == '\\' && at + 1 < stored.size()) {
            ++at;
            if (stored[at] == 'n')
                lines.emplace_back();
            else
                lines.back() += stored[at];
        } else {
            lines.back() += stored[at];
        }
    }
    return lines;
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

std::string_view TrimmedValue(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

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
    settings.weekEnds = *Named<Weekday>(kWeekdays, EffectiveValue(values, SettingKey::WeekEnds));
    settings.minimum = WholeNumber(values[SettingKey::Minimum], kMostContacts);
    settings.sheet = Named<LabelSheet>(kSheets, values[SettingKey::Sheet]);
    settings.envelope = Named<Envelope>(kEnvelopes, values[SettingKey::Envelope]);
    settings.letter = values[SettingKey::Letter];
    settings.paper = Named<Paper>(kPapers, values[SettingKey::Paper]);
    settings.returnAddress = AddressLines(values[SettingKey::ReturnAddress]);
    settings.followUpDays = *WholeNumber(EffectiveValue(values, SettingKey::FollowUpDays), kMostDays);
    return settings;
}

}  // namespace vocatrek
