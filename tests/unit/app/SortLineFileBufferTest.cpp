// The line sort over the mapped file must do exactly what the same Shell
// sort does on lines held in memory: the same exchanges in the same
// order, so even lines with equal keys end up in the same places. And
// compaction, which orders the sort work file through an index, must give
// exactly the bytes the Shell sort gives, on every input order: random
// (many equal records), interleaved (the halving gaps are all even, so
// the Shell sort leaves everything to its last gap) and sorted with one
// record moved (an edit).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/widgets/Sorting.h"
#include "store/changes/CompactStateFile.h"
#include "store/changes/SortLineFile.h"
#include "platform/FatalError.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/SweepOperations.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::FaultyFileIo;
using testing::IoCall;

constexpr const char* kFile = "LINES.TXT";

// The Shell sort with the moving limit, one line per element: gaps N/2 to
// 1; passes up to the last exchange of the pass before, until a pass
// exchanges nothing; keys compared as unsigned bytes, equal keys left.
void ReferenceShellSort(std::vector<std::string>& lines, std::size_t keyAt, std::size_t keyLength) {
    const int n = static_cast<int>(lines.size());
    for (int gap = n / 2; gap > 0; gap /= 2) {
        int limit = n - gap;
        int lastSwap;
        do {
            lastSwap = 0;
            for (int i = 1; i <= limit; ++i) {
                std::string& low = lines[static_cast<std::size_t>(i - 1)];
                std::string& high = lines[static_cast<std::size_t>(i - 1 + gap)];
                if (std::memcmp(low.data() + keyAt, high.data() + keyAt, keyLength) > 0) {
                    std::swap(low, high);
                    lastSwap = i;
                }
            }
            limit = lastSwap;
        } while (lastSwap != 0);
    }
}

// count lines of lineBytes bytes (CR LF included). The key columns hold
// one of `distinct` values, so equal keys are common; the other columns
// hold the line's number, so every line is told apart. No byte is CR or
// LF; high code page bytes occur.
std::vector<std::string> RandomLines(std::mt19937& random, int count, std::size_t lineBytes,
                                     std::size_t keyAt, std::size_t keyLength, int distinct) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line(lineBytes, '.');
        const std::string number = std::to_string(i);
        for (std::size_t c = 0; c < lineBytes - 2; ++c) line[c] = number[c % number.size()];
        const auto value = static_cast<unsigned>(random() % static_cast<unsigned>(distinct));
        for (std::size_t c = 0; c < keyLength && keyAt + c < lineBytes - 2; ++c)
            line[keyAt + c] = static_cast<char>(c % 3 == 0 ? 0x20 + value * 7 % 0xD0
                                                           : 'A' + (value >> (c % 8)) % 2);
        line[lineBytes - 2] = '\r';
        line[lineBytes - 1] = '\n';
        lines.push_back(line);
    }
    return lines;
}

std::string Concat(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l;
    return out;
}

class SortLineFileBufferTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    testing::HeadlessToolkit headless;
    PosixFileIo posix;
};

TEST_F(SortLineFileBufferTest, EverySizeComesOutAsTheShellSortInMemory) {
    struct Case {
        std::size_t lineBytes;
        std::int16_t keyStart, keyLength;
        int distinct;
    };
    const Case cases[] = {
        {188, 1, 186, 40},  // the compaction's whole records
        {188, 1, 3, 5},     // short key, many equal keys
        {188, 90, 4, 3},    // key in the middle of the line
        {12, 1, 2, 4},      // many lines to a page
        {12, 5, 7, 6},      // key runs into the carriage return
        {21000, 3, 9, 4},   // lines across pages
        {30000, 1, 5, 2},
    };
    std::mt19937 random(2024);
    for (const Case& c : cases) {
        // Counts around runs of 64 KiB, where the sort once kept its
        // buffers; the mapped sort must not care.
        const int perBlock = std::max(1, static_cast<int>(65536 / c.lineBytes));
        const std::vector<int> counts = {
            1,
            2,
            3,
            perBlock - 1,
            perBlock,
            perBlock + 1,
            2 * perBlock - 1,
            2 * perBlock,
            2 * perBlock + 1,
            4 * perBlock + 3,
            static_cast<int>(random() % static_cast<unsigned>(3 * perBlock)) + 1};
        for (int count : counts) {
            if (count < 1 || static_cast<std::size_t>(count) * c.lineBytes > 3'000'000) continue;
            SCOPED_TRACE("line " + std::to_string(c.lineBytes) + " bytes, key " +
                         std::to_string(c.keyStart) + "+" + std::to_string(c.keyLength) + ", " +
                         std::to_string(count) + " lines");
            std::vector<std::string> lines =
                RandomLines(random, count, c.lineBytes, static_cast<std::size_t>(c.keyStart - 1),
                            static_cast<std::size_t>(c.keyLength), c.distinct);
            const std::string tail = "Z.";  // a piece shorter than a line
            dir.Write(kFile, Concat(lines) + tail);
            SortLineFileOnScreen(headless.tk, posix, kFile, c.keyStart, c.keyLength);
            ReferenceShellSort(lines, static_cast<std::size_t>(c.keyStart - 1),
                               static_cast<std::size_t>(c.keyLength));
            ASSERT_EQ(dir.Read(kFile), Concat(lines) + tail);
        }
    }
}

// Records in ascending order with many repeats: few names, few streets.
std::vector<std::string> SortedRecords(std::mt19937& random, int count) {
    std::vector<std::string> records;
    for (int i = 0; i < count; ++i) {
        std::string r(kRecordBytes, ' ');
        const std::string name = "SHOP " + std::to_string(random() % 97);
        r.replace(0, name.size(), name);
        r[40] = static_cast<char>('A' + random() % 3);
        r[100] = static_cast<char>(0x80 + random() % 0x7F);  // high code page bytes
        r[kRecordBytes - 1] = random() % 5 == 0 ? 'D' : 'N';
        records.push_back(r);
    }
    std::sort(records.begin(), records.end());  // std::string compares bytes as unsigned
    return records;
}

TEST_F(SortLineFileBufferTest, CompactionComesOutAsTheShellSortOnEveryInputOrder) {
    struct Case {
        const char* what;
        int count;
        std::function<std::vector<std::string>(std::vector<std::string>, std::mt19937&)> order;
    };
    const auto shuffled = [](std::vector<std::string> r, std::mt19937& random) {
        std::shuffle(r.begin(), r.end(), random);
        return r;
    };
    // Line i holds sorted[(i % 2) * n / 2 + i / 2].
    const auto interleaved = [](std::vector<std::string> r, std::mt19937&) {
        std::vector<std::string> out(r.size());
        for (std::size_t i = 0; i < r.size(); ++i) out[i] = r[(i % 2) * (r.size() / 2) + i / 2];
        return out;
    };
    const auto moved = [](std::size_t from, std::size_t to) {
        return [from, to](std::vector<std::string> r, std::mt19937&) {
            const std::size_t f = std::min(from, r.size() - 1), t = std::min(to, r.size() - 1);
            std::string one = r[f];
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(f));
            r.insert(r.begin() + static_cast<std::ptrdiff_t>(t), one);
            return r;
        };
    };
    const Case cases[] = {
        {"random", 3000, shuffled},
        {"random, two records", 2, shuffled},
        {"interleaved, 1024", 1024, interleaved},
        {"interleaved, 2048", 2048, interleaved},
        {"sorted, the first moved to the end", 2000, moved(0, 1999)},
        {"sorted, the last moved to the front", 2000, moved(1999, 0)},
        {"sorted, one in the middle moved down", 2000, moved(700, 1300)},
        {"sorted, one in the middle moved up", 2000, moved(1300, 700)},
        {"sorted", 2000, moved(0, 0)},
        {"reversed", 2000, [](std::vector<std::string> r, std::mt19937&) {
             std::reverse(r.begin(), r.end());
             return r;
         }},
    };
    std::mt19937 random(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> file = c.order(SortedRecords(random, c.count), random);
        dir.Write("TX.DAT", Concat(file));
        CompactStateFile(posix, "TX.DAT");
        std::vector<std::string> lines;
        for (const std::string& r : file) lines.push_back(r + "\r\n");
        ReferenceShellSort(lines, 0, kRecordBytes);
        std::string expected;
        for (const std::string& l : lines) expected += l.substr(0, kRecordBytes);
        ASSERT_EQ(dir.Read("TX.DAT"), expected);
    }
}

// Every call the sort makes goes through the seam: failing any one of
// them stops the sort with an error naming the operation and the file,
// and leaves no file open.
TEST_F(SortLineFileBufferTest, AnyFailingCallStopsTheSort) {
    std::mt19937 random(5);
    const std::string content = Concat(RandomLines(random, 40, 21000, 0, 6, 5));
    dir.Write(kFile, content);
    FaultyFileIo probe(posix);
    SortLineFileOnScreen(headless.tk, probe, kFile, 1, 6);
    const std::vector<testing::IoEvent> log = probe.log();
    ASSERT_EQ(probe.Count(IoCall::Map), 1);

    for (std::size_t n = 0; n < log.size(); ++n) {
        const IoCall call = log[n].call;
        if (call == IoCall::Close) continue;
        SCOPED_TRACE("call " + std::to_string(n + 1) + " " + testing::NameOf(call));
        dir.Write(kFile, content);
        FaultyFileIo failing(posix);
        failing.FailAt(static_cast<long>(n) + 1);
        try {
            SortLineFileOnScreen(headless.tk, failing, kFile, 1, 6);
            ADD_FAILURE() << "the failure went unnoticed";
        } catch (const FatalError& e) {
            const char* verb = call == IoCall::Open     ? "open"
                               : call == IoCall::Map    ? "map"
                               : call == IoCall::Unmap  ? "unmap"
                                                        : "read";
            EXPECT_EQ(e.operation, verb);
            EXPECT_EQ(e.file, kFile);
            EXPECT_EQ(e.error, EIO);
        }
        // The failed open itself gave no descriptor.
        EXPECT_EQ(failing.Count(IoCall::Close) + (call == IoCall::Open ? 1 : 0), failing.Count(IoCall::Open))
            << "a file was left open";
    }
}

}  // namespace
}  // namespace vocatrek
