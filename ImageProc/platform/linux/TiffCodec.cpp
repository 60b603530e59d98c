// TIFF through libtiff: the first directory as 24-bit RGB, or 32-bit ARGB when
// it has an alpha channel. Plain 8-bit RGB strips are read straight into the
// caller's rows; every other layout goes through libtiff's RGBA reader.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>

#include "platform/linux/LinuxBitmap.h"

namespace kelto::platform {
namespace {

int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    uint64_t at;
};

tmsize_t ReadFromMemory(thandle_t handle, void* out, tmsize_t n) {
    auto* in = static_cast<MemoryInput*>(handle);
    if (n <= 0 || in->at >= in->size) return 0;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(n), in->size - in->at));
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
    return static_cast<tmsize_t>(count);
}
tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t SeekInMemory(thandle_t handle, toff_t offset, int whence) {
    auto* in = static_cast<MemoryInput*>(handle);
    uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? in->at : in->size;
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    in->at = base + offset;
    return in->at;
}
int CloseNothing(thandle_t) { return 0; }
toff_t MemorySize(thandle_t handle) { return static_cast<MemoryInput*>(handle)->size; }
int MapMemory(thandle_t handle, void** base, toff_t* size) {
    auto* in = static_cast<MemoryInput*>(handle);
    *base = const_cast<uint8_t*>(in->data);
    *size = in->size;
    return 1;
}
void UnmapNothing(thandle_t, void*, toff_t) {}

struct TiffOwner {
    TIFF* tif = nullptr;
    ~TiffOwner() {
        if (tif) TIFFClose(tif);
    }
};

struct OptionsOwner {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    OptionsOwner() {
        if (!options) return;
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPictureBytes));
        TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    }
    ~OptionsOwner() {
        if (options) TIFFOpenOptionsFree(options);
    }
};

TIFF* OpenForReading(MemoryInput* in) {
    OptionsOwner options;
    if (!options.options) return nullptr;
    return TIFFClientOpenExt("", "r", in, ReadFromMemory, RefuseWrite, SeekInMemory,
                             CloseNothing, MemorySize, MapMemory, UnmapNothing, options.options);
}

struct RgbaImageOwner {
    TIFFRGBAImage image{};
    bool begun = false;
    ~RgbaImageOwner() {
        if (begun) TIFFRGBAImageEnd(&image);
    }
};

// 8-bit RGB, one plane, strips, top-left rows, no alpha or straight alpha: the
// rows as stored are the rows wanted, up to the order of red and blue.
bool IsPlainRgb(TIFF* tif, bool* straightAlpha) {
    uint16_t photometric = 0, bits = 0, samples = 0, planar = 0, orientation = 0;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_RGB)
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    if (bits != 8 || planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT ||
        TIFFIsTiled(tif))
        return false;
    *straightAlpha = samples == 4;
    if (samples == 3) return extraCount == 0;
    return samples == 4 && extraCount == 1 && extraTypes[0] == EXTRASAMPLE_UNASSALPHA;
}

bool ReadPlainRgb(TIFF* tif, const PictureInfo& info, bool alpha, PixelFormat format,
                  uint8_t* top, ptrdiff_t stride) {
    const int width = info.width;
    const int samples = alpha ? 4 : 3;
    if (TIFFScanlineSize64(tif) != static_cast<uint64_t>(width) * samples) return false;
    for (int y = 0; y < info.height; ++y) {
        uint8_t* row = top + y * stride;
        if (TIFFReadScanline(tif, row, static_cast<uint32_t>(y), 0) < 0) return false;
        if (samples == 4 || format == PixelFormat::Rgb24) {
            for (int x = 0; x < width; ++x) std::swap(row[samples * x], row[samples * x + 2]);
        } else {
            // RGB to blue, green, red, 255 from the end, so the row widens in place.
            for (int x = width - 1; x >= 0; --x) {
                const uint8_t r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
                row[4 * x] = b;
                row[4 * x + 1] = g;
                row[4 * x + 2] = r;
                row[4 * x + 3] = 255;
            }
        }
    }
    return true;
}

inline uint8_t Unpremultiply(uint32_t c, uint32_t a) {
    return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
}

bool ReadThroughRgba(TIFF* tif, const PictureInfo& info, PixelFormat format, uint8_t* top,
                     ptrdiff_t stride) {
    RgbaImageOwner rgba;
    char message[1024];
    if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&rgba.image, tif, 0, message))
        return false;
    rgba.begun = true;
    rgba.image.req_orientation = ORIENTATION_TOPLEFT;
    const size_t width = static_cast<size_t>(info.width);
    std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[width * info.height]);
    if (!raster || !TIFFRGBAImageGet(&rgba.image, raster.get(), static_cast<uint32_t>(info.width),
                                     static_cast<uint32_t>(info.height)))
        return false;
    // libtiff hands out alpha premultiplied, whichever kind the file stores.
    const bool alpha = rgba.image.alpha != 0;
    for (int y = 0; y < info.height; ++y) {
        const uint32_t* in = raster.get() + y * width;
        uint8_t* row = top + y * stride;
        for (size_t x = 0; x < width; ++x) {
            const uint32_t p = in[x];
            uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = TIFFGetA(p);
            if (alpha && a != 255) {
                r = a ? Unpremultiply(r, a) : 0;
                g = a ? Unpremultiply(g, a) : 0;
                b = a ? Unpremultiply(b, a) : 0;
            }
            if (format == PixelFormat::Rgb24) {
                row[3 * x] = static_cast<uint8_t>(b);
                row[3 * x + 1] = static_cast<uint8_t>(g);
                row[3 * x + 2] = static_cast<uint8_t>(r);
            } else {
                row[4 * x] = static_cast<uint8_t>(b);
                row[4 * x + 1] = static_cast<uint8_t>(g);
                row[4 * x + 2] = static_cast<uint8_t>(r);
                row[4 * x + 3] = static_cast<uint8_t>(alpha ? a : 255);
            }
        }
    }
    return true;
}

bool Matches(const uint8_t* data, size_t size) {
    if (size < 4) return false;
    const bool little = data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) &&
                        data[3] == 0;
    const bool big = data[0] == 'M' && data[1] == 'M' && data[2] == 0 &&
                     (data[3] == 42 || data[3] == 43);
    return little || big;
}

bool Probe(const uint8_t* data, size_t size, PictureInfo* info) {
    MemoryInput in{data, size, 0};
    TiffOwner owner{OpenForReading(&in)};
    if (!owner.tif) return false;
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(owner.tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(owner.tif, TIFFTAG_IMAGELENGTH, &height) || width > 0x7FFFFFFF ||
        height > 0x7FFFFFFF)
        return false;
    RgbaImageOwner rgba;
    char message[1024];
    if (!TIFFRGBAImageOK(owner.tif, message) ||
        !TIFFRGBAImageBegin(&rgba.image, owner.tif, 0, message))
        return false;
    rgba.begun = true;
    info->width = static_cast<int>(width);
    info->height = static_cast<int>(height);
    info->format = rgba.image.alpha != 0 ? PixelFormat::Argb32 : PixelFormat::Rgb24;
    return true;
}

bool Read(const uint8_t* data, size_t size, const PictureInfo& info, PixelFormat format,
          uint8_t* top, ptrdiff_t stride) {
    MemoryInput in{data, size, 0};
    TiffOwner owner{OpenForReading(&in)};
    if (!owner.tif) return false;
    bool straightAlpha = false;
    if (IsPlainRgb(owner.tif, &straightAlpha) && straightAlpha == (info.format == PixelFormat::Argb32))
        return ReadPlainRgb(owner.tif, info, straightAlpha, format, top, stride);
    return ReadThroughRgba(owner.tif, info, format, top, stride);
}

// Encoding: 8-bit RGB, with straight alpha when the picture has one, LZW.

tmsize_t ReadFromFile(thandle_t handle, void* data, tmsize_t n) {
    if (n <= 0) return 0;
    return static_cast<tmsize_t>(static_cast<OutputFile*>(handle)->Read(data, static_cast<size_t>(n)));
}
tmsize_t WriteToFile(thandle_t handle, void* data, tmsize_t n) {
    if (n < 0) return -1;
    return static_cast<OutputFile*>(handle)->Write(data, static_cast<size_t>(n)) ? n : -1;
}
toff_t SeekInFile(thandle_t handle, toff_t offset, int whence) {
    auto* out = static_cast<OutputFile*>(handle);
    if (offset > static_cast<toff_t>(INT64_MAX) || !out->Seek(static_cast<int64_t>(offset), whence))
        return static_cast<toff_t>(-1);
    return static_cast<toff_t>(out->Tell());
}
toff_t FileSize(thandle_t handle) {
    const int64_t size = static_cast<OutputFile*>(handle)->Size();
    return size < 0 ? 0 : static_cast<toff_t>(size);
}
int MapNothing(thandle_t, void**, toff_t*) { return 0; }

TIFFErrorHandler gPreviousError = nullptr;
TIFFErrorHandler gPreviousWarning = nullptr;
bool gSilenced = false;

}  // namespace

const Decoder kTiffDecoder = {Matches, Probe, Read};

bool EncodeTiff(ArgbRows& rows, OutputFile& out) {
    OptionsOwner options;
    if (!options.options) return false;
    TiffOwner owner{TIFFClientOpenExt("", "w", &out, ReadFromFile, WriteToFile, SeekInFile,
                                      CloseNothing, FileSize, MapNothing, UnmapNothing,
                                      options.options)};
    TIFF* tif = owner.tif;
    if (!tif) return false;
    const bool alpha = rows.HasAlpha();
    const int samples = alpha ? 4 : 3;
    const uint32_t width = static_cast<uint32_t>(rows.Width());
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(rows.Height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (alpha) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<uint8_t> line(static_cast<size_t>(width) * samples);
    for (int y = 0; y < rows.Height(); ++y) {
        const uint8_t* p = rows.Row(y);
        uint8_t* q = line.data();
        for (uint32_t x = 0; x < width; ++x, p += 4, q += samples) {
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (alpha) q[3] = p[3];
        }
        if (TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0) return false;
    }
    return TIFFFlush(tif) == 1 && !out.Failed();
}

void SilenceCodecMessages() {
    if (gSilenced) return;
    gPreviousError = TIFFSetErrorHandler(nullptr);
    gPreviousWarning = TIFFSetWarningHandler(nullptr);
    gSilenced = true;
}

void RestoreCodecMessages() {
    if (!gSilenced) return;
    TIFFSetErrorHandler(gPreviousError);
    TIFFSetWarningHandler(gPreviousWarning);
    gSilenced = false;
}

}  // namespace kelto::platform
