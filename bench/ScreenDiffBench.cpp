// Screen updates: bytes sent for a whole first frame and for a change of
// 40 cells on one row (goal under 200), and the time to compute them; the
// first frame again in each kind of character set a terminal may have.

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>

#include "platform/terminal/ScreenDiff.h"

namespace {

using namespace vocatrek;

// A screen of one repeated cell: cell i has its character at byte 2i and its attribute at 2i + 1.
TextScreen Desktop() {
    TextScreen s;
    for (int i = 0; i < TextScreen::kCells; ++i) {
        s.bytes[2 * i] = 0xC5;  // ┼
        s.bytes[2 * i + 1] = 0x70;
    }
    return s;
}

// A new ScreenDiff each round, because one that had already rendered this screen would have
// nothing left to send.
void FullFirstFrame(benchmark::State& state) {
    const auto depth = static_cast<ColourDepth>(state.range(0));
    const TextScreen screen = Desktop();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ScreenDiff diff(depth);
        std::string out;
        diff.Render(screen, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void FortyCellsOnOneRow(benchmark::State& state) {
    const auto depth = static_cast<ColourDepth>(state.range(0));
    const TextScreen before = Desktop();
    TextScreen after = before;
    // Columns 20 to 59, 40 cells. Character and attribute both differ from Desktop's 0xC5 and
    // 0x70, so every one of them counts as changed.
    for (int c = 20; c < 60; ++c) {
        after.Char(12, c) = 0xCD;  // ═: three bytes of UTF-8, the worst case
        after.Attr(12, c) = 0x1F;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The first frame is rendered with the clock stopped and its bytes are cleared, so time
        // and byte count cover the 40 cells alone.
        state.PauseTiming();
        ScreenDiff diff(depth);
        std::string out;
        diff.Render(before, out);
        out.clear();
        state.ResumeTiming();
        diff.Render(after, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void NothingChanged(benchmark::State& state) {
    const TextScreen screen = Desktop();
    ScreenDiff diff;
    std::string out;
    // Rendered once before the loop, so that each round compares the screen with an equal one.
    diff.Render(screen, out);
    for (auto _ : state) {
        out.clear();
        diff.Render(screen, out);
        benchmark::DoNotOptimize(out.data());
    }
}

// A desktop under a window's frame and text: 0 UTF-8, 1 Latin-1 with
// xterm's line-drawing set, 2 plain ASCII.
void FullFirstFrameInACharset(benchmark::State& state) {
    TextScreen screen = Desktop();
    for (int r = 5; r < 20; ++r)
        for (int c = 4; c < 76; ++c) {
            const bool edge = r == 5 || r == 19 || c == 4 || c == 75;
            screen.Char(r, c) = edge ? (r == 5 || r == 19 ? 0xCD : 0xBA) : static_cast<std::uint8_t>('a' + c % 26);
        }
    CellCharset charset;
    if (state.range(0) == 1)
        charset = {TerminalCharset::Latin1,
                   ParseLineDrawing("``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", "")};
    if (state.range(0) == 2) charset.set = TerminalCharset::Ascii;
    std::size_t bytes = 0;
    for (auto _ : state) {
        ScreenDiff diff(ColourDepth::TrueColour);
        diff.SetCharset(charset);
        std::string out;
        diff.Render(screen, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Depths: 0 ANSI 16, 1 256-colour table, 2 24-bit, 3 monochrome.
BENCHMARK(FullFirstFrame)->DenseRange(0, 3);
BENCHMARK(FortyCellsOnOneRow)->DenseRange(0, 3);
BENCHMARK(NothingChanged);
BENCHMARK(FullFirstFrameInACharset)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
#else
#include <cstdio>
int main() { std::puts("Google Benchmark not installed: skipped"); }
#endif
