// Filter requests as a host sends them, a source into a separate destination
// that already has its shape, beside a copy of the same bytes: the rows by
// which the filter kernels are judged.
#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "filters/engine/Dispatch.h"
#include "image/DibImage.h"

namespace {

// Random bytes: no colour repeats often enough to help any cache of results.
const DibImage& Picture(int side, int bits) {
    // Keyed by side and depth, so each combination is built once and then shared. A map keeps
    // references to its elements valid when others are added, which lets callers hold on to the
    // result; a vector would not.
    static std::map<std::pair<int, int>, DibImage> images;
    DibImage& image = images[{side, bits}];
    if (image.IsEmpty()) {
        image.SetContent(side, side, bits);
        // The seed follows from the key, 2080 for side 2048 at 32 bits, so each picture is the
        // same on every run.
        std::mt19937 rng(static_cast<uint32_t>(side + bits));
        uint8_t* p = image.Bits();
        for (uint32_t i = 0; i < image.DataSize(); ++i) p[i] = static_cast<uint8_t>(rng());
    }
    return image;
}

// The target is allocated and zeroed before the loop, so only the copy is timed.
void Memcpy(benchmark::State& state) {
    const DibImage& image = Picture(static_cast<int>(state.range(0)), 32);
    std::vector<uint8_t> target(image.DataSize());
    for (auto _ : state) {
        std::memcpy(target.data(), image.Bits(), image.DataSize());
        benchmark::ClobberMemory();
    }
}

// Each pair is an index into request.value and the number to store there: {{3, 40}, {4, 20}} sets
// value[3] to 40 and value[4] to 20, and the rest stay zero. The index must lie within that array.
// The side comes from range(0), so every registration has to supply at least one argument.
void Request(benchmark::State& state, int id, std::initializer_list<std::pair<int, int>> values,
             int bits = 32) {
    FilterRequest request{};
    request.id = id;
    for (const auto& v : values) request.value[v.first] = v.second;
    DibImage source;
    // The filter gets its own copy of the source, as it takes a pointer it could write through and
    // the shared picture has to stay the same for later benchmarks.
    source.CopyFrom(Picture(static_cast<int>(state.range(0)), bits));
    DibImage destination;
    // Copied once, not per pass: from the second pass on, the destination still holds the previous
    // result.
    destination.CopyFrom(source);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelto::DispatchFilter(&destination, &source, &request));
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy(benchmark::State& s) { Memcpy(s); }
void BM_Invert(benchmark::State& s) { Request(s, 300, {}); }
void BM_Grey(benchmark::State& s) { Request(s, 301, {}); }
void BM_FlipVertical(benchmark::State& s) { Request(s, 303, {}); }
void BM_FlipHorizontal(benchmark::State& s) { Request(s, 304, {}); }
void BM_QuarterTurn(benchmark::State& s) { Request(s, 313, {}); }
void BM_Brightness(benchmark::State& s) { Request(s, 316, {{3, 30}}); }
void BM_HueSaturation(benchmark::State& s) { Request(s, 319, {{3, 40}, {4, 20}}); }
void BM_Emboss(benchmark::State& s) { Request(s, 305, {{0, 3}}); }
void BM_Mosaic(benchmark::State& s) { Request(s, 307, {{0, 8}}); }
void BM_OilPaint(benchmark::State& s) { Request(s, 308, {{0, 3}}); }
// The blur value is the second argument, so this must be registered with Args of two numbers;
// KELTO_ROW supplies only the side.
void BM_GaussBlur(benchmark::State& s) { Request(s, 3, {{0, static_cast<int>(s.range(1))}}); }
// The same request on a 24-bit picture. The values 5 and 61 are registered for both depths, so
// those rows can be compared directly.
void BM_GaussBlurRgb(benchmark::State& s) {
    Request(s, 3, {{0, static_cast<int>(s.range(1))}}, 24);
}
void BM_MotionBlur(benchmark::State& s) { Request(s, 2, {{0, 20}, {3, 0}}); }
void BM_ZoomBlur(benchmark::State& s) { Request(s, 1, {{0, 20}}); }
void BM_DropShadow(benchmark::State& s) {
    Request(s, 4, {{0, 60}, {3, 0x202020}, {4, 10}, {5, 8}, {6, 8}});
}

// The semicolon is left to the place of use.
#define KELTO_ROW(fn, side) BENCHMARK(fn)->Arg(side)->Unit(benchmark::kMillisecond)
// The rows report time per pass and no rate, so the copy runs at every side used below. Each
// filter is read against the copy of its own side: BM_Invert against 4096, BM_Mosaic against 2048,
// BM_OilPaint against 1024.
KELTO_ROW(BM_Memcpy, 4096);
KELTO_ROW(BM_Memcpy, 2048);
KELTO_ROW(BM_Memcpy, 1024);
KELTO_ROW(BM_Invert, 4096);
KELTO_ROW(BM_Grey, 4096);
KELTO_ROW(BM_FlipVertical, 4096);
KELTO_ROW(BM_FlipHorizontal, 4096);
KELTO_ROW(BM_QuarterTurn, 4096);
KELTO_ROW(BM_Brightness, 4096);
KELTO_ROW(BM_HueSaturation, 4096);
KELTO_ROW(BM_Emboss, 2048);
KELTO_ROW(BM_Mosaic, 2048);
KELTO_ROW(BM_OilPaint, 1024);
BENCHMARK(BM_GaussBlurRgb)->Args({2048, 5})->Args({2048, 61})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussBlur)
    ->Args({2048, 5})
    ->Args({2048, 21})
    ->Args({2048, 61})
    ->Unit(benchmark::kMillisecond);
KELTO_ROW(BM_MotionBlur, 2048);
KELTO_ROW(BM_ZoomBlur, 2048);
KELTO_ROW(BM_DropShadow, 2048);

}  // namespace
