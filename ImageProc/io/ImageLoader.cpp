#include "io/ImageLoader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/CheckedSize.h"
#include "image/PackedDescription.h"
#include "platform/FileName.h"
#include "platform/ModuleResources.h"

namespace kelto {
namespace {

using platform::PixelFormat;

struct Picture {
    platform::BitmapPtr bitmap;
    int width = 0;
    int height = 0;
    int bitCount = 0;
    PixelFormat readFormat = PixelFormat::Unknown;
    std::vector<uint32_t> palette;
};

// True when the image's blocks hold the shape exactly as SetContent makes it:
// a header that a host edited may claim another layout than the buffer has.
bool HoldsShape(const DibImage& image, int width, int height, int bitCount) {
    int32_t pitch = 0;
    int64_t bytes = 0;
    return image.HasPixels() && image.Width() == width && image.Height() == height &&
           image.BitCount() == bitCount && ComputePitch(width, bitCount, &pitch) &&
           image.Pitch() == pitch && ComputeImageBytes(pitch, height, &bytes) &&
           static_cast<int64_t>(image.BitsCapacity()) >= bytes;
}

// Colour entries as blue, green, red and the entry's alpha in the reserved
// byte; entries beyond the palette stay as they were.
void CopyPalette(DibImage& image, const std::vector<uint32_t>& palette) {
    const size_t n = std::min(palette.size(), static_cast<size_t>(image.ColourTableCapacity()));
    RGBQUAD* table = image.ColourTable();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = palette[i];
        table[i] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                    static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 24)};
    }
}

bool ReadInto(DibImage& target, const Picture& picture) {
    return platform::ReadPixels(*picture.bitmap, picture.readFormat, target.Row(0),
                                target.RowStep());
}

// Puts the picture into the image. An empty image is decoded into directly
// and emptied again when the data turn out corrupt; an image that holds a
// picture keeps it until the new one has been decoded whole.
int Deliver(DibImage& image, const Picture& picture) {
    const int w = picture.width, h = picture.height, bits = picture.bitCount;
    if (image.IsEmpty()) {
        if (!image.SetContent(w, h, bits)) return 0;
        if (!HoldsShape(image, w, h, bits) || !ReadInto(image, picture)) {
            image.Release();
            return 0;
        }
        CopyPalette(image, picture.palette);
        return 1;
    }
    DibImage staging;
    if (!staging.SetContent(w, h, bits) || !ReadInto(staging, picture)) return 0;
    if (image.Width() != w || image.Height() != h || image.BitCount() != bits) {
        // Re-shaping keeps nothing of the image's blocks, so the decoded
        // picture takes their place instead of being copied: a picture near
        // the size limit is held once, not twice.
        CopyPalette(staging, picture.palette);
        image.Swap(staging);
        return 1;
    }
    if (!image.SetContent(w, h, bits) || !HoldsShape(image, w, h, bits)) return 0;
    std::memcpy(image.Bits(), staging.Bits(), staging.DataSize());
    CopyPalette(image, picture.palette);
    return 1;
}

bool Decode(const KeltoChar* path, Picture* picture) {
    FileName name;
    if (!ToFileName(path, &name)) return false;
    picture->bitmap = platform::DecodeFile(name);
    if (!picture->bitmap) return false;
    picture->width = platform::GetWidth(*picture->bitmap);
    picture->height = platform::GetHeight(*picture->bitmap);
    // Pixels are only ever read in their own format up to 32 bits or as
    // Argb32, so the 32-bit buffer is the largest one a picture can need.
    return IsAcceptedPictureSize(picture->width, picture->height);
}

}  // namespace

int BitCountOfFormat(PixelFormat format) {
    switch (format) {
        case PixelFormat::Indexed1: return 1;
        case PixelFormat::Indexed4: return 4;
        case PixelFormat::Indexed8: return 8;
        case PixelFormat::Rgb555:
        case PixelFormat::Rgb565:
        case PixelFormat::Gray16: return 16;
        case PixelFormat::Rgb24: return 24;
        default: return 32;
    }
}

int LoadImageFile(DibImage& image, const KeltoChar* path) {
    Picture picture;
    if (!Decode(path, &picture)) return 0;
    const PixelFormat format = platform::GetPixelFormat(*picture.bitmap);
    picture.bitCount = BitCountOfFormat(format);
    // Formats shown at 32 bits are read as straight ARGB, whatever their own
    // layout (premultiplied, 16 bits a sample, or no alpha at all).
    picture.readFormat = picture.bitCount == 32 ? PixelFormat::Argb32 : format;
    if (picture.bitCount < 16) picture.palette = platform::GetPalette(*picture.bitmap);
    return Deliver(image, picture);
}

int LoadImageFile32(DibImage& image, const KeltoChar* path) {
    Picture picture;
    if (!Decode(path, &picture)) return 0;
    picture.bitCount = 32;
    picture.readFormat = PixelFormat::Argb32;
    return Deliver(image, picture);
}

int LoadPackedBitmap(DibImage& image, const uint8_t* data, size_t size) {
    if (data == nullptr || size < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    // A size in the header that disagrees with the rows is a damaged bitmap.
    PackedLayout layout;
    if (!CheckPackedDescription(h, StatedPixelBytes::ZeroOrRows, &layout)) return 0;
    const int64_t tableBytes = layout.infoBytes - 40, pixelBytes = layout.pixelBytes;
    const int64_t rowsAt = layout.infoBytes;
    if (static_cast<uint64_t>(rowsAt + pixelBytes) > size) return 0;

    if (!image.SetContent(h.biWidth, h.biHeight, h.biBitCount)) return 0;
    if (!HoldsShape(image, h.biWidth, h.biHeight, h.biBitCount) ||
        int64_t{image.ColourTableCapacity()} * 4 < tableBytes)
        return 0;
    std::memcpy(image.Bits(), data + rowsAt, static_cast<size_t>(pixelBytes));
    std::memcpy(image.ColourTable(), data + 40, static_cast<size_t>(tableBytes));
    if (image.Header()->biSizeImage == 0)
        image.Header()->biSizeImage = static_cast<uint32_t>(pixelBytes);
    return 1;
}

int LoadImageFromResource(DibImage& image, int resourceId, HMODULE module) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!platform::FindBitmapResource(module, resourceId, &data, &size)) return 0;
    return LoadPackedBitmap(image, data, size);
}

}  // namespace kelto
