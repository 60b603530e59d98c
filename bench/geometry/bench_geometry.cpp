// Resize, rotation and quadrilateral transform, each beside a memcpy of its
// destination bytes: the floor any pass that writes them stands on.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>
#include <tuple>

#include "geometry/AlphaResize.h"
#include "geometry/ImageRegion.h"
#include "geometry/QuadTransform.h"
#include "geometry/Resize.h"
#include "geometry/Rotate.h"

namespace {

using kelto::ImageRegion;

constexpr int kSourceWidth = 4096, kSourceHeight = 3072;

DibImage& RandomImage(int width, int height, int bitCount = 32) {
    static std::map<std::tuple<int, int, int>, DibImage> images;
    DibImage& image = images[{width, height, bitCount}];
    if (image.IsEmpty()) {
        image.SetContent(width, height, bitCount);
        std::mt19937 rng(width ^ height);
        uint8_t* bits = image.Bits();
        for (uint32_t i = 0; i < image.DataSize(); ++i) bits[i] = static_cast<uint8_t>(rng());
    }
    return image;
}

void SetBytes(benchmark::State& state, const DibImage& destination) {
    state.SetBytesProcessed(int64_t(state.iterations()) * destination.DataSize());
}

// Arguments: destination width, height.
void BM_MemcpyFloor(benchmark::State& state) {
    DibImage& destination = RandomImage(int(state.range(0)), int(state.range(1)));
    DibImage& other = RandomImage(int(state.range(0)) + 1, int(state.range(1)));
    for (auto _ : state) {
        std::memcpy(destination.Bits(), other.Bits(), destination.DataSize());
        benchmark::ClobberMemory();
    }
    SetBytes(state, destination);
}
BENCHMARK(BM_MemcpyFloor)->Args({1024, 768})->Args({8192, 6144})->Args({2048, 1536})
    ->Unit(benchmark::kMillisecond);

// Arguments: destination width, height, mode, bits per pixel of both images.
void BM_Resize(benchmark::State& state) {
    const int bitCount = int(state.range(3));
    const DibImage& source = RandomImage(kSourceWidth, kSourceHeight, bitCount);
    DibImage destination;
    destination.SetContent(int(state.range(0)), int(state.range(1)), bitCount);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelto::ImageResize(destination, source, int(state.range(2))));
        benchmark::ClobberMemory();
    }
    SetBytes(state, destination);
}
BENCHMARK(BM_Resize)
    ->ArgNames({"w", "h", "mode", "bits"})
    ->ArgsProduct({{1024}, {768}, {1, 0, 3}, {32, 24}})
    ->ArgsProduct({{8192}, {6144}, {1, 0, 3}, {32, 24}})
    ->Unit(benchmark::kMillisecond);

// The bilinear blend laid over a destination by the source's alpha.
// Arguments: destination width, height.
void BM_AlphaResize(benchmark::State& state) {
    DibImage& source = RandomImage(kSourceWidth, kSourceHeight);
    DibImage& destination = RandomImage(int(state.range(0)), int(state.range(1)));
    ImageRegion from = kelto::MakeImageRegion(source);
    ImageRegion to = kelto::MakeImageRegion(destination);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelto::ResampleAlphaOver(from, to));
        benchmark::ClobberMemory();
    }
    SetBytes(state, destination);
}
BENCHMARK(BM_AlphaResize)->ArgNames({"w", "h"})->Args({1024, 768})->Args({8192, 6144})
    ->Unit(benchmark::kMillisecond);

// 2048 x 1536 source turned by 30 degrees; argument: smooth.
void BM_Rotate30(benchmark::State& state) {
    const DibImage& source = RandomImage(2048, 1536);
    DibImage destination;
    for (auto _ : state) {
        benchmark::DoNotOptimize(state.range(0) ? kelto::RotateSmooth(destination, source, 30)
                                                : kelto::RotateNearest(destination, source, 30));
    }
    SetBytes(state, destination);
}
BENCHMARK(BM_Rotate30)->ArgName("smooth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 1024 x 768 source onto a slanted quadrilateral filling most of a
// 2048 x 1536 destination; argument: mode (0 picks blocks here, 2 precise).
void BM_Transform(benchmark::State& state) {
    const DibImage& source = RandomImage(1024, 768);
    DibImage& destination = RandomImage(2048, 1536);
    const POINT quad[4] = {{100, 60}, {1950, 150}, {1900, 1480}, {40, 1400}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelto::TransformQuad(destination, source, quad, 0, 0, -1, -1,
                                                      int(state.range(0))));
        benchmark::ClobberMemory();
    }
    SetBytes(state, destination);
}
BENCHMARK(BM_Transform)->ArgName("mode")->Arg(2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
