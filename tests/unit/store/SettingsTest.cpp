// The table of settings: what each key takes, as it is stored, what it
// refuses, and the values typed with the defaults of the table.

#include "store/settings/Settings.h"

#include <gtest/gtest.h>

#include <set>

namespace vocatrek {
namespace {

TEST(SettingsTest, EachKeyStoresWhatItTakesInItsOneSpellingAndRefusesTheRest) {
    struct Case {
        const char* key;
        std::string typed;
        std::optional<std::string> stored;  // none: refused
    };
    const Case cases[] = {
        {"claimant", "Jo Doe", "Jo Doe"},
        {"claimant", "  Zoë Müller  ", "Zoë Müller"},
        {"claimant", "Zoë\tMüller", std::nullopt},
        {"claimant", "   ", std::nullopt},
        {"claimant", "two\nlines", std::nullopt},
        {"claimant", "a\x1b[2Jb", std::nullopt},
        {"claimant", "\xC2\x85next line", std::nullopt},  // U+0085, a C1 control
        {"claimant", "\xFF\xFE", std::nullopt},           // no UTF-8
        {"claim-id", "UI-2026-0042", "UI-2026-0042"},
        {"week-ends", "saturday", "Saturday"},
        {"week-ends", "SUNDAY", "Sunday"},
        {"week-ends", " Wednesday ", "Wednesday"},
        {"week-ends", "Sun", std::nullopt},
        {"week-ends", "Funday", std::nullopt},
        {"minimum", "0", "0"},
        {"minimum", "3", "3"},
        {"minimum", "007", "7"},
        {"minimum", "99", "99"},
        {"minimum", "100", std::nullopt},
        {"minimum", "-1", std::nullopt},
        {"minimum", "3.5", std::nullopt},
        {"minimum", "three", std::nullopt},
        {"sheet", "5160", "5160"},
        {"sheet", "l7163", "L7163"},
        {"sheet", "5164", std::nullopt},
        {"envelope", "dl", "DL"},
        {"envelope", "10", "10"},
        {"envelope", "#10", "10"},
        {"envelope", "c5", "C5"},
        {"envelope", "C4", std::nullopt},
        {"letter", "letters/cover.odt", "/home/jo/letters/cover.odt"},
        {"letter", "../cover.odt", "/home/cover.odt"},
        {"letter", "/srv/a b/./cover.txt", "/srv/a b/cover.txt"},
        {"letter", "a\tb", std::nullopt},
        {"paper", "A4", "a4"},
        {"paper", "Letter", "letter"},
        {"paper", "legal", std::nullopt},
        {"return-address", "Jo Doe\\n12 Main St\\nSpringfield, IL 62701", "Jo Doe\\n12 Main St\\nSpringfield, IL 62701"},
        {"return-address", "Jo Doe\n 12 Main St \r\n", "Jo Doe\\n12 Main St"},
        {"return-address", "  Jo Doe \\n\\n  12 Main St", "Jo Doe\\n12 Main St"},
        {"return-address", "1\\n2\\n3\\n4\\n5\\n6", "1\\n2\\n3\\n4\\n5\\n6"},
        {"return-address", "1\\n2\\n3\\n4\\n5\\n6\\n7", std::nullopt},
        {"return-address", "\\n\\n", std::nullopt},
        {"return-address", "a\\n\tb\x07", std::nullopt},
        {"follow-up-days", "30", "30"},
        {"follow-up-days", "0", "0"},
        {"follow-up-days", "999999999", "999999999"},
        {"follow-up-days", "1000000000", std::nullopt},
        {"follow-up-days", "a month", std::nullopt},
    };
    std::set<std::string> keysSeen;
    for (const Case& c : cases) {
        const SettingRow* row = FindSetting(c.key);
        ASSERT_NE(row, nullptr) << c.key;
        keysSeen.insert(c.key);
        EXPECT_EQ(row->check(c.typed, "/home/jo"), c.stored) << c.key << " " << c.typed;
    }
    EXPECT_EQ(keysSeen.size(), kSettingCount) << "every key has cases";
}

TEST(SettingsTest, TheTableNamesEveryKeyOnceInTheOrderOfTheKeys) {
    std::set<std::string_view> names;
    for (std::size_t k = 0; k < kSettingCount; ++k) {
        const SettingRow& row = kSettingTable[k];
        EXPECT_EQ(static_cast<std::size_t>(row.key), k) << row.name;
        EXPECT_EQ(&RowOf(row.key), &row);
        EXPECT_EQ(FindSetting(row.name), &row);
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_FALSE(row.what.empty() || row.takes.empty()) << row.name;
        // A default is a value the key takes.
        if (!row.byDefault.empty()) {
            EXPECT_EQ(row.check(row.byDefault, "/"), std::string(row.byDefault)) << row.name;
        }
    }
    EXPECT_EQ(FindSetting("Claimant"), nullptr) << "names as typed, in small letters";
    EXPECT_EQ(FindSetting("colour"), nullptr);
}

TEST(SettingsTest, TheTypedValuesTakeTheDefaultsOfWhatIsUnset) {
    const Settings unset = TypedSettings({});
    EXPECT_EQ(unset.claimant, "");
    EXPECT_EQ(unset.weekEnds, Weekday::Saturday);
    EXPECT_EQ(unset.minimum, std::nullopt);
    EXPECT_EQ(unset.sheet, "");
    EXPECT_EQ(unset.envelope, "");
    EXPECT_EQ(unset.paper, "");
    EXPECT_EQ(unset.returnAddress, "");
    EXPECT_EQ(unset.followUpDays, 30);

    SettingValues values;
    values[SettingKey::Claimant] = "Jo Doe";
    values[SettingKey::ClaimId] = "UI-42";
    values[SettingKey::WeekEnds] = "Sunday";
    values[SettingKey::Minimum] = "0";
    values[SettingKey::Sheet] = "L7160";
    values[SettingKey::Envelope] = "DL";
    values[SettingKey::Letter] = "/home/jo/cover.odt";
    values[SettingKey::Paper] = "a4";
    values[SettingKey::ReturnAddress] = "Jo Doe\\n12 Main St";
    values[SettingKey::FollowUpDays] = "21";
    const Settings set = TypedSettings(values);
    EXPECT_EQ(set.claimant, "Jo Doe");
    EXPECT_EQ(set.claimId, "UI-42");
    EXPECT_EQ(set.weekEnds, Weekday::Sunday);
    EXPECT_EQ(set.minimum, 0) << "0 is a minimum, not none";
    EXPECT_EQ(set.sheet, "L7160");
    EXPECT_EQ(set.envelope, "DL");
    EXPECT_EQ(set.letter, "/home/jo/cover.odt");
    EXPECT_EQ(set.paper, "a4");
    EXPECT_EQ(set.returnAddress, "Jo Doe\\n12 Main St");
    EXPECT_EQ(set.followUpDays, 21);
    EXPECT_EQ(EffectiveValue({}, SettingKey::WeekEnds), "Saturday");
    EXPECT_EQ(EffectiveValue(values, SettingKey::WeekEnds), "Sunday");
    EXPECT_EQ(EffectiveValue({}, SettingKey::Sheet), "");
}

}  // namespace
}  // namespace vocatrek
