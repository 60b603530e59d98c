// Compositing on a 4096 x 4096 32-bit image, each beside memcpy or memset of
// the same bytes: the floor any pass over the pixels has to stand on.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "compose/AlphaBlend.h"
#include "compose/BlockTransfer.h"
#include "compose/Fill.h"

namespace {

constexpr int kSide = 4096;

// Each image is built on first use and kept for the whole run, with seeds 1 and 2 so that every
// run sees the same starting bytes. The benchmarks write into image 0, whose content thus depends
// on what ran before; image 1 serves only as a source and must stay unchanged.
DibImage& Image(int which) {
    static DibImage images[2];
    DibImage& image = images[which];
    if (image.IsEmpty()) {
        image.SetContent(kSide, kSide, 32);
        std::mt19937 rng(which + 1);
        uint8_t* bits = image.Bits();
        for (uint32_t i = 0; i < image.DataSize(); ++i) bits[i] = static_cast<uint8_t>(rng());
    }
    return image;
}

// Source alphas in long runs, as pictures have them, with a soft edge between.
DibImage& RunsOfAlpha() {
    static DibImage image;
    if (image.IsEmpty()) {
        // Works on a copy, because the other benchmarks need the random alphas of image 1.
        image.CopyFrom(Image(1));
        for (int y = 0; y < kSide; ++y) {
            uint8_t* p = image.Row(y);
            // Byte 3 of each pixel is its alpha. Every row gets 1500 opaque pixels, 10 at 128 and
            // 2586 fully transparent ones.
            for (int x = 0; x < kSide; ++x) p[4 * x + 3] = x < 1500 ? 255 : (x < 1510 ? 128 : 0);
        }
    }
    return image;
}

// Counts the destination bytes once per pass, so all the rates compare directly with memset and
// memcpy. The cast has to come first: one pass is 2^26 bytes, and 32 passes would already overflow
// an int.
void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_Memset(benchmark::State& state) {
    DibImage& image = Image(0);
    for (auto _ : state) {
        std::memset(image.Bits(), 0x5A, image.DataSize());
        // Makes the compiler assume that the memory is read, so it cannot drop a memset whose
        // result nobody uses.
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_Memcpy(benchmark::State& state) {
    DibImage& a = Image(0);
    DibImage& b = Image(1);
    for (auto _ : state) {
        std::memcpy(a.Bits(), b.Bits(), a.DataSize());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_FillColor32(benchmark::State& state) {
    DibImage& image = Image(0);
    for (auto _ : state) benchmark::DoNotOptimize(kelto::FillColor32(image, 0x80112233));
    SetBytes(state);
}

void BM_FillPatchColor32(benchmark::State& state) {
    DibImage& image = Image(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(kelto::FillPatchColor32(image, 8, 8, 0xFFFFFFFF, 0xFFCCCCCC));
    SetBytes(state);
}

void BM_BltImage(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(kelto::BltImage(Image(0), Image(1), 0, 0, -1, -1, 0, 0));
    SetBytes(state);
}

void BM_AlphaBlend(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            kelto::AlphaBlend(Image(0), Image(1), 0, 0, -1, -1, 0, 0, 70));
    SetBytes(state);
}

// With random bytes only about 2 alphas in 256 are 0 or 255, so nearly every pixel needs a real
// blend and neighbours rarely share an alpha.
void BM_MergeRandomAlpha(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            kelto::MergeImage(Image(0), Image(1), 0, 0, -1, -1, 0, 0, 100, 100));
    SetBytes(state);
}

void BM_MergeRunsOfAlpha(benchmark::State& state) {
    DibImage& destination = Image(0);
    for (auto _ : state) {
        // Merging changes the destination, so it is refilled with opaque grey before each pass,
        // off the clock. Otherwise each pass would blend onto the result of the one before.
        state.PauseTiming();
        kelto::FillColor32(destination, 0xFF808080);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            kelto::MergeImage(destination, RunsOfAlpha(), 0, 0, -1, -1, 0, 0, 100, 100));
    }
    SetBytes(state);
}

// Benchmarks run in the order they are registered, which puts the two floors at the head of the
// report.
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillColor32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPatchColor32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BltImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeRandomAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeRunsOfAlpha)->Unit(benchmark::kMillisecond);

}  // namespace
