#pragma once
// Invented job-shop records for the demo directory and the benchmarks.
// Every name, street and person is made up from the word lists below;
// phone and fax numbers use the 555-01xx range kept for fiction.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "store/records/JobShopRecord.h"

namespace vocatrek::demo {

// A state of the demo: its code, two or three of its cities, a ZIP
// prefix and a telephone area code.
struct StateSample {
    std::string_view code;
    std::array<std::string_view, 3> cities;
    std::string_view zipPrefix;  // three digits
    std::string_view areaCode;   // three digits
};

inline constexpr std::array<std::string_view, 40> kNameWords = {
    "ALDERWICK", "BRASSFIELD", "CORVANE", "DUNMORROW", "EVERLINE", "FAIRCASTLE", "GLENHAVEN",
    "HOLLISTER-BAY", "IRONVALE", "JUNIPER RIDGE", "KESTREL", "LANTERN PEAK", "MARBLEHOLT",
    "NORTHCOTE", "OAKSHAW", "PELLWORTH", "QUILLBROOK", "REDFERN", "SABLEWOOD", "THORNBURY",
    "UPLAND", "VANTREE", "WESTERLY", "YARROWDALE", "ZEPHYRINE", "AXIOM", "BLUE HERON",
    "COPPERLINE", "DRAFTWELL", "ECHO POINT", "FLINTLOCK", "GRIDIRON", "HALCYON", "INKWELL",
    "JETSTREAM", "KEYSTONE VALE", "LODESTAR", "MERIDIAN ARC", "NIMBUS", "ORRERY",
};
inline constexpr std::array<std::string_view, 12> kNameEndings = {
    "DESIGN GROUP", "ENGINEERING", "TECHNICAL SVCS", "CAD STAFFING", "CONTRACT ENGRS",
    "DRAFTING CO.", "PERSONNEL INC.", "TECH RESOURCES", "DESIGN ASSOC.", "ENGRG SERVICES",
    "PLACEMENT", "CAD WORKS",
};
inline constexpr std::array<std::string_view, 16> kStreets = {
    "QUARRY HILL RD", "MILLRACE AVE", "CINDER LANE", "OLD FORGE PKWY", "TIMBERLINE DR",
    "WICKHAM ST", "BELLWETHER CT", "SPINDLE WAY", "LAMPLIGHT BLVD", "HARROW ROAD",
    "CANTLE ST", "FOUNDRY SQ", "PARAPET AVE", "GANTRY LANE", "SEXTANT DR", "TRELLIS PL",
};
inline constexpr std::array<std::string_view, 16> kContacts = {
    "RECRUITING MGR", "ENGINEERING MGR", "J. MARLOWE", "P. OKONKWO", "R. DELACROIX",
    "T. VANTERPOOL", "M. ASHBY-QUINN", "S. HOLLOWAY", "D. KIRKEBY", "L. FONTAINE",
    "HUMAN RESOURCES", "CHIEF DRAFTER", "A. BRENNAGH", "K. ISHIKAWA-ROSS", "E. MADRIGAL",
    "PERSONNEL DEPT",
};
inline constexpr std::array<std::string_view, 16> kRemarks = {
    "PIPING DESIGN, AUTOCAD", "MECHANICAL, 3D SOLIDS", "TOOL & DIE DESIGN",
    "ELECTRICAL SCHEMATICS", "STRUCTURAL STEEL DETAILING", "PCB LAYOUT", "HVAC DRAFTING",
    "CIVIL / SITE PLANS", "LONG-TERM CONTRACTS", "TEMP TO PERM", "AEROSPACE, CLEARANCE REQ",
    "PLANT DESIGN", "CHECKERS AND DETAILERS", "NIGHT SHIFT OPENINGS", "MOLD DESIGN",
    "SHIPYARD WORK",
};

// Draws from the generator's raw output, so the demo is the same on every
// standard library.
inline std::uint32_t Draw(std::mt19937& random, std::uint32_t below) {
    return static_cast<std::uint32_t>(random() % below);
}

template <std::size_t N>
std::string_view Pick(std::mt19937& random, const std::array<std::string_view, N>& list) {
    return list[Draw(random, N)];
}

inline std::string Digits(std::mt19937& random, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + Draw(random, 10));
    return out;
}

inline std::string TwoDigits(unsigned value) {
    return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// A fictional 555-01xx number in the state's area code.
inline std::string FictionalNumber(std::mt19937& random, std::string_view areaCode) {
    return "(" + std::string(areaCode) + ") 555-01" + Digits(random, 2);
}

// One invented shop of the state, Status "N".
inline JobShopRecord InventShop(std::mt19937& random, const StateSample& state) {
    JobShopRecord r;
    r[Field::Name] = std::string(Pick(random, kNameWords)) + " " + std::string(Pick(random, kNameEndings));
    r[Field::Address] = std::to_string(10 + Draw(random, 9900)) + " " + std::string(Pick(random, kStreets));
    std::string_view city = state.cities[Draw(random, 3)];
    if (city.empty()) city = state.cities[0];
    r[Field::City] = std::string(city);
    r[Field::State] = std::string(state.code);
    r[Field::Zip] = std::string(state.zipPrefix) + Digits(random, 2);
    r[Field::Attention] = std::string(Pick(random, kContacts));
    r[Field::Phone] = FictionalNumber(random, state.areaCode);
    r[Field::Fax] = Draw(random, 4) == 0 ? std::string() : FictionalNumber(random, state.areaCode);
    if (Draw(random, 3) != 0) {  // a resume sent: month / day / year
        r[Field::LastSent1] = TwoDigits(1 + Draw(random, 12));
        r[Field::LastSent2] = TwoDigits(1 + Draw(random, 28));
        r[Field::LastSent3] = TwoDigits(24 + Draw(random, 3));
    }
    r[Field::Misc] = std::string(Pick(random, kRemarks));
    r[Field::Status] = "N";
    return r;
}

}  // namespace vocatrek::demo
