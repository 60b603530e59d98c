// Writes the seed corpora of the fuzz targets into the folder given:
// decode/ holds small real files of every format and depth, written by the
// codec libraries and by the library's own savers; resource/ and indirect/
// hold packed bitmaps of every depth in the form those targets read; api/
// holds call sequences that reach each family of exports.
//
//   make_seeds OUT
#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ApiOps.h"
#include "IoTestSupport.h"
#include "Kelto_ImageProc.h"
#include "ResourceTable.h"

using namespace kelto_fuzz;

namespace {

std::string out;

std::string In(const std::string& folder, const std::string& name) {
    return out + "/" + folder + "/" + name;
}

// Gives the same bytes on each run, so the seeds do not vary. Values wrap at 256, and the i >> 3
// keeps short cycles from repeating exactly: with step 40 alone the bytes would recur after 32.
// Step 17 gives 0, 17, 34 and, at index 8, 137.
std::vector<uint8_t> Ramp(size_t n, unsigned step) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * step + (i >> 3));
    return v;
}

// ------------------------------------------------------------- decode seeds

void PngSeeds() {
    // Nine by seven is enough for each of the seven passes of an interlaced PNG to hold pixels,
    // and a grey or palette row of less than 8 bits a pixel ends inside a byte.
    const int w = 9, h = 7;
    struct Kind {
        int colourType, depth;
    };
    const Kind kinds[] = {{PNG_COLOR_TYPE_GRAY, 1},  {PNG_COLOR_TYPE_GRAY, 2},
                          {PNG_COLOR_TYPE_GRAY, 4},  {PNG_COLOR_TYPE_GRAY, 8},
                          {PNG_COLOR_TYPE_GRAY, 16}, {PNG_COLOR_TYPE_PALETTE, 1},
                          {PNG_COLOR_TYPE_PALETTE, 2}, {PNG_COLOR_TYPE_PALETTE, 4},
                          {PNG_COLOR_TYPE_PALETTE, 8}, {PNG_COLOR_TYPE_RGB, 8},
                          {PNG_COLOR_TYPE_RGB, 16},  {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
                          {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8},
                          {PNG_COLOR_TYPE_RGB_ALPHA, 16}};
    for (const Kind& k : kinds)
        for (bool interlaced : {false, true}) {
            PngFixture png;
            png.width = w;
            png.height = h;
            png.colourType = k.colourType;
            png.bitDepth = k.depth;
            png.interlaced = interlaced;
            const int channels = k.colourType == PNG_COLOR_TYPE_RGB         ? 3
                                 : k.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                 : k.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                             : 1;
            // Rounded up to whole bytes: 9 grey pixels of 1 bit need (9 + 7) / 8 = 2 bytes, and 9
            // RGB pixels of 16 bits a channel need 54.
            const size_t rowBytes = (static_cast<size_t>(w) * channels * k.depth + 7) / 8;
            for (int y = 0; y < h; ++y) png.rows.push_back(Ramp(rowBytes, 17 + y));
            if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
                // A full palette of 2^depth colours, so no index in the rows falls outside it. The
                // alpha list covers the first two entries; PNG takes the others as opaque.
                png.paletteRgb = Ramp(3 * (size_t{1} << k.depth), 29);
                png.paletteAlpha = {0, 128};
            }
            // The first row is Ramp with step 17, whose second byte is 17, so the picture really
            // has a pixel of the transparent grey.
            if (k.colourType == PNG_COLOR_TYPE_GRAY && k.depth == 8) png.transparentGrey = 17;
            WritePng(In("decode", "png-" + std::to_string(k.colourType) + "-" +
                                      std::to_string(k.depth) + (interlaced ? "-i" : "") + ".png"),
                     png);
        }
}

void JpegSeeds() {
    const int w = 17, h = 9;
    for (int components : {1, 3, 4})
        WriteJpeg(In("decode", "jpeg-" + std::to_string(components) + ".jpg"), w, h, components,
                  Ramp(static_cast<size_t>(w) * h * components, 7), 75);
}

void TiffSeeds() {
    const int w = 8, h = 5;
    for (int samples : {3, 4})
        for (int compression : {1, 5, 8, 32773})
            WriteTiff(In("decode", "tiff-" + std::to_string(samples) + "-" +
                                       std::to_string(compression) + ".tif"),
                      w, h, samples, Ramp(static_cast<size_t>(w) * h * samples, 11), compression);
    WriteTiff(In("decode", "tiff-3-16bit.tif"), w, h, 3, Ramp(static_cast<size_t>(w) * h * 6, 5), 1, 16);
}

void GifSeeds() {
    for (bool interlaced : {false, true}) {
        GifFixture gif;
        // The frame is smaller than the screen: it covers columns 2 to 10 of 0 to 11 and rows 1 to
        // 8 of 0 to 9, which leaves a border on all four sides.
        gif.screenWidth = 12;
        gif.screenHeight = 10;
        gif.left = 2;
        gif.top = 1;
        gif.width = 9;
        gif.height = 8;
        gif.interlaced = interlaced;
        gif.indices = Ramp(9 * 8, 3);
        // Ramp gives any byte, but the table has 16 colours, so the indices are cut to 0 to 15.
        // Index 3, transparent in the interlaced file, is among them.
        for (uint8_t& i : gif.indices) i &= 15;
        gif.colours = std::vector<uint32_t>(16);
        for (int i = 0; i < 16; ++i) gif.colours[i] = 0x102030u * i;
        gif.transparent = interlaced ? 3 : -1;
        WriteGif(In("decode", std::string("gif") + (interlaced ? "-i" : "") + ".gif"), gif);
    }
}

void WebpSeeds() {
    const int w = 10, h = 6;
    for (bool alpha : {false, true})
        WriteWebpLossless(In("decode", std::string("webp-lossless") + (alpha ? "-alpha" : "") + ".webp"),
                          w, h, Ramp(static_cast<size_t>(w) * h * 4, 13), alpha);
}

// An image of the library with patterned pixels and colour table.
DibImage* Patterned(int width, int height, int bitCount) {
    // The caller owns the image and must pass it to DIDestroy. The shape has to be set before the
    // pixel pointer is fetched, because a new image has yet to be given its size and depth.
    DibImage* image = DICreate();
    DISetContent(image, width, height, bitCount);
    auto* bits = static_cast<uint8_t*>(DIGetBits(image));
    for (int i = 0; i < DIGetDataSize(image); ++i) bits[i] = static_cast<uint8_t>(i * 37 + (i >> 4));
    if (bitCount <= 8) {
        RGBQUAD* table = DIGetBitmapInfo(image)->bmiColors;
        for (int i = 0; i < (1 << bitCount); ++i)
            table[i] = {static_cast<uint8_t>(i * 9), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(255 - i), 0};
    }
    return image;
}

// The library's own writers: BMP of every depth, and each encoder.
void SavedSeeds() {
    for (int bitCount : {1, 4, 8, 16, 24, 32}) {
        DibImage* image = Patterned(11, 6, bitCount);
        DISave(image, U16(In("decode", "saved-" + std::to_string(bitCount) + ".bmp")).c_str());
        if (bitCount == 32) {
            const char* kinds[][2] = {{"image/jpeg", "jpg"}, {"image/gif", "gif"}, {"image/tiff", "tif"},
                                      {"image/png", "png"},  {"image/webp", "webp"}};
            for (const auto& kind : kinds)
                DISaveEx(image, U16(In("decode", std::string("saved-32.") + kind[1])).c_str(),
                         U16(kind[0]).c_str());
        }
        DIDestroy(image);
    }
}

// Hand-made BMP files: the core header, run-length encodings, bit fields,
// a V5 header with alpha, and top-down rows.
void BmpSeeds() {
    struct Seed {
        const char* name;
        // The pixel bytes must include the padding of rows to 4 bytes: three 24-bit pixels take 9
        // bytes, padded to 12, so the three rows of topdown-24 need 36. A negative height means
        // that the top row comes first.
        BmpDescription bmp;
    };
    const std::vector<uint32_t> masks565{0xF800, 0x07E0, 0x001F};
    const std::vector<uint32_t> masksArgb{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // header size, width, height, bits, compression, colours used, masks,
    // colour table, pixels
    const Seed seeds[] = {
        {"core-8.bmp", {12, 4, 3, 8, 0, 0, {}, Ramp(3 * 256, 1), Ramp(4 * 3, 40)}},
        // RLE8: a run, an absolute stretch, a delta, end of line and of bitmap.
        {"rle8.bmp",
         {40, 6, 3, 8, 1, 4, {}, Ramp(16, 50),
          {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 1, 2, 2, 0, 0, 6, 3, 0, 1}}},
        {"rle4.bmp",
         {40, 6, 2, 4, 2, 16, {}, Ramp(64, 9), {6, 0x12, 0, 0, 0, 6, 0x34, 0x56, 0x78, 0, 0, 1}}},
        {"bitfields-565.bmp", {40, 4, 2, 16, 3, 0, masks565, {}, Ramp(16, 23)}},
        {"v5-alpha-topdown.bmp", {124, 3, -2, 32, 3, 0, masksArgb, {}, Ramp(24, 31)}},
        {"topdown-24.bmp", {40, 3, -3, 24, 0, 0, {}, {}, Ramp(36, 7)}},
    };
    for (const Seed& seed : seeds) WriteFileBytes(In("decode", seed.name), MakeBmp(seed.bmp));
}

// ------------------------------------------------------- packed bitmap seeds

std::vector<uint8_t> Packed(int width, int height, int bitCount) {
    DibImage* image = Patterned(width, height, bitCount);
    const auto* info = reinterpret_cast<const uint8_t*>(DIGetBitmapInfo(image));
    // Header and colour table first, the pixels straight after them. The bytes are copied because
    // the pointers into the image are gone once it is destroyed below.
    std::vector<uint8_t> packed(info, info + DIGetBitmapInfoSize(image));
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(image));
    packed.insert(packed.end(), bits, bits + DIGetDataSize(image));
    DIDestroy(image);
    return packed;
}

void PackedSeeds() {
    int n = 0;
    for (int bitCount : {1, 4, 8, 16, 24, 32}) {
        const std::vector<uint8_t> packed = Packed(7, 3, bitCount);
        const std::string name = "packed-" + std::to_string(bitCount);
        // The flags run through 0, 1, 2, 3, 0, 1 over the six depths, so each combination of the
        // two bits occurs. The second entry's number lies above 0xFFFF and so does not fit in two
        // of its four bytes.
        WriteFileBytes(In("resource", name),
                       EncodeResourceTable({{100 + n, packed}, {0x10000 + n, Packed(2, 2, 8)}},
                                           static_cast<uint8_t>(n % 4)));
        // The first byte is the target's flag for a separate pixel block; the bytes after it are
        // the same in both files, since the target splits them itself.
        for (uint8_t flag : {0, 1}) {
            std::vector<uint8_t> seed{flag};
            seed.insert(seed.end(), packed.begin(), packed.end());
            WriteFileBytes(In("indirect", name + "-" + std::to_string(flag)), seed);
        }
        ++n;
    }
}

// ---------------------------------------------------------------- api seeds

struct Calls {
    // Built up in the order in which FuzzInput reads it back. The bytes carry no marks between
    // calls, so a change to what Call reads for an operation needs the same change where that
    // operation is written here.
    std::vector<uint8_t> bytes;
    Calls& op(Op o) { return u8(o); }
    Calls& u8(unsigned v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // A value of FuzzInput::Value: kind 0 gives 0 .. 63, kind 5 a 16-bit one.
    Calls& small(unsigned v) { return u8(0).u8(v); }
    // Low byte first: -135 is 0xFF79 and is written as 5, 0x79, 0xFF.
    Calls& value16(int v) { return u8(5).u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // FuzzInput::Size with a small size; FuzzInput::BitCount for a depth.
    Calls& size(unsigned v) { return u8(0).u8(v); }
    Calls& depth(int bitCount) {
        // The position in FuzzInput's kDepths, whose first six entries are the depths in rising
        // order; a depth not listed here counts as 32.
        const int index = bitCount == 1 ? 0 : bitCount == 4 ? 1 : bitCount == 8 ? 2 : bitCount == 16 ? 3 : bitCount == 24 ? 4 : 5;
        return u8(static_cast<unsigned>(index));
    }
    Calls& shape(int slot, unsigned w, unsigned h, int bitCount) {
        return op(kSetContent).u8(slot).size(w).size(h).depth(bitCount);
    }
    Calls& pixels(int slot) { return op(kWritePixels).u8(slot).u8(7).u8(1).u8(3).u8(9); }
};

void ApiSeeds() {
    int n = 0;
    auto write = [&n](const Calls& c) {
        WriteFileBytes(In("api", "calls-" + std::to_string(n++)), c.bytes);
    };
    // Has to equal the length of kFilterIds in api_fuzzer.cpp; a larger f would wrap round to the
    // first ids, a smaller count would leave the last ones without a seed.
    const int filterCount = 29;
    for (int f = 0; f < filterCount; ++f)
        for (int bitCount : {24, 32}) {
            Calls c;
            c.shape(0, 20, 13, bitCount).pixels(0);
            // Destination slot 1, source slot 0, then 0 to take a listed id and f as its position.
            // The seven values that follow run 3, 8 and so on up to 33, below the 64 that small
            // allows, and the last 0 makes the target pass the request.
            c.op(kFilter).u8(1).u8(0).u8(0).u8(f);
            for (int v = 0; v < 7; ++v) c.small(static_cast<unsigned>(3 + v * 5));
            c.u8(0);
            write(c);
        }
    for (int bitCount : {1, 4, 8, 16, 24, 32}) {
        Calls c;
        c.shape(0, 13, 9, bitCount).pixels(0);
        // Saves slot 0 to the first path and loads that path into slot 1; the 1 after the slot is
        // the bit that asks for a path rather than null.
        c.op(kSaveEx).u8(0).u8(0).u8(bitCount % 6).op(kLoad).u8(1).u8(1).u8(0);
        c.op(kSave).u8(0).u8(1).op(kLoad32).u8(2).u8(1);
        c.op(kBltDraw).u8(0).small(1).small(2).value16(-1).value16(-1).small(0).small(0).u8(0);
        // The bitmap is made before the conversion, so it starts from the depth of this round
        // rather than from 32 bits.
        c.op(kCreateHBitmap).u8(0).op(kConvertFormat).u8(0).depth(32);
        c.op(kCopyImage).u8(3).u8(0).op(kCreateIndirect).u8(2).u8(0).op(kGetters).u8(2);
        write(c);
    }
    {
        Calls c;
        c.shape(0, 30, 20, 32).pixels(0).shape(1, 16, 16, 32).pixels(1).shape(2, 16, 16, 8).pixels(2);
        c.op(kAlphaBlend).u8(0).u8(1).small(3).small(4).value16(-1).value16(-1).small(0).small(0).small(50);
        c.op(kMergeImage).u8(0).u8(1).small(5).small(1).small(10).small(10).small(2).small(2).small(40).small(60);
        c.op(kBltImage).u8(1).u8(0).small(0).small(0).value16(-1).value16(-1).small(4).small(4);
        c.op(kBltMask).u8(0).u8(2).small(1).small(1).small(9).small(9).small(0).small(0);
        c.op(kFillPatchEx).u8(1).small(3).small(4).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).u8(8).small(1).small(2);
        c.op(kMaskImage).u8(0).u8(0).small(2).small(2).small(20).small(15).u8(9).u8(9).u8(9).u8(9);
        c.op(kResizeEx).u8(1).u8(0).small(1).small(1).small(14).small(12).small(0).small(0).small(30).small(20).small(3);
        c.op(kAlphaResize).u8(1).u8(0).small(0).small(0).small(16).small(16).small(2).small(2).small(20).small(10).small(0);
        c.op(kStretchMask).u8(0).u8(2).small(0).small(0).small(30).small(20).small(0).small(0).small(16).small(16);
        c.op(kRotateSmooth).u8(3).u8(0).small(30).op(kRotate).u8(0).u8(0).value16(-135);
        c.op(kTransform).u8(1).u8(0);
        for (int v : {2, 1, 14, 3, 13, 15, 0, 12}) c.small(static_cast<unsigned>(v));
        c.u8(0).small(0).small(0).small(30).small(20).small(1);
        c.op(kThumbnail).u8(3).u8(0).size(7).size(5);
        c.op(kEditHeader).u8(0).u8(0).u8(4).u8(1).op(kCopyImage).u8(1).u8(0).op(kFilterCatalogue).small(5).u8(0).u8(1).u8(10).u8(0);
        write(c);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUT\n");
        return 2;
    }
    out = argv[1];
    // mkdir makes one level, so the folder above OUT must exist. The folders come before the
    // writers, because In just joins names.
    mkdir(out.c_str(), 0755);
    for (const char* folder : {"decode", "resource", "indirect", "api"})
        mkdir((out + "/" + folder).c_str(), 0755);
    PngSeeds();
    JpegSeeds();
    TiffSeeds();
    GifSeeds();
    WebpSeeds();
    SavedSeeds();
    BmpSeeds();
    PackedSeeds();
    ApiSeeds();
    return 0;
}
