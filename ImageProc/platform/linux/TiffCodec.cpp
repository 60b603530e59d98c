// TIFF through libtiff: the first directory as 24-bit RGB, or 32-bit ARGB when
// it has an alpha channel, turned upright by its orientation. Plain 8-bit RGB
// strips are read straight into the caller's rows; every other layout goes
// through libtiff's RGBA reader. A file whose strips or tiles libtiff reports
// as damaged is refused, even where libtiff would go on past them; warnings
// alone (a fax strip that ends early, say) keep the file.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <new>

#include "platform/linux/LinuxBitmap.h"
#include "platform/linux/MemoryInput.h"

namespace kelto::platform {
namespace {

int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Set when libtiff reports an error while a file is read.
struct ReadErrors {
    bool seen = false;
};
int NoteError(TIFF*, void* errors, const char*, const char*, va_list) {
    static_cast<ReadErrors*>(errors)->seen = true;
    return 1;
}

tmsize_t ReadFromMemory(thandle_t handle, void* out, tmsize_t n) {
    if (n <= 0) return 0;
    auto* in = static_cast<MemoryInput*>(handle);
    return static_cast<tmsize_t>(in->ReadSome(out, static_cast<uint64_t>(n)));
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
    // Errors are counted into errors when given, else dropped like warnings.
    explicit OptionsOwner(ReadErrors* errors = nullptr) {
        if (!options) return;
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPictureBytes));
        if (errors) TIFFOpenOptionsSetErrorHandlerExtR(options, NoteError, errors);
        else TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    }
    ~OptionsOwner() {
        if (options) TIFFOpenOptionsFree(options);
    }
};

TIFF* OpenForReading(MemoryInput* in, ReadErrors* errors) {
    OptionsOwner options(errors);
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

// One pixel of 8- or 16-bit RGB samples with alpha as libtiff packs raster
// pixels, in straight 8-bit levels. Premultiplied colours are divided by
// alpha at their own precision before they are cut to 8 bits, so colours
// under a small alpha survive.
template <typename Sample>
inline uint32_t StraightPixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool premultiplied) {
    constexpr uint32_t kMax = std::numeric_limits<Sample>::max();
    if (premultiplied && a != kMax) {
        if (a == 0) return 0;
        r = std::min(kMax, (r * kMax + a / 2) / a);
        g = std::min(kMax, (g * kMax + a / 2) / a);
        b = std::min(kMax, (b * kMax + a / 2) / a);
    }
    if (kMax != 255) {
        r = (r + 128) / 257;
        g = (g + 128) / 257;
        b = (b + 128) / 257;
        a = (a + 128) / 257;
    }
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Put routines in place of libtiff's for RGB with alpha: libtiff's own ones
// premultiply, or cut premultiplied 16-bit samples to 8 bits before they could
// be divided, and either loses colour where alpha is small.
template <typename Sample>
void PutStraightContig(TIFFRGBAImage* img, uint32_t* out, uint32_t, uint32_t, uint32_t w,
                       uint32_t h, int32_t fromskew, int32_t toskew, unsigned char* samples) {
    const bool premultiplied = img->alpha == EXTRASAMPLE_ASSOCALPHA;
    const int step = img->samplesperpixel;
    const Sample* p = reinterpret_cast<const Sample*>(samples);
    for (; h > 0; --h) {
        for (uint32_t x = 0; x < w; ++x, p += step)
            *out++ = StraightPixel<Sample>(p[0], p[1], p[2], p[3], premultiplied);
        out += toskew;
        p += static_cast<ptrdiff_t>(fromskew) * step;
    }
}

template <typename Sample>
void PutStraightSeparate(TIFFRGBAImage* img, uint32_t* out, uint32_t, uint32_t, uint32_t w,
                         uint32_t h, int32_t fromskew, int32_t toskew, unsigned char* red,
                         unsigned char* green, unsigned char* blue, unsigned char* alpha) {
    const bool premultiplied = img->alpha == EXTRASAMPLE_ASSOCALPHA;
    const Sample* r = reinterpret_cast<const Sample*>(red);
    const Sample* g = reinterpret_cast<const Sample*>(green);
    const Sample* b = reinterpret_cast<const Sample*>(blue);
    const Sample* a = reinterpret_cast<const Sample*>(alpha);
    const ptrdiff_t rowStep = static_cast<ptrdiff_t>(w) + fromskew;
    for (; h > 0; --h) {
        for (uint32_t x = 0; x < w; ++x)
            *out++ = StraightPixel<Sample>(r[x], g[x], b[x], a[x], premultiplied);
        out += toskew;
        r += rowStep;
        g += rowStep;
        b += rowStep;
        a += rowStep;
    }
}

// True when the raster will hold straight alpha from our put routines.
bool PutStraightAlpha(TIFFRGBAImage* img) {
    if (img->photometric != PHOTOMETRIC_RGB || img->alpha == 0) return false;
    const bool wide = img->bitspersample == 16;
    if (!wide && img->bitspersample != 8) return false;
    if (img->isContig) {
        if (img->samplesperpixel < 4) return false;
        img->put.contig = wide ? PutStraightContig<uint16_t> : PutStraightContig<uint8_t>;
    } else {
        img->put.separate = wide ? PutStraightSeparate<uint16_t> : PutStraightSeparate<uint8_t>;
    }
    return true;
}

// The walk over stored raster pixels that visits the upright picture row by
// row: pixel (x, y) shown upright is stored at start + x * stepX + y * stepY.
struct UprightWalk {
    ptrdiff_t start, stepX, stepY;
};

bool SwapsSides(uint16_t orientation) {
    return orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
}

// w and h are the stored width and height.
UprightWalk WalkFor(uint16_t orientation, ptrdiff_t w, ptrdiff_t h) {
    const ptrdiff_t last = (h - 1) * w;
    switch (orientation) {
        case ORIENTATION_TOPRIGHT: return {w - 1, -1, w};
        case ORIENTATION_BOTRIGHT: return {last + w - 1, -1, -w};
        case ORIENTATION_BOTLEFT: return {last, 1, -w};
        case ORIENTATION_LEFTTOP: return {0, w, 1};
        case ORIENTATION_RIGHTTOP: return {last, -w, 1};
        case ORIENTATION_RIGHTBOT: return {last + w - 1, -w, -1};
        case ORIENTATION_LEFTBOT: return {w - 1, w, -1};
        default: return {0, 1, w};
    }
}

// True when every strip or tile lies inside the file's size bytes: libtiff
// skips a tile beyond the end without a message.
bool AllPiecesInFile(TIFF* tif, uint64_t size) {
    const uint32_t pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (uint32_t i = 0; i < pieces; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, i), bytes = TIFFGetStrileByteCount(tif, i);
        if (bytes > size || offset > size - bytes) return false;
    }
    return true;
}

bool ReadThroughRgba(TIFF* tif, uint64_t size, const ReadErrors& errors, const PictureInfo& info,
                     PixelFormat format, uint8_t* top, ptrdiff_t stride) {
    RgbaImageOwner rgba;
    char message[1024];
    // libtiff goes on past a strip or tile that does not decode, which keeps
    // files it only warns about (a fax strip that ends early); the errors it
    // reports, and pieces it skips without one, refuse the file instead.
    if (!AllPiecesInFile(tif, size) || !TIFFRGBAImageOK(tif, message) ||
        !TIFFRGBAImageBegin(&rgba.image, tif, 0, message))
        return false;
    rgba.begun = true;
    TIFFRGBAImage& image = rgba.image;
    // The rows as stored: every orientation is turned upright below alike,
    // as libtiff flips rows and columns but never swaps them.
    image.req_orientation = image.orientation;
    const bool swapped = SwapsSides(image.orientation);
    const uint32_t width = image.width, height = image.height;
    if ((swapped ? height : width) != static_cast<uint32_t>(info.width) ||
        (swapped ? width : height) != static_cast<uint32_t>(info.height))
        return false;
    const bool straight = PutStraightAlpha(&image);
    std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[size_t{width} * height]);
    if (!raster || !TIFFRGBAImageGet(&image, raster.get(), width, height) || errors.seen)
        return false;
    // libtiff's own put routines hand out alpha premultiplied, whichever kind
    // the file stores.
    const bool alpha = image.alpha != 0;
    const UprightWalk walk = WalkFor(image.orientation, width, height);
    for (int y = 0; y < info.height; ++y) {
        const uint32_t* in = raster.get() + walk.start + y * walk.stepY;
        uint8_t* row = top + y * stride;
        for (int x = 0; x < info.width; ++x, in += walk.stepX) {
            const uint32_t p = *in;
            uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = TIFFGetA(p);
            if (alpha && !straight && a != 255) {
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
    TiffOwner owner{OpenForReading(&in, nullptr)};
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
    const bool swapped = SwapsSides(rgba.image.orientation);
    info->width = static_cast<int>(swapped ? height : width);
    info->height = static_cast<int>(swapped ? width : height);
    info->format = rgba.image.alpha != 0 ? PixelFormat::Argb32 : PixelFormat::Rgb24;
    return true;
}

bool Read(const uint8_t* data, size_t size, const PictureInfo& info, PixelFormat format,
          uint8_t* top, ptrdiff_t stride) {
    ReadErrors errors;
    MemoryInput in{data, size, 0};
    TiffOwner owner{OpenForReading(&in, &errors)};
    if (!owner.tif) return false;
    // Only errors met while pixels are decoded make a file damaged; the
    // directory was read whole, or the open would have failed.
    errors.seen = false;
    bool straightAlpha = false;
    if (IsPlainRgb(owner.tif, &straightAlpha) && straightAlpha == (info.format == PixelFormat::Argb32))
        return ReadPlainRgb(owner.tif, info, straightAlpha, format, top, stride) && !errors.seen;
    return ReadThroughRgba(owner.tif, size, errors, info, format, top, stride);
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
