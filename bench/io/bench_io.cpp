// Loading and saving a 4096 x 3072 picture as PNG and JPEG, each beside the
// codec library's own decode or encode of the same file with the same
// settings: the floor that the library's extra work is measured against.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kelto_ImageProc.h"
#include "compose/AlphaBlend.h"
#include "compose/Fill.h"
#include "io/OverWhite.h"

namespace {

// Times the library's load and save calls against loops that drive libpng and libjpeg directly on
// the same picture. Files() builds one Fixture, which draws the picture, saves it in both formats
// to a temporary folder and deletes that folder when the program ends. The load benchmarks decode
// those two files; the save benchmarks overwrite their own output files beside them. Pixel rows
// are handled bottom-up, so the direct codec loops reverse the row order.
constexpr int kWidth = 4096;
constexpr int kHeight = 3072;

// Widens each byte to one UTF-16 unit, which is a correct conversion for ASCII only; the paths
// built here are ASCII as long as the folder pattern is.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Smooth gradients with some noise, so that both codecs work as on a photo.
struct Fixture {
    std::string folder;
    DibImage* image = nullptr;
    std::string png, jpeg;
    Fixture() {
        // A writable array, not a pointer to a literal, because mkdtemp replaces the trailing X
        // characters in place.
        char pattern[] = "/tmp/kelto-bench-XXXXXX";
        folder = mkdtemp(pattern);
        image = DICreate();
        DISetContent(image, kWidth, kHeight, 32);
        auto* bits = static_cast<uint8_t*>(DIGetBits(image));
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                uint8_t* p = bits + (static_cast<size_t>(y) * kWidth + x) * 4;
                // The top three bits add noise of 0 to 7, and the cast wraps near the right edge:
                // x = 4095 gives 255 + 7 = 262, stored as 6.
                p[0] = static_cast<uint8_t>(x / 16 + (noise >> 29));
                // The shift binds tighter than the mask, so this takes bits 28 to 30, again 0 to
                // 7.
                p[1] = static_cast<uint8_t>(y / 12 + (noise >> 28 & 7));
                // The divisor keeps the ramp within a byte: the largest sum, 4095 + 3071 = 7166,
                // gives 255.
                p[2] = static_cast<uint8_t>((x + y) / 28);
                p[3] = 255;
            }
        png = folder + "/picture.png";
        jpeg = folder + "/picture.jpg";
        DISaveEx(image, U16(png).c_str(), u"image/png");
        DISaveEx(image, U16(jpeg).c_str(), u"image/jpeg");
    }
    ~Fixture() {
        DIDestroy(image);
        // rmdir removes only an empty folder, so any new file a benchmark writes must be added to
        // this list. Names that were never written, because a filter left their benchmark out,
        // just make unlink fail harmlessly.
        for (const char* name : {"/picture.png", "/picture.jpg", "/out.png", "/out.jpg", "/floor.png", "/floor.jpg"})
            unlink((folder + name).c_str());
        rmdir(folder.c_str());
    }
};

Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void LoadPng(benchmark::State& state) {
    const std::u16string path = U16(Files().png);
    for (auto _ : state) {
        DibImage* image = DICreate();
        // SkipWithError does not leave the function; the rest of this iteration still runs, so the
        // image is destroyed on failure too.
        if (!DILoadImage32B(image, path.c_str())) state.SkipWithError("load failed");
        DIDestroy(image);
    }
}

// libpng alone: the file read whole, decoded to blue, green, red, alpha rows
// of a new zeroed buffer, as a load into a new image needs one.
void LibpngDecodeFloor(benchmark::State& state) {
    for (auto _ : state) {
        // The vector zeroes its 4096 * 3072 * 4 = 50331648 bytes inside the timed loop, and that
        // cost belongs to the floor.
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        const std::vector<uint8_t> file = ReadAll(Files().png);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // The format has to be set between the two calls: the first fills in the file's own
        // format, and the second converts to the one found here.
        image.format = PNG_FORMAT_BGRA;
        // A negative stride stores the rows bottom-up while the pointer still names the start of
        // the buffer.
        png_image_finish_read(&image, nullptr, pixels.data(), -kWidth * 4, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void LoadJpeg(benchmark::State& state) {
    const std::u16string path = U16(Files().jpeg);
    for (auto _ : state) {
        DibImage* image = DICreate();
        if (!DILoadImage(image, path.c_str())) state.SkipWithError("load failed");
        DIDestroy(image);
    }
}

// libjpeg alone: the file read whole, decoded to 24-bit blue, green, red rows
// of a new zeroed buffer.
void LibjpegDecodeFloor(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
        const std::vector<uint8_t> file = ReadAll(Files().jpeg);
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr err{};
        // The error manager is attached before jpeg_create_decompress, since that call can already
        // report errors through it.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), file.size());
        jpeg_read_header(&cinfo, TRUE);
        // Set after the header is read, which chooses a default output space, and before
        // decompression starts, which fixes it.
        cinfo.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            // Flips the picture: scanline 0 goes to row 3071, at byte 3071 * 4096 * 3 = 37736448,
            // and the last scanline to byte 0.
            JSAMPROW row = &pixels[static_cast<size_t>(kHeight - 1 - cinfo.output_scanline) * kWidth * 3];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void SavePng(benchmark::State& state) {
    const std::u16string path = U16(Files().folder + "/out.png");
    for (auto _ : state)
        if (!DISaveEx(Files().image, path.c_str(), u"image/png")) state.SkipWithError("save failed");
}

// libpng alone with the same settings: RGBA rows from blue, green, red, alpha.
void LibpngEncodeFloor(benchmark::State& state) {
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(Files().image));
    const std::string path = Files().folder + "/floor.png";
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Tells libpng that the rows arrive with blue first; it swaps them to the RGBA order that
        // the file stores. It must be in force before the first row is written.
        png_set_bgr(png);
        for (int y = 0; y < kHeight; ++y)
            png_write_row(png, bits + static_cast<size_t>(kHeight - 1 - y) * kWidth * 4);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
}

void SaveJpeg(benchmark::State& state) {
    const std::u16string path = U16(Files().folder + "/out.jpg");
    for (auto _ : state)
        if (!DISaveEx(Files().image, path.c_str(), u"image/jpeg")) state.SkipWithError("save failed");
}

// libjpeg alone at quality 90 from the 4-byte rows.
void LibjpegEncodeFloor(benchmark::State& state) {
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(Files().image));
    const std::string path = Files().folder + "/floor.jpg";
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        jpeg_compress_struct cinfo{};
        jpeg_error_mgr err{};
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, file);
        cinfo.image_width = kWidth;
        cinfo.image_height = kHeight;
        cinfo.input_components = 4;
        // The fourth byte is skipped as padding, so alpha has no effect here. The colour space
        // must be known before jpeg_set_defaults, which derives the file's colour space from it,
        // and the quality comes after, since the defaults would reset it.
        cinfo.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(bits + static_cast<size_t>(kHeight - 1 - cinfo.next_scanline) * kWidth * 4);
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        // libjpeg does not close the stream it was given. Closing comes after
        // jpeg_finish_compress, which writes out the remaining data.
        std::fclose(file);
    }
}

// The white step of a save to any type but PNG: one pass over the picture.
void OverWhiteOnePass(benchmark::State& state) {
    // Builds the fixture before the loop, so that drawing and saving the picture are not timed.
    Files();
    for (auto _ : state) {
        DibImage white;
        if (!kelto::CompositeOverWhite(*Files().image, &white)) state.SkipWithError("failed");
        benchmark::DoNotOptimize(white.Bits());
    }
}

// The same bytes made by a white fill and a blend at opacity 100.
void OverWhiteFillAndBlend(benchmark::State& state) {
    Files();
    for (auto _ : state) {
        DibImage white;
        // The order matters: the blend needs the white already in place, and the || chain stops at
        // the first step that fails.
        if (!white.SetContent(kWidth, kHeight, 32) || !kelto::FillColor32(white, 0xFFFFFFFFu) ||
            !kelto::AlphaBlend(white, *Files().image, 0, 0, -1, -1, 0, 0, 100))
            state.SkipWithError("failed");
        benchmark::DoNotOptimize(white.Bits());
    }
}

}  // namespace

// Wall-clock time is reported, so waiting for files and work done on other threads count as well.
BENCHMARK(OverWhiteOnePass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OverWhiteFillAndBlend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibpngDecodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibjpegDecodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SavePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibpngEncodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibjpegEncodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
