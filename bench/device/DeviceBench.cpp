// Conversion to 32 bits and drawing onto a cairo surface of 4096 x 4096
// pictures, beside a memcpy of the 32-bit result as the floor.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"
#include "image/RowConversion.h"

namespace {

constexpr int kSide = 4096;
// The size of the 32-bit result, whatever the depth of the source: an 8-bit picture reads 16 MiB
// but is rated on the 64 MiB it produces, so all rates share one scale.
constexpr int64_t kOutputBytes = int64_t{kSide} * kSide * 4;

// The fixed seed gives the same picture for a given depth on every run, so timings of different
// runs can be compared.
std::unique_ptr<DibImage> RandomImage(int bitCount) {
    auto image = std::make_unique<DibImage>();
    image->SetContent(kSide, kSide, bitCount);
    std::mt19937 rng(1);
    uint8_t* bits = image->Bits();
    for (uint32_t i = 0; i < image->DataSize(); ++i) bits[i] = static_cast<uint8_t>(rng());
    // The casts wrap modulo 256: entry 10 becomes {10, 245, 70, 0}, while entry 40 gets 280 - 256
    // = 24 as its third value.
    for (int i = 0; i < image->ColourTableCapacity(); ++i)
        image->ColourTable()[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                   static_cast<uint8_t>(i * 7), 0};
    return image;
}

void BM_MemcpyFloor(benchmark::State& state) {
    // Both buffers are filled before the loop, so no page is touched for the first time inside the
    // timed copy. That cost is what BM_FreshBufferFloor adds.
    std::vector<uint8_t> from(kOutputBytes, 1), to(kOutputBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond);

// The floor of anything that re-shapes an image: a new zeroed buffer, touched
// page by page, then filled.
void BM_FreshBufferFloor(benchmark::State& state) {
    std::vector<uint8_t> from(kOutputBytes, 1);
    for (auto _ : state) {
        // Allocation and release belong inside the timed loop here. Moving the buffer out would
        // turn this into the plain memcpy floor above.
        std::unique_ptr<uint8_t, kelto::FreeDeleter> to(
            static_cast<uint8_t*>(std::calloc(1, kOutputBytes + 4)));
        std::memcpy(to.get(), from.data(), from.size());
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(BM_FreshBufferFloor)->Unit(benchmark::kMillisecond);

// The row converters alone, into a buffer that already exists.
void BM_RowConversion(benchmark::State& state) {
    const auto image = RandomImage(static_cast<int>(state.range(0)));
    kelto::ColourLookup lookup;
    // The lookup and the converter are chosen once, before timing, as neither depends on the row.
    kelto::BuildColourLookup(*image, &lookup);
    const kelto::RowToColours convert = kelto::SelectRowToColours(image->BitCount());
    // One 32-bit colour per pixel, zeroed here so that its pages exist before the clock starts.
    std::vector<uint32_t> out(static_cast<size_t>(kSide) * kSide);
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            convert(image->Row(y), 0, kSide, lookup.colour, out.data() + int64_t{y} * kSide);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(BM_RowConversion)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_ConvertFormat(benchmark::State& state) {
    const auto original = RandomImage(static_cast<int>(state.range(0)));
    DibImage image;
    for (auto _ : state) {
        // The conversion changes the image in place, so each pass needs a new copy of the
        // original, made off the clock. Without it the second pass would be handed a picture that
        // is already 32-bit.
        state.PauseTiming();
        image.CopyFrom(*original);
        state.ResumeTiming();
        if (DIConvertFormat(&image, 32) != 1) state.SkipWithError("conversion refused");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(BM_ConvertFormat)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_BltDraw32(benchmark::State& state) {
    const auto image = RandomImage(32);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        // A full draw returns kSide here. Any other value marks the run as failed, so that no rate
        // is reported for a picture that was not drawn.
        if (DIBltDraw(image.get(), cr, 0, 0, -1, -1, 0, 0) != kSide)
            state.SkipWithError("draw refused");
        // Has cairo finish any pending drawing, so that its cost falls within the pass that caused
        // it.
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    // These are plain cairo references that no smart pointer holds, so both must be released by
    // hand.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(BM_BltDraw32)->Unit(benchmark::kMillisecond);

}  // namespace
