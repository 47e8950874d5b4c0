// The masks of a record's bytes, by every way the processor has, against
// the rule byte by byte: each kind of byte at every place of the record
// (the edges of the loads included), and records of every byte mixed.

#include "cli/text/RecordMasks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vocatrek::cli {
namespace {

struct Expected {
    bool blank, comma, special, cardEscape;
};

// The rule, written out apart from the code under test.
Expected RuleFor(unsigned char b) {
    return {b == ' ', b == ',', b < 0x20 || b >= 0x7F || b == '"', b == ';' || b == '\\'};
}

bool Bit(const std::uint64_t (&mask)[3], int k) { return (mask[k / 64] >> (k % 64) & 1) != 0; }

// Where the masks differ from the rule: "byte 64 (0x2C): comma".
std::string Differences(const RecordBytes& record, const RecordMasks& masks) {
    std::string found;
    for (int k = 0; k < kRecordBytes; ++k) {
        const auto b = static_cast<unsigned char>(record[static_cast<std::size_t>(k)]);
        const Expected expected = RuleFor(b);
        const char* wrong = Bit(masks.blank, k) != expected.blank     ? "blank"
                            : Bit(masks.comma, k) != expected.comma   ? "comma"
                            : Bit(masks.special, k) != expected.special ? "special"
                            : Bit(masks.cardEscape, k) != expected.cardEscape ? "card escape"
                                                                        : nullptr;
        if (wrong) found += "byte " + std::to_string(k) + " (" + std::to_string(b) + "): " + wrong + "; ";
    }
    // Past the record's 186 bytes the third words hold nothing.
    for (const std::uint64_t* mask : {masks.blank, masks.comma, masks.special, masks.cardEscape})
        if (mask[2] >> (kRecordBytes - 128) != 0) found += "bits past the record; ";
    return found;
}

const MaskWay kWays[] = {MaskWay::Bytes, MaskWay::Sse2, MaskWay::Avx512};

const char* NameOf(MaskWay way) {
    switch (way) {
        case MaskWay::Bytes: return "bytes";
        case MaskWay::Sse2: return "SSE2";
        case MaskWay::Avx512: return "AVX-512";
    }
    return "?";
}

TEST(RecordMasksTest, EachKindOfByteAtEveryPlaceIsMarkedByEveryWay) {
    ASSERT_TRUE(HasMaskWay(MaskWay::Bytes));
    const unsigned char kinds[] = {' ', ',', '"', ';', '\\', 0x00, 0x09, 0x0A, 0x0D, 0x1F, 0x21, 0x2B, 0x2D,
                                   0x7E, 0x7F, 0x80, 0x81, 0xDB, 0xFF, 'A'};
    for (const MaskWay way : kWays) {
        if (!HasMaskWay(way)) continue;
        for (const unsigned char kind : kinds)
            for (int at = 0; at < kRecordBytes; ++at) {
                RecordBytes record;
                record.fill('x');
                record[static_cast<std::size_t>(at)] = static_cast<char>(kind);
                EXPECT_EQ(Differences(record, MasksOf(record, way)), "")
                    << NameOf(way) << ", byte " << int{kind} << " at " << at;
            }
    }
}

TEST(RecordMasksTest, RecordsOfEveryByteMixedGiveTheSameMasksByEveryWay) {
    std::mt19937 random(186);
    for (int n = 0; n < 2000; ++n) {
        RecordBytes record;
        for (char& c : record) c = static_cast<char>(random() % 3 == 0 ? ' ' : random() % 256);
        EXPECT_EQ(Differences(record, MasksOf(record)), "") << "the fastest way, record " << n;
        for (const MaskWay way : kWays) {
            if (!HasMaskWay(way)) continue;
            EXPECT_EQ(Differences(record, MasksOf(record, way)), "") << NameOf(way) << ", record " << n;
        }
    }
}

}  // namespace
}  // namespace vocatrek::cli
