// Decoding terminal input: a mixed stream of keys, sequences, UTF-8 and
// mouse reports.

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>

#include "platform/terminal/KeyDecoder.h"

namespace {

using namespace vocatrek;

// Each repeat of the string mixes plain letters, escape sequences, a two-byte é and mouse reports,
// so no single kind of input decides the figure.
void DecodeMixedInput(benchmark::State& state) {
    std::string input;
    for (int i = 0; i < 100; ++i)
        input += "abc\x1b[A\x1b[1;5F\x1bOP\x1b[21~é\r\x7f\x1b[<0;10;5M\x1b[<0;10;5m\x1b[99~";
    std::vector<InputEvent> out;
    // clear() in the loop keeps this capacity, so rounds with up to 2000 events never pay for
    // growing the vector.
    out.reserve(2000);
    for (auto _ : state) {
        KeyDecoder decoder;
        out.clear();
        decoder.Feed(input, std::chrono::milliseconds(0), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["events"] = static_cast<double>(out.size());
}
BENCHMARK(DecodeMixedInput);

}  // namespace

BENCHMARK_MAIN();
#else
#include <cstdio>
int main() { std::puts("Google Benchmark not installed: skipped"); }
#endif
