/*
 * Writes and reads small PNG, JPEG, TIFF, WebP and GIF files by calling the codec libraries
 * directly. ReadEncoded picks a reader by the file's extension, and those readers return top-down
 * blue, green, red, alpha pixels, while ReadGif keeps palette indices and colours. A file that a
 * reader cannot open comes back as an empty picture. For TIFF, TiffLayout fills in the
 * description, the caller adds the pixels and WriteTiffFixture stores them; DirectoryFirst then
 * works on the bytes of a finished file, not on a description.
 */
#include "IoTestSupport.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <tuple>

void WritePng(const std::string& path, const PngFixture& f) {
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to the last setjmp, so this has to stand before the
    // calls that write.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png write");
    png_init_io(png, file);
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // An incomplete last entry is dropped: 7 bytes give two colours.
    for (size_t i = 0; i + 2 < f.paletteRgb.size(); i += 3)
        palette.push_back({f.paletteRgb[i], f.paletteRgb[i + 1], f.paletteRgb[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // The alpha list may be shorter than the palette; entries beyond its end are opaque.
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()),
                     nullptr);
    png_color_16 grey{};
    if (f.transparentGrey >= 0) {
        grey.gray = static_cast<png_uint_16>(f.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    std::vector<png_bytep> rows;
    // libpng keeps these pointers and reads the rows during png_write_png. It expects f.height of
    // them, each a full row in the stored layout, even for an interlaced picture, which it splits
    // into passes itself.
    for (const auto& r : f.rows) rows.push_back(const_cast<png_bytep>(r.data()));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

Decoded ReadPngBgra(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded d;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
    // The first call filled in the file's own format. Replacing it here makes the second call
    // convert, and it must happen before PNG_IMAGE_SIZE, which depends on it: 3 x 2 pixels take 24
    // bytes.
    image.format = PNG_FORMAT_BGRA;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    d.bgra.resize(PNG_IMAGE_SIZE(image));
    // A read that fails halfway returns an empty picture, not a partly filled one.
    if (!png_image_finish_read(&image, nullptr, d.bgra.data(), 0, nullptr)) d = Decoded();
    return d;
}

Decoded ReadJpegBgra(const std::string& path) {
    Decoded d;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return d;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header sets a default output format, so the choice comes after it and before
    // jpeg_start_decompress. This libjpeg-turbo format fills the alpha byte with 255.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    d.width = static_cast<int>(cinfo.output_width);
    d.height = static_cast<int>(cinfo.output_height);
    d.bgra.resize(static_cast<size_t>(d.width) * d.height * 4);
    // jpeg_read_scanlines advances output_scanline, which is both the loop counter and the index
    // of the row to fill.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &d.bgra[static_cast<size_t>(cinfo.output_scanline) * d.width * 4];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return d;
}

Decoded ReadTiffBgra(const std::string& path) {
    Decoded d;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return d;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    uint16_t samples = 0;
    // The defaulted call yields 1 when the file has no such tag.
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    d.width = static_cast<int>(w);
    d.height = static_cast<int>(h);
    // Reads the stored samples directly, so that straight alpha stays exact.
    std::vector<uint8_t> line(TIFFScanlineSize(tif));
    for (uint32_t y = 0; y < h; ++y) {
        TIFFReadScanline(tif, line.data(), y, 0);
        for (uint32_t x = 0; x < w; ++x) {
            // Indexing by x * samples needs 8-bit samples interleaved in one plane, at least three
            // to a pixel. The file has red first, so p[2] goes out as blue.
            const uint8_t* p = &line[x * samples];
            d.bgra.insert(d.bgra.end(), {p[2], p[1], p[0], samples == 4 ? p[3] : uint8_t(255)});
        }
    }
    TIFFClose(tif);
    return d;
}

Decoded ReadWebpBgra(const std::string& path) {
    Decoded d;
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    uint8_t* pixels = WebPDecodeBGRA(bytes.data(), bytes.size(), &d.width, &d.height);
    // The size fields may have been touched by the failed call, so a fresh picture is returned.
    if (!pixels) return Decoded();
    d.bgra.assign(pixels, pixels + static_cast<size_t>(d.width) * d.height * 4);
    // The buffer belongs to libwebp and is released with its own function once the pixels are
    // copied.
    WebPFree(pixels);
    return d;
}

GifPicture ReadGif(const std::string& path) {
    GifPicture out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return out;
    // DGifSlurp decodes the file into memory and puts interlaced rows back in top-down order, so
    // the indices can be copied as one block.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& frame = gif->SavedImages[0];
        out.width = frame.ImageDesc.Width;
        out.height = frame.ImageDesc.Height;
        out.indices.assign(frame.RasterBits, frame.RasterBits + out.width * out.height);
        // A frame's own colour map takes precedence over the screen's. With neither, the loop
        // below does not run and colours stays empty.
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        for (int i = 0; map && i < map->ColorCount; ++i)
            out.colours.push_back((uint32_t{map->Colors[i].Red} << 16) |
                                  (uint32_t{map->Colors[i].Green} << 8) | map->Colors[i].Blue);
        GraphicsControlBlock gcb{};
        // Without a graphics control block, transparent keeps its -1.
        if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) out.transparent = gcb.TransparentColor;
    }
    DGifCloseFile(gif, &error);
    return out;
}

void WriteJpeg(const std::string& path, int width, int height, int components,
               const std::vector<uint8_t>& samples, int quality) {
    FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    // jpeg_set_defaults derives the stored colour space from this one, so it has to be set first.
    // The quality follows the defaults, which would otherwise overwrite it.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes a non-const row but only reads it. With 5 pixels of 3 components, row 2
        // starts at sample 30.
        JSAMPROW row = const_cast<JSAMPROW>(&samples[static_cast<size_t>(cinfo.next_scanline) * width * components]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

void WriteTiff(const std::string& path, int width, int height, int samplesPerPixel,
               const std::vector<uint8_t>& samples, int compression, int bitsPerSample) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // Two rows a strip make a picture taller than that span several strips.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
    // Without this tag a reader could not tell what the fourth sample means; it marks alpha that
    // is not multiplied into the colours.
    if (samplesPerPixel == 4) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // Three pixels of four 16-bit samples take 24 bytes.
    const size_t rowBytes = static_cast<size_t>(width) * samplesPerPixel * bitsPerSample / 8;
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(tif, const_cast<uint8_t*>(&samples[y * rowBytes]), y, 0);
    TIFFClose(tif);
}

TiffFixture TiffLayout(int width, int height, int samples, int bitsPerSample, int compression,
                       int planar, int rowsPerStrip) {
    TiffFixture t;
    t.width = width;
    t.height = height;
    t.samples = samples;
    t.bitsPerSample = bitsPerSample;
    t.compression = compression;
    t.planar = planar;
    t.photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    t.rowsPerStrip = rowsPerStrip;
    return t;
}

void WriteTiffFixture(const std::string& path, const TiffFixture& f) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw std::runtime_error("tiff write");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, f.planar);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, f.orientation);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.photometric);
    // With this mode libtiff takes RGB samples and converts them to YCbCr itself. The tag belongs
    // to the JPEG codec, so the compression must already be set.
    if (f.photometric == PHOTOMETRIC_YCBCR && f.compression == COMPRESSION_JPEG)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    // Grey needs one sample and RGB three, so the second of two or the fourth of four is the extra
    // one.
    if (f.samples == 2 || f.samples == 4) {
        const uint16_t extra[] = {static_cast<uint16_t>(f.extraSample)};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const size_t sampleBytes = f.bitsPerSample / 8;
    // Below 8 bits a pixel has no whole number of bytes, so its size is 0 and rows are packed and
    // rounded up: 5 pixels of 4 bits take 3 bytes. That row size counts one sample a pixel.
    const size_t pixelBytes = f.bitsPerSample < 8 ? 0 : f.samples * sampleBytes;
    const size_t rowBytes = f.bitsPerSample < 8 ? (size_t(f.width) * f.bitsPerSample + 7) / 8
                                                : f.width * pixelBytes;
    // One plane of the whole picture for sample s (every sample when interleaved).
    auto plane = [&](int s) {
        if (f.planar == PLANARCONFIG_CONTIG) return f.pixels;
        std::vector<uint8_t> out;
        // Picks sample s out of each interleaved pixel. In 8-bit RGB, sample 1 of pixel 2 is byte
        // 2 * 3 + 1 = 7.
        for (size_t p = 0; p < size_t(f.width) * f.height; ++p)
            out.insert(out.end(), f.pixels.begin() + p * pixelBytes + s * sampleBytes,
                       f.pixels.begin() + p * pixelBytes + (s + 1) * sampleBytes);
        return out;
    };
    const int planes = f.planar == PLANARCONFIG_CONTIG ? 1 : f.samples;
    // With separate planes a row and a pixel shrink to a single sample's share: 4 pixels of 16
    // bits make a row of 8 bytes, whatever the number of samples.
    const size_t planeRow = f.planar == PLANARCONFIG_CONTIG ? rowBytes : f.width * sampleBytes;
    const size_t planePixel = f.planar == PLANARCONFIG_CONTIG ? pixelBytes : sampleBytes;
    if (f.tileSize > 0) {
        // TIFF wants tile sides in multiples of 16. The copy below moves whole pixels, so tiles
        // need samples of at least 8 bits.
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, f.tileSize);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, f.tileSize);
        for (int s = 0; s < planes; ++s) {
            const std::vector<uint8_t> whole = plane(s);
            for (int ty = 0; ty < f.height; ty += f.tileSize)
                for (int tx = 0; tx < f.width; tx += f.tileSize) {
                    // A tile is stored at full size even where it reaches past the picture, with
                    // zeros there. At 20 pixels wide and tiles of 16, the second tile has 4
                    // columns of picture and 12 of padding.
                    std::vector<uint8_t> tile(size_t(f.tileSize) * f.tileSize * planePixel, 0);
                    for (int y = ty; y < std::min(f.height, ty + f.tileSize); ++y)
                        for (int x = tx; x < std::min(f.width, tx + f.tileSize); ++x)
                            std::memcpy(&tile[((y - ty) * size_t(f.tileSize) + (x - tx)) * planePixel],
                                        &whole[y * planeRow + x * planePixel], planePixel);
                    // libtiff finds the tile from the pixel position; the last argument selects
                    // the plane.
                    TIFFWriteTile(tif, tile.data(), tx, ty, 0, static_cast<uint16_t>(s));
                }
        }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, f.rowsPerStrip);
        for (int s = 0; s < planes; ++s) {
            std::vector<uint8_t> whole = plane(s);
            // Rows go out in rising order, as compressed strips require, and start again from 0
            // for each plane.
            for (int y = 0; y < f.height; ++y)
                TIFFWriteScanline(tif, &whole[y * planeRow], y, static_cast<uint16_t>(s));
        }
    }
    TIFFClose(tif);
}

namespace {
// Reads a little-endian number, so the bytes 2A 00 give 42. at() throws if it runs past the end.
uint32_t Get(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return v;
}
// Overwrites bytes that already exist and does not grow the vector, so room must be made first.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

// Builds the new file front to back: header, directory, the values too long for their entries,
// then the pixel data. Sizes are known only as each part is appended, so every offset is taken
// from the current length of out.
std::vector<uint8_t> DirectoryFirst(const std::vector<uint8_t>& in) {
    // Bytes per value, indexed by an entry's type. Types from 14 up use index 0, whose size of 0
    // leaves the entry as copied.
    static const int kTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    if (in.size() < 8 || in[0] != 'I' || Get(in, 2, 2) != 42) throw std::runtime_error("tiff layout");
    const size_t dir = Get(in, 4, 4);
    const size_t count = Get(in, dir, 2);
    // The header takes 8 bytes, the entry count 2, each entry 12 and the link to a next directory
    // 4, so ten entries give 134. The link stays zero, which ends the chain after this directory.
    const size_t valuesAt = 8 + 2 + 12 * count + 4;
    std::vector<uint8_t> out(valuesAt, 0);
    out[0] = out[1] = 'I';
    Put(out, 2, 42, 2);
    Put(out, 4, 8, 4);
    Put(out, 8, static_cast<uint32_t>(count), 2);
    // Entries with their values beyond the entry moved behind the directory;
    // the offsets of strips or tiles are kept to be rewritten last.
    size_t offsetsEntry = 0, countsEntry = 0;
    for (size_t e = 0; e < count; ++e) {
        const size_t from = dir + 2 + 12 * e, to = 10 + 12 * e;
        std::copy(in.begin() + from, in.begin() + from + 12, out.begin() + to);
        const uint32_t tag = Get(in, from, 2), type = Get(in, from + 2, 2), n = Get(in, from + 4, 4);
        const size_t bytes = size_t(n) * kTypeBytes[type < 14 ? type : 0];
        // Tags 273 and 279 hold the offsets and byte counts of strips, 324 and 325 those of tiles.
        if (tag == 273 || tag == 324) offsetsEntry = to;
        if (tag == 279 || tag == 325) countsEntry = to;
        // Values of up to 4 bytes sit inside the entry and were copied with it.
        if (bytes <= 4) continue;
        const size_t at = Get(in, from + 8, 4);
        // TIFF values start at even offsets, so a length of 135 is padded to 136.
        if (out.size() % 2) out.push_back(0);
        Put(out, to + 8, static_cast<uint32_t>(out.size()), 4);
        out.insert(out.end(), in.begin() + at, in.begin() + at + bytes);
    }
    // The strips or tiles in their order, each at its new offset.
    auto values = [&](size_t entry) {
        // Type 3 is a 16-bit number; others are read as 32-bit. Two 16-bit values fill exactly 4
        // bytes and are found in the entry at +8, while two 32-bit ones are reached through the
        // offset stored there.
        const int width = Get(out, entry + 2, 2) == 3 ? 2 : 4;
        const size_t n = Get(out, entry + 4, 4);
        const size_t at = n * width <= 4 ? entry + 8 : Get(out, entry + 8, 4);
        return std::make_tuple(width, n, at);
    };
    const auto [offsetWidth, pieces, offsetsAt] = values(offsetsEntry);
    const auto [countWidth, counted, countsAt] = values(countsEntry);
    // New offsets are written over the old ones in place, so each needs its full 32 bits. Counts
    // are just read and may have either width.
    if (offsetWidth != 4 || counted != pieces) throw std::runtime_error("tiff layout");
    for (size_t i = 0; i < pieces; ++i) {
        // The old offset still points into the input and must be read before the next Put replaces
        // it. Positions in out are kept as indices, so they stay good when the vector grows.
        const size_t at = Get(out, offsetsAt + 4 * i, 4);
        const size_t bytes = Get(out, countsAt + countWidth * i, countWidth);
        Put(out, offsetsAt + 4 * i, static_cast<uint32_t>(out.size()), 4);
        out.insert(out.end(), in.begin() + at, in.begin() + at + bytes);
    }
    return out;
}

void WriteWebpLossless(const std::string& path, int width, int height,
                       const std::vector<uint8_t>& bgra, bool keepAlpha) {
    uint8_t* out = nullptr;
    // The copy lets the alpha bytes, every fourth from index 3, be overwritten while the caller's
    // pixels stay as they were.
    std::vector<uint8_t> pixels = bgra;
    if (!keepAlpha)
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    const size_t size = WebPEncodeLosslessBGRA(pixels.data(), width, height, width * 4, &out);
    WriteFileBytes(path, std::vector<uint8_t>(out, out + size));
    WebPFree(out);
}

void WriteGif(const std::string& path, const GifFixture& f) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    std::vector<GifColorType> colours;
    for (uint32_t c : f.colours)
        colours.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    // giflib makes a map only for a power of two of colours.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    // The version goes into the header written by EGifPutScreenDesc, so it is chosen before that
    // call; the transparency block belongs to the newer format.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, f.screenWidth, f.screenHeight, 8, f.background, map);
    if (f.transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = f.transparent;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        // A graphics control block applies to the image after it, so it precedes the image
        // descriptor.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    }
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr);
    std::vector<int> order;
    if (f.interlaced) {
        // giflib stores lines in the order they are given, so the four GIF passes are laid out
        // here. Seven rows go out as 0, 4, 2, 6, 1, 3, 5.
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < f.height; y += step[p]) order.push_back(y);
    } else {
        for (int y = 0; y < f.height; ++y) order.push_back(y);
    }
    for (int y : order)
        EGifPutLine(gif, const_cast<GifPixelType*>(&f.indices[static_cast<size_t>(y) * f.width]), f.width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
}

GifFixture FramedGif() {
    GifFixture gif;
    gif.screenWidth = 6;
    gif.screenHeight = 9;
    gif.left = gif.top = 1;
    gif.width = 4;
    gif.height = 7;
    gif.interlaced = true;
    gif.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    gif.transparent = 3;
    // The indices run from 0 to 2, so no pixel inside the frame has the transparent index. Row 1
    // is 1, 2, 0, 1. Seven rows are enough for each interlace pass to carry at least one.
    for (int y = 0; y < gif.height; ++y)
        for (int x = 0; x < gif.width; ++x) gif.indices.push_back(static_cast<uint8_t>((x + y) % 3));
    return gif;
}

std::vector<KeltoString> PlatformEncoders() {
    return {u"image/bmp"_k, u"image/jpeg"_k, u"image/gif"_k, u"image/tiff"_k, u"image/png"_k, u"image/webp"_k};
}

const std::vector<LosslessType>& LosslessTypes() {
    // The list is static because callers get a reference that must outlive the call.
    static const std::vector<LosslessType> types = {{u"image/tiff"_k, "w.tif"}, {u"image/webp"_k, "w.webp"}};
    return types;
}

Decoded ReadEncoded(const std::string& path) {
    // Without a dot, npos + 1 wraps to 0 and the whole path is compared. The match is exact, so
    // "tiff" or "jpeg" ends in the exception.
    const std::string extension = path.substr(path.find_last_of('.') + 1);
    if (extension == "png") return ReadPngBgra(path);
    if (extension == "jpg") return ReadJpegBgra(path);
    if (extension == "tif") return ReadTiffBgra(path);
    if (extension == "webp") return ReadWebpBgra(path);
    throw std::runtime_error("no reader for " + path);
}
