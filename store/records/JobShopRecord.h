#pragma once
// The 186-byte record of one job shop: 13 fixed-width, space-padded text
// fields of code page 437 bytes, no separators, no terminators.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vocatrek {

enum class Field : int {
    Name, Address, City, State, Zip, Attention, Phone, Fax,
    LastSent1, LastSent2, LastSent3, Misc, Status
};

struct FieldSpec {
    std::string_view name;
    int offset;  // byte offset in the record
    int width;
};

inline constexpr int kRecordBytes = 186;
inline constexpr int kFieldCount = 13;

// In file order; the three date parts lie before Misc.
inline constexpr std::array<FieldSpec, kFieldCount> kFieldSpecs = {{
    {"Name", 0, 32},
    {"Address", 32, 32},
    {"City", 64, 22},
    {"State", 86, 2},
    {"Zip", 88, 5},
    {"Attention", 93, 26},
    {"Phone", 119, 14},
    {"Fax", 133, 14},
    {"LastSent1", 147, 2},
    {"LastSent2", 149, 2},
    {"LastSent3", 151, 2},
    {"Misc", 153, 32},
    {"Status", 185, 1},
}};

constexpr const FieldSpec& Spec(Field f) { return kFieldSpecs[static_cast<int>(f)]; }

using RecordBytes = std::array<char, kRecordBytes>;

// The record in memory: thirteen texts. A text may be shorter or longer
// than its field until it is stored; reading gives full-width texts.
struct JobShopRecord {
    std::array<std::string, kFieldCount> fields;

    std::string& operator[](Field f) { return fields[static_cast<int>(f)]; }
    const std::string& operator[](Field f) const { return fields[static_cast<int>(f)]; }
    bool operator==(const JobShopRecord&) const = default;
};

// The text padded with spaces or cut to width.
std::string FitToWidth(std::string_view text, int width);

// Stores the 13 texts, each padded or cut to its width, into 186 bytes.
RecordBytes PackRecord(const JobShopRecord& record);
// The 13 full-width fields of 186 bytes.
JobShopRecord UnpackRecord(const RecordBytes& bytes);
// Every field all spaces (Status blank too): what reading past the end
// of a file gives.
JobShopRecord BlankRecord();

// The bytes of one field as stored, at its full width.
inline std::string_view FieldBytes(const RecordBytes& record, Field field) {
    const FieldSpec& s = Spec(field);
    return std::string_view(record.data() + s.offset, static_cast<std::size_t>(s.width));
}

// Status "Y": the shop is gone at the next compaction, and no command,
// search or listing shows it unless asked to.
inline bool MarkedDeleted(const RecordBytes& record) {
    return record[static_cast<std::size_t>(Spec(Field::Status).offset)] == 'Y';
}

}  // namespace vocatrek
