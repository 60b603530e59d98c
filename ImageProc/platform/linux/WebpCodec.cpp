// WebP through libwebp: still pictures, decoded straight into the caller's
// rows; written losslessly, so a saved picture reads back exactly.
#include <webp/decode.h>
#include <webp/encode.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/linux/LinuxBitmap.h"

namespace kelto::platform {
namespace {

// Recognises, measures and decodes still WebP pictures through a table of three functions, and
// encodes rows of pixels losslessly. Reading goes from a signature check, to the header's size and
// alpha flag, to a decode that writes into memory the caller owns. Encoding copies the rows into a
// libwebp picture, whose compressed output reaches the file through a callback. Small owner
// structs release libwebp's memory on every return.
bool Matches(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

bool Probe(const uint8_t* data, size_t size, PictureInfo* info) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK || features.has_animation)
        return false;
    info->width = features.width;
    info->height = features.height;
    info->format = features.has_alpha ? PixelFormat::Argb32 : PixelFormat::Rgb24;
    return true;
}

// The config is declared before the flag because members initialise in order. External pixel
// memory is left alone by the release, so the caller's rows survive it.
struct DecoderConfigOwner {
    WebPDecoderConfig config;
    bool ok = WebPInitDecoderConfig(&config) != 0;
    ~DecoderConfigOwner() { WebPFreeDecBuffer(&config.output); }
};

bool Read(const uint8_t* data, size_t size, const PictureInfo& info, PixelFormat format,
          uint8_t* top, ptrdiff_t stride) {
    // libwebp holds the stride as an int, so a wider value would be cut by the later cast.
    if (stride > INT_MAX || stride < -INT_MAX) return false;
    DecoderConfigOwner owner;
    if (!owner.ok) return false;
    WebPDecBuffer& output = owner.config.output;
    const int bytesPerPixel = format == PixelFormat::Argb32 ? 4 : 3;
    output.colorspace = bytesPerPixel == 4 ? MODE_BGRA : MODE_BGR;
    output.is_external_memory = 1;
    output.width = info.width;
    output.height = info.height;
    output.u.RGBA.rgba = top;
    output.u.RGBA.stride = static_cast<int>(stride);
    // The last row needs no padding: 5 by 3 pixels at 3 bytes with stride 16 give 16 * 2 + 15 = 47
    // bytes. A negative stride counts by its magnitude.
    output.u.RGBA.size = static_cast<size_t>(std::llabs(stride)) * (info.height - 1) +
                         static_cast<size_t>(info.width) * bytesPerPixel;
    if (WebPDecode(data, size, &owner.config) != VP8_STATUS_OK) return false;
    // A lossless stream may carry alpha in its pixels (a palette's entries,
    // say) while its header says the picture has none; the header decides.
    if (bytesPerPixel == 4 && info.format != PixelFormat::Argb32)
        for (int y = 0; y < info.height; ++y) {
            uint8_t* row = top + y * stride;
            for (int x = 0; x < info.width; ++x) row[4 * x + 3] = 255;
        }
    return true;
}

// Returning 0 makes libwebp abandon the encode, so a failed write surfaces as a false result from
// EncodeWebp.
int WriteToFile(const uint8_t* data, size_t size, const WebPPicture* picture) {
    return static_cast<OutputFile*>(picture->custom_ptr)->Write(data, size) ? 1 : 0;
}

struct PictureOwner {
    WebPPicture picture;
    bool ok = WebPPictureInit(&picture) != 0;
    ~PictureOwner() { WebPPictureFree(&picture); }
};

}  // namespace

const Decoder kWebpDecoder = {Matches, Probe, Read};

bool EncodeWebp(ArgbRows& rows, OutputFile& out) {
    if (rows.Width() > WEBP_MAX_DIMENSION || rows.Height() > WEBP_MAX_DIMENSION) return false;
    WebPConfig config;
    PictureOwner owner;
    if (!owner.ok || !WebPConfigInit(&config)) return false;
    config.lossless = 1;
    // Without this, libwebp may change the colours hidden under fully transparent pixels.
    config.exact = 1;
    WebPPicture& picture = owner.picture;
    // Must be set before WebPPictureAlloc, which otherwise allocates YUV planes instead of the
    // argb array.
    picture.use_argb = 1;
    picture.width = rows.Width();
    picture.height = rows.Height();
    if (!WebPPictureAlloc(&picture)) return false;
    // Encoder pixels are 0xAARRGGBB values, which is how the rows read.
    const uint32_t opaque = rows.HasAlpha() ? 0u : 0xFF000000u;
    for (int y = 0; y < rows.Height(); ++y) {
        const uint8_t* row = rows.Row(y);
        // argb_stride counts pixels, not bytes.
        uint32_t* argb = picture.argb + static_cast<ptrdiff_t>(y) * picture.argb_stride;
        for (int x = 0; x < rows.Width(); ++x) {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            // Without alpha the top byte is forced on: 0x00123456 becomes 0xFF123456.
            argb[x] = v | opaque;
        }
    }
    picture.writer = WriteToFile;
    picture.custom_ptr = &out;
    return WebPEncode(&config, &picture) != 0;
}

}  // namespace kelto::platform
