// mkhistory: a long contact history of invented shops in a directory, for
// measuring the history's readers by hand (tools/HistoryMaker.h).
//
//   mkhistory <dir> [lines] [seed]   the state files and HISTORY.CSV in <dir>
//
// Says what it made: the days the lines cover and the busiest shop, the
// one the H window is opened on to measure it.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/HistoryMaker.h"

int main(int argc, char** argv) {
    using namespace vocatrek;
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: mkhistory <dir> [lines] [seed]\n");
        return 2;
    }
    if (::mkdir(argv[1], 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "mkhistory: cannot make %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    demo::HistoryShape shape;
    if (argc >= 3) shape.lines = std::strtol(argv[2], nullptr, 10);
    if (argc >= 4) shape.seed = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    if (shape.lines < 1) {
        std::fprintf(stderr, "mkhistory: the lines are a number of at least 1\n");
        return 2;
    }
    const demo::MadeHistory made = demo::MakeHistory(argv[1], shape);
    std::printf("HISTORY.CSV: %ld lines, %zu bytes, from %s to %s\n", shape.lines, made.bytes,
                IsoDate(made.firstDay).c_str(), IsoDate(made.lastDay).c_str());
    std::printf("busiest shop: record 1 of %s, %s, %ld lines\n", made.busiestStateFile.c_str(),
                made.busiestId.c_str(), made.busiestLines);
    return 0;
}
