// Tone and colour filters over a 4096 x 4096 picture, beside a plain copy of
// the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "filters/effects/ToneColour.h"
#include "filters/engine/PixelFilterDriver.h"

using namespace kelto;

namespace {

// Times pixel filters over a random picture of each bit depth, with a memcpy of the same byte
// count beside them. RunFilter is the shared loop: a benchmark hands it a factory, and each
// iteration makes a filter and runs it through RunPixelFilterAs. The static picture itself is
// passed, not a copy, so whatever a filter writes there is the input of the next iteration and of
// later benchmarks at that depth.
constexpr int kSide = 4096;

// Slot 1 holds the 32-bit picture and slot 0 any other depth, so a third depth would get whatever
// slot 0 was first filled with. The depth also seeds the generator, so the starting bytes repeat
// from run to run.
DibImage& Picture(int bits) {
    static DibImage images[2];
    DibImage& image = images[bits == 32 ? 1 : 0];
    if (image.IsEmpty()) {
        image.SetContent(kSide, kSide, bits);
        std::mt19937 rng(bits);
        uint8_t* p = image.Bits();
        for (uint32_t i = 0; i < image.DataSize(); ++i) p[i] = static_cast<uint8_t>(rng());
    }
    return image;
}

void SetBytes(benchmark::State& state, const DibImage& image) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * image.DataSize());
}

void BM_Memcpy(benchmark::State& state) {
    DibImage& image = Picture(static_cast<int>(state.range(0)));
    std::vector<uint8_t> target(image.DataSize());
    for (auto _ : state) {
        std::memcpy(target.data(), image.Bits(), image.DataSize());
        benchmark::ClobberMemory();
    }
    SetBytes(state, image);
}

template <class Make>
void RunFilter(benchmark::State& state, Make make) {
    DibImage& image = Picture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Made inside the timed loop: the cost of construction counts, and no filter object is
        // used for two passes.
        auto filter = make();
        RunPixelFilterAs(image, filter);
        benchmark::ClobberMemory();
    }
    SetBytes(state, image);
}

void BM_Invert(benchmark::State& s) { RunFilter(s, [] { return FCPixelInvert(); }); }
void BM_Grayscale(benchmark::State& s) { RunFilter(s, [] { return FCPixelGrayscale(); }); }
void BM_Threshold(benchmark::State& s) { RunFilter(s, [] { return FCPixelThreshold(128); }); }
void BM_Halftone(benchmark::State& s) { RunFilter(s, [] { return FCPixelHalftoneM3(); }); }
void BM_Brightness(benchmark::State& s) { RunFilter(s, [] { return FCPixelBrightness(150, 7); }); }
void BM_Contrast(benchmark::State& s) { RunFilter(s, [] { return FCPixelContrast(150, 7); }); }
void BM_Gamma(benchmark::State& s) { RunFilter(s, [] { return FCPixelGamma(2.0, 7); }); }
void BM_ColorTone(benchmark::State& s) {
    const uint8_t brown[4] = {0, 90, 109, 0};
    RunFilter(s, [&] { return FCPixelColorTone(brown); });
}
void BM_HueSaturation(benchmark::State& s) {
    RunFilter(s, [] { return FCPixelHueSaturation(80, 120); });
}

#define KELTO_BENCH(fn) BENCHMARK(fn)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond)
KELTO_BENCH(BM_Memcpy);
KELTO_BENCH(BM_Invert);
KELTO_BENCH(BM_Grayscale);
KELTO_BENCH(BM_Threshold);
KELTO_BENCH(BM_Halftone);
KELTO_BENCH(BM_Brightness);
KELTO_BENCH(BM_Contrast);
KELTO_BENCH(BM_Gamma);
KELTO_BENCH(BM_ColorTone);
KELTO_BENCH(BM_HueSaturation);

}  // namespace
