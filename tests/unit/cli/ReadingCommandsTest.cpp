// export (CSV and vCard), find and due over a directory of varied shops
// give the same status, output and messages byte for byte whatever
// threads share the work and however large its blocks: each shape beside
// one thread with the blocks the commands use. The cards are also the
// cards of one shop at a time, each Id handed out in its turn.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands/DueCommand.h"
#include "cli/commands/ExportCommand.h"
#include "cli/commands/FindCommand.h"
#include "cli/reading/DueList.h"
#include "cli/reading/StateFiles.h"
#include "cli/vcard/VcardExport.h"
#include "store/records/ShopIds.h"
#include "store/records/StateTable.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::TempDirectory;

const CalendarDate kToday{2024, 6, 15};

// Field text of every kind a state file may hold: plain words, blanks,
// accented letters, commas, quotes, tabs, CR, LF, other control bytes,
// 0x7F, bytes past the letters, a field filled to its end.
std::string FieldText(std::mt19937& random, int width) {
    static const std::vector<std::string> kPieces = {
        "CAD", "DESIGN", "M\x81LLER", "Caf\x82", "A, B", "\"Q\"", "x\ty", "cr\rlf\n", "\x01\x1F", "\x7F",
        "\xB0\xDB\xFE", "catia v5", "  ", "Sp\xA4n", "ZQ", "e"};
    std::string text;
    const int pieces = static_cast<int>(random() % 4);
    for (int k = 0; k < pieces; ++k) {
        if (!text.empty() && random() % 2 == 0) text += ' ';
        text += kPieces[random() % kPieces.size()];
    }
    if (random() % 20 == 0) text = std::string(static_cast<std::size_t>(width), 'W');
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

// Last Sent: blank, a date (some recent), damaged, or half blank.
std::string LastSentText(std::mt19937& random) {
    char date[7];
    switch (random() % 6) {
        case 0: return "      ";
        case 1: return "99\x0D 7x";
        case 2: return "1 2 96";
        case 3: return "06" + std::string(1, static_cast<char>('0' + random() % 2)) + "524";
        default:
            std::snprintf(date, sizeof date, "%02u%02u%02u", static_cast<unsigned>(1 + random() % 12),
                          static_cast<unsigned>(1 + random() % 28), static_cast<unsigned>(random() % 100));
            return date;
    }
}

std::string StateFile(std::mt19937& random, int records) {
    std::string bytes;
    for (int r = 0; r < records; ++r) {
        std::string record;
        for (int f = 0; f < kFieldCount; ++f) {
            const FieldSpec& spec = kFieldSpecs[static_cast<std::size_t>(f)];
            if (static_cast<Field>(f) == Field::LastSent1) {
                record += LastSentText(random);
                f += 2;
            } else if (static_cast<Field>(f) == Field::Status) {
                const auto kind = random() % 10;
                record += kind == 0 ? 'Y' : kind == 1 ? 'D' : 'N';
            } else {
                record += FieldText(random, spec.width);
            }
        }
        bytes += record;
    }
    return bytes;
}

std::string FileName(int row) { return std::string(kStateTable[static_cast<std::size_t>(row)].file); }

// Eight states of varied sizes, one with a cut-off piece, a folder under
// a state's name, an empty file.
void MakeStates(const TempDirectory& dir) {
    std::mt19937 random(21);
    const int sizes[] = {1, 0, 513, -1, 2000, 4099, 7, 1025};
    for (int row = 0; row < 8; ++row) {
        if (sizes[row] < 0) {
            ASSERT_EQ(::mkdir(FileName(row).c_str(), 0700), 0);
            continue;
        }
        dir.Write(FileName(row), StateFile(random, sizes[row]) + (row == 6 ? std::string(40, 'z') : ""));
    }
}

struct Ran {
    int status;
    std::string out, err;
};

template <typename Run>
Ran Ask(const Run& run) {
    std::ostringstream out, err;
    const int status = run(out, err);
    return {status, out.str(), err.str()};
}

const StateWorkShape kOneThread{.workers = 0};
const StateWorkShape kShapes[] = {
    {.workers = 1, .blockRecords = 1}, {.workers = 2, .blockRecords = 7}, {.workers = 3, .blockRecords = 64},
    {.workers = 3}, {.workers = 8, .blockRecords = 5}};

std::string Named(const StateWorkShape& shape) {
    return std::to_string(shape.workers) + " workers, blocks of " + std::to_string(shape.blockRecords);
}

void ExpectSame(const Ran& shaped, const Ran& plain, const std::string& where) {
    EXPECT_EQ(shaped.status, plain.status) << where;
    EXPECT_EQ(shaped.out, plain.out) << where;
    EXPECT_EQ(shaped.err, plain.err) << where;
}

TEST(ReadingCommandsTest, ExportWritesWhatOneThreadWrites) {
    TempDirectory dir;
    MakeStates(dir);
    PosixFileIo io;
    std::vector<ExportOptions> cases(7);
    cases[1].includeDeleted = cases[1].byteOrderMark = true;
    cases[2].states = {"CA", "AL", "AZ"};
    cases[3].states = {"AR"};
    for (std::size_t k = 4; k < cases.size(); ++k) cases[k].format = ExportFormat::Vcard;
    cases[5].includeDeleted = true;
    cases[6].states = {"CO", "AK"};
    for (const ExportOptions& options : cases) {
        const Ran plain = Ask([&](std::ostream& out, std::ostream& err) { return RunExport(io, options, out, err, kOneThread); });
        ASSERT_FALSE(plain.out.empty());
        for (const StateWorkShape& shape : kShapes)
            ExpectSame(Ask([&](std::ostream& out, std::ostream& err) { return RunExport(io, options, out, err, shape); }),
                       plain, Named(shape));
    }
    // To a file as well.
    ExportOptions toFile;
    toFile.outputFile = "shops.csv";
    ASSERT_EQ(Ask([&](std::ostream& out, std::ostream& err) { return RunExport(io, toFile, out, err, kOneThread); }).status,
              kFailed);
    const std::string plain = dir.Read("shops.csv");
    for (const StateWorkShape& shape : kShapes) {
        Ask([&](std::ostream& out, std::ostream& err) { return RunExport(io, toFile, out, err, shape); });
        EXPECT_EQ(dir.Read("shops.csv"), plain) << Named(shape);
    }
}

// The cards of shops one at a time, each given its Id in turn: what the
// vdir export writes a file at a time.
std::string CardsOneAtATime(const TempDirectory& dir, const ExportOptions& options) {
    std::string cards;
    ShopIds ids;
    for (const int row : SelectedStates(options.states)) {
        // A folder under a state's name is passed over, as a missing file.
        const bool file = std::filesystem::is_regular_file(FileName(row));
        const std::string bytes = file ? dir.Read(FileName(row)) : std::string();
        const std::string code(kStateTable[static_cast<std::size_t>(row)].code());
        for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
            RecordBytes record;
            std::copy_n(bytes.data() + at, kRecordBytes, record.begin());
            if (options.includeDeleted || !MarkedDeleted(record))
                AppendVcard(cards, code, record, ids.Assign(code, record));
        }
    }
    return cards;
}

// Shops of the very same Name and Zip again and again, in one block and
// across blocks and states: each card's UID is the one its turn gives.
TEST(ReadingCommandsTest, CardsHandOutTheIdsOfOneShopAtATime) {
    TempDirectory dir;
    std::mt19937 random(34);
    // Three states after the eight varied ones.
    for (int row = 8; row < 11; ++row) {
        std::vector<JobShopRecord> shops;
        for (int k = 0; k < 1500; ++k) {
            JobShopRecord shop = testing::Shop("SHOP " + std::to_string(random() % 40), k % 9 == 0 ? "Y" : "N");
            shop[Field::Zip] = std::to_string(10000 + random() % 3);
            shops.push_back(shop);
        }
        dir.Write(FileName(row), testing::RecordFile(shops));
    }
    MakeStates(dir);
    PosixFileIo io;
    ExportOptions options;
    options.format = ExportFormat::Vcard;
    for (const bool deleted : {false, true}) {
        options.includeDeleted = deleted;
        const std::string expected = CardsOneAtATime(dir, options);
        ASSERT_GT(expected.size(), 1500u * 200);
        for (const StateWorkShape& shape : {kOneThread, kShapes[0], kShapes[1], kShapes[3], kShapes[4]}) {
            const Ran ran =
                Ask([&](std::ostream& out, std::ostream& err) { return RunExport(io, options, out, err, shape); });
            EXPECT_TRUE(ran.out == expected) << Named(shape) << (deleted ? ", deleted shops too" : "");
        }
    }
}

TEST(ReadingCommandsTest, FindWritesWhatOneThreadWrites) {
    TempDirectory dir;
    MakeStates(dir);
    PosixFileIo io;
    const FindOptions cases[] = {{.states = {}, .text = "cad"},        {.states = {}, .text = "muller"},
                                 {.states = {}, .text = "catia v5"},   {.states = {}, .text = "zzzq"},
                                 {.states = {}, .text = "e"},          {.states = {"AZ", "CO"}, .text = "a, b"},
                                 {.states = {}, .text = ""}};
    for (const FindOptions& options : cases) {
        const Ran plain = Ask([&](std::ostream& out, std::ostream& err) { return RunFind(io, options, out, err, kOneThread); });
        for (const StateWorkShape& shape : kShapes)
            ExpectSame(Ask([&](std::ostream& out, std::ostream& err) { return RunFind(io, options, out, err, shape); }),
                       plain, "\"" + options.text + "\", " + Named(shape));
    }
}

TEST(ReadingCommandsTest, DueWritesWhatOneThreadWrites) {
    TempDirectory dir;
    MakeStates(dir);
    PosixFileIo io;
    std::vector<DueOptions> cases;
    for (const int days : {0, 14, 400, 100000}) cases.push_back({.days = days, .states = {}});
    cases.push_back({.days = 30, .states = {"CO", "AK"}});
    for (const DueOptions& options : cases) {
        const Ran plain =
            Ask([&](std::ostream& out, std::ostream& err) { return RunDue(io, options, kToday, out, err, kOneThread); });
        ASSERT_FALSE(plain.out.empty());
        for (const StateWorkShape& shape : kShapes)
            ExpectSame(
                Ask([&](std::ostream& out, std::ostream& err) { return RunDue(io, options, kToday, out, err, shape); }),
                plain, std::to_string(*options.days) + " days, " + Named(shape));
    }
}

TEST(ReadingCommandsTest, ADueListPastItsMemoryWritesWhatOneThreadWrites) {
    // Enough shops due for several runs of the temporary file: more lines
    // than both halves of memory hold.
    TempDirectory dir;
    std::mt19937 random(2024);
    for (int row = 0; row < 5; ++row) dir.Write(FileName(row), StateFile(random, 32767));
    PosixFileIo io;
    const DueOptions options{.days = 0, .states = {}};
    // Every two-digit year is past.
    const CalendarDate today{2069, 1, 1};
    const Ran plain = Ask([&](std::ostream& out, std::ostream& err) { return RunDue(io, options, today, out, err, kOneThread); });
    ASSERT_GT(plain.out.size(), DueList::kMemoryBytes);
    for (const StateWorkShape& shape : {StateWorkShape{.workers = 3}, StateWorkShape{.workers = 1, .blockRecords = 100}})
        ExpectSame(Ask([&](std::ostream& out, std::ostream& err) { return RunDue(io, options, today, out, err, shape); }),
                   plain, Named(shape));
}

}  // namespace
}  // namespace vocatrek::cli
