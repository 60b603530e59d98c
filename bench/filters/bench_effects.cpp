// Blurs, drop shadow and neighbourhood filters on a 2048 x 2048 32-bit
// picture, each through the filter request a host sends. The oil paint also
// runs beside its direct per-pixel visit, the plain loop the sliding counts
// replace.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "filters/effects/Neighbourhood.h"
#include "filters/engine/Dispatch.h"
#include "filters/engine/PixelFilter.h"
#include "image/DibImage.h"

namespace {

constexpr int kSide = 2048;

// Smooth shapes with a little grain and a soft alpha edge, closer to a photo
// than noise: histograms have clear winners, windows mix a few levels.
const DibImage& Picture() {
    static DibImage image;
    if (image.IsEmpty()) {
        image.SetContent(kSide, kSide, 32);
        std::mt19937 rng(7);
        for (int y = 0; y < kSide; ++y) {
            uint8_t* p = image.Row(y);
            for (int x = 0; x < kSide; ++x, p += 4) {
                const double u = x / 97.0, v = y / 131.0;
                const int grain = static_cast<int>(rng() % 9) - 4;
                auto channel = [&](double phase) {
                    const int c = static_cast<int>(127.5 + 120 * std::sin(u + phase) * std::cos(v - phase));
                    return static_cast<uint8_t>(std::min(255, std::max(0, c + grain)));
                };
                p[0] = channel(0.0);
                p[1] = channel(1.3);
                p[2] = channel(2.9);
                p[3] = static_cast<uint8_t>(x < kSide - 256 ? 255 : (kSide - x - 1));
            }
        }
    }
    return image;
}

void RunRequest(benchmark::State& state, int id, std::initializer_list<std::pair<int, int>> values) {
    FilterRequest request{};
    request.id = id;
    for (const auto& v : values) request.value[v.first] = v.second;
    DibImage source;
    source.CopyFrom(Picture());
    DibImage destination;
    destination.CopyFrom(source);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelto::DispatchFilter(&destination, &source, &request));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_ZoomBlur(benchmark::State& s) { RunRequest(s, 1, {{0, int(s.range(0))}}); }
void BM_MotionBlur(benchmark::State& s) { RunRequest(s, 2, {{0, int(s.range(0))}, {3, 0}}); }
void BM_GaussBlur(benchmark::State& s) { RunRequest(s, 3, {{0, int(s.range(0))}}); }
void BM_DropShadow(benchmark::State& s) {
    RunRequest(s, 4, {{0, 60}, {3, 0x202020}, {4, int(s.range(0))}, {5, 8}, {6, 8}});
}
void BM_Emboss(benchmark::State& s) { RunRequest(s, 305, {{0, 3}}); }
void BM_Splash(benchmark::State& s) { RunRequest(s, 306, {{0, 20}}); }
void BM_Mosaic(benchmark::State& s) { RunRequest(s, 307, {{0, int(s.range(0))}}); }
void BM_OilPaint(benchmark::State& s) { RunRequest(s, 308, {{0, int(s.range(0))}}); }
void BM_Grid3D(benchmark::State& s) { RunRequest(s, 309, {{3, 16}, {4, 8}}); }
void BM_SolidFrame(benchmark::State& s) { RunRequest(s, 322, {{3, 40}, {4, 8}}); }

// The same oil paint through the virtual per-pixel operation: one direct
// window visit per pixel.
void BM_OilPaintDirect(benchmark::State& state) {
    DibImage image;
    for (auto _ : state) {
        image.CopyFrom(Picture());
        kelto::FCPixelOilPaint filter(static_cast<int>(state.range(0)));
        kelto::RunPixelFilter(image, filter);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

BENCHMARK(BM_ZoomBlur)->Arg(20)->Arg(255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionBlur)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussBlur)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropShadow)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Emboss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Splash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mosaic)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OilPaint)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OilPaintDirect)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid3D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidFrame)->Unit(benchmark::kMillisecond);

}  // namespace
