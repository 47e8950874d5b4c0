#include "pdf/PageBreaks.h"

#include <algorithm>

namespace vocatrek {

namespace {

// The fewest lines of a paragraph left together on either side of a
// break.
constexpr int kLinesTogether = 2;

}  // namespace

int LinesOnThisPage(int remaining, int fit, bool freshPage) {
    if (fit >= remaining) return remaining;
    const int keep = std::min(fit, remaining - kLinesTogether);
    if (keep >= kLinesTogether) return keep;
    if (freshPage) return std::max(fit, 1);
    return 0;
}

}  // namespace vocatrek
