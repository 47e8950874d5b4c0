// The history's lines numbered as the reader passes over them: the line
// ends counted sixteen bytes at a time beside a count byte by byte,
// whatever the length, the place the bytes start and how many line ends
// stand in one lane (more than a lane's 255 before it is added up).

#include "store/history/HistoryReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vocatrek {
namespace {

TEST(HistoryReaderTest, LineEndsAreCountedAsByteByByteForEveryLengthPlaceAndDensity) {
    struct Case {
        const char* what;
        std::size_t every;  // a line end every so many bytes (1: all of them)
    };
    const Case cases[] = {{"every byte", 1}, {"every 16th: one lane", 16}, {"a line's length", 231}, {"none", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes(16 * 255 * 3 + 37, 'x');
        if (c.every > 0)
            for (std::size_t at = 0; at < bytes.size(); at += c.every) bytes[at] = '\n';
        // A byte one above and one below a line end is none.
        bytes[5] = '\n' + 1;
        bytes[6] = '\n' - 1;
        for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{15}})
            for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16},
                                        std::size_t{17}, std::size_t{16 * 255}, std::size_t{16 * 255 + 1},
                                        bytes.size() - from}) {
                const auto expected = static_cast<std::size_t>(
                    std::count(bytes.data() + from, bytes.data() + from + n, '\n'));
                EXPECT_EQ(CountLineEnds(bytes.data() + from, n), expected) << "from " << from << ", " << n << " bytes";
            }
    }
}

}  // namespace
}  // namespace vocatrek
