#include "launcher/splash/SplashArt.h"

#include <array>

#include "text/Cp437.h"

namespace vocatrek {
namespace {

// Block letters drawn with the upper half block alone: each line lights
// only the top half of its cells, which gives the pictures their striped
// look. The last line of each picture is blank; it wipes the row the
// picture has just left while rising.

constexpr std::array<std::string_view, 13> kMakerLogo = {
    "     ▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀     ▀▀▀▀▀▀▀    ▀▀     ▀▀      "_cp,
    "        ▀▀▀      ▀▀     ▀▀   ▀▀     ▀▀   ▀▀     ▀▀   ▀▀     ▀▀   ▀▀     ▀▀      "_cp,
    "        ▀▀▀      ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀    ▀▀     ▀▀   ▀▀  ▀  ▀▀      "_cp,
    "        ▀▀▀      ▀▀     ▀▀   ▀▀   ▀▀     ▀▀   ▀▀     ▀▀     ▀▀   ▀▀ ▀▀▀ ▀▀      "_cp,
    "        ▀▀▀      ▀▀     ▀▀   ▀▀     ▀▀   ▀▀     ▀▀    ▀▀▀▀▀▀▀     ▀▀▀ ▀▀▀       "_cp,
    "                                                                                "_cp,
    "           ▀▀▀   ▀▀▀    ▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀   ▀▀▀    ▀▀   ▀▀▀▀▀▀▀▀▀            "_cp,
    "           ▀▀▀▀ ▀▀▀▀   ▀▀     ▀▀      ▀▀▀      ▀▀▀▀   ▀▀   ▀▀                   "_cp,
    "           ▀▀ ▀▀▀ ▀▀   ▀▀▀▀▀▀▀▀▀      ▀▀▀      ▀▀ ▀▀  ▀▀   ▀▀▀▀▀▀▀              "_cp,
    "           ▀▀  ▀  ▀▀   ▀▀     ▀▀      ▀▀▀      ▀▀  ▀▀ ▀▀   ▀▀                   "_cp,
    "           ▀▀     ▀▀   ▀▀     ▀▀   ▀▀▀▀▀▀▀▀▀   ▀▀   ▀▀▀▀   ▀▀▀▀▀▀▀▀▀            "_cp,
    " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ "_cp,
    "                                                                                "_cp,
};

constexpr std::array<std::string_view, 7> kProductName = {
    "    ▀▀    ▀▀  ▀▀▀▀▀▀   ▀▀▀▀▀▀▀  ▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀ ▀▀   ▀▀   "_cp,
    "    ▀▀    ▀▀ ▀▀    ▀▀ ▀▀       ▀▀    ▀▀    ▀▀    ▀▀    ▀▀ ▀▀       ▀▀  ▀▀    "_cp,
    "     ▀▀  ▀▀  ▀▀    ▀▀ ▀▀       ▀▀▀▀▀▀▀▀    ▀▀    ▀▀▀▀▀▀▀  ▀▀▀▀▀▀   ▀▀▀▀▀     "_cp,
    "      ▀▀▀▀   ▀▀    ▀▀ ▀▀       ▀▀    ▀▀    ▀▀    ▀▀   ▀▀  ▀▀       ▀▀  ▀▀    "_cp,
    "       ▀▀     ▀▀▀▀▀▀   ▀▀▀▀▀▀▀ ▀▀    ▀▀    ▀▀    ▀▀    ▀▀ ▀▀▀▀▀▀▀▀ ▀▀   ▀▀   "_cp,
    "  ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"_cp,
    "                                                                             "_cp,
};

constexpr char kInk = static_cast<char>(0xDF);

// Every line has the picture's width and ink only inside its ink columns,
// which some line reaches at each end; the last line is blank.
template <std::size_t N>
consteval bool FitsGeometry(const std::array<std::string_view, N>& lines, std::size_t width,
                            std::size_t firstInk, std::size_t lastInk) {
    bool first = false, last = false;
    for (std::string_view line : lines) {
        if (line.size() != width) return false;
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t col = i + 1;
            if (line[i] == ' ') continue;
            if (line[i] != kInk || col < firstInk || col > lastInk) return false;
            first = first || col == firstInk;
            last = last || col == lastInk;
        }
    }
    return first && last && lines.back().find(kInk) == std::string_view::npos;
}

static_assert(FitsGeometry(kMakerLogo, 80, 2, 79));
static_assert(FitsGeometry(kProductName, 77, 3, 77));

}  // namespace

std::span<const std::string_view> MakerLogo() { return kMakerLogo; }
std::span<const std::string_view> ProductName() { return kProductName; }

}  // namespace vocatrek
