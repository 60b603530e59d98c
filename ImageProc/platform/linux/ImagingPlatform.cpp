// The imaging platform on Linux: bitmaps are decoded files, borrowed images or
// Argb32 pixels in memory; decoding and encoding go to the codec files beside.
#include "platform/ImagingPlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "image/Limits.h"
#include "platform/FileName.h"
#include "platform/linux/LinuxBitmap.h"

namespace kelto::platform {
namespace {

// In the order signatures are tried; each checks its own magic bytes.
const Decoder* const kDecoders[] = {&kPngDecoder,  &kJpegDecoder, &kGifDecoder,
                                    &kBmpDecoder,  &kTiffDecoder, &kWebpDecoder};

// Closes the descriptor on every return path; a negative one means that open failed.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) close(fd);
    }
};

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
    FdCloser file{open(path, O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return false;
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read.
    // Directories, pipes and devices are refused.
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Bounding the size first keeps the cast and the allocation below within kMaxFileBytes.
    if (st.st_size <= 0 || st.st_size > kMaxFileBytes) return false;
    const size_t size = static_cast<size_t>(st.st_size);
    try {
        bytes->resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(file.fd, bytes->data() + done, size - done);
        // A read interrupted by a signal is repeated; a result of zero means the file ended early.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // A file that shrank while it was read is what remains of it.
    bytes->resize(done);
    return done > 0;
}

struct EncoderEntry {
    const char16_t* mimeType;
    bool (*encode)(ArgbRows&, OutputFile&);
};

// The position in this table determines an encoder's id, so inserting or reordering entries
// changes the ids of others.
const EncoderEntry kEncoders[] = {
    {u"image/bmp", EncodeBmp},   {u"image/jpeg", EncodeJpeg}, {u"image/gif", EncodeGif},
    {u"image/tiff", EncodeTiff}, {u"image/png", EncodePng},   {u"image/webp", EncodeWebp},
};
constexpr size_t kEncoderCount = sizeof kEncoders / sizeof kEncoders[0];

// "Kelto encoder" followed by the encoder's place in the list.
EncoderId IdOfEncoder(size_t index) {
    // The text takes 13 of the 16 bytes and the last byte holds index + 1, so image/png at index 4
    // ends in 5.
    EncoderId id{{'K', 'e', 'l', 't', 'o', ' ', 'e', 'n', 'c', 'o', 'd', 'e', 'r', 0, 0, 0}};
    id.bytes[15] = static_cast<uint8_t>(index + 1);
    return id;
}

}  // namespace

void StartImaging() { SilenceCodecMessages(); }
void StopImaging() { RestoreCodecMessages(); }

void BitmapDisposer::operator()(Bitmap* bitmap) const noexcept { delete bitmap; }

PixelFormat FormatOfImageDepth(int bitCount) {
    switch (bitCount) {
        case 1: return PixelFormat::Indexed1;
        case 4: return PixelFormat::Indexed4;
        case 8: return PixelFormat::Indexed8;
        case 16: return PixelFormat::Rgb555;
        case 24: return PixelFormat::Rgb24;
        case 32: return PixelFormat::Rgb32;
        default: return PixelFormat::Unknown;
    }
}

// Keeps the file's bytes in the bitmap and only probes them here; pixels are decoded by each
// ReadPixels call.
BitmapPtr DecodeFile(const FileName& path) {
    BitmapPtr bitmap(new (std::nothrow) Bitmap);
    if (!bitmap || path.length == 0 || !ReadWholeFile(path.c_str(), &bitmap->file)) return nullptr;
    const uint8_t* data = bitmap->file.data();
    const size_t size = bitmap->file.size();
    for (const Decoder* decoder : kDecoders) {
        // The first decoder that recognises the signature decides: if its probe fails, no other
        // one is tried.
        if (!decoder->matches(data, size)) continue;
        PictureInfo info;
        if (!decoder->probe(data, size, &info)) return nullptr;
        bitmap->kind = Bitmap::Kind::File;
        bitmap->info = std::move(info);
        bitmap->decoder = decoder;
        return bitmap;
    }
    return nullptr;
}

// The bitmap stores only the image's address, so the image must outlive it. Compressed images,
// unknown depths and empty sizes are refused.
BitmapPtr WrapImage(const DibImage& image) {
    if (!image.HasPixels() || image.Header()->biCompression != 0) return nullptr;
    const PixelFormat format = FormatOfImageDepth(image.BitCount());
    if (format == PixelFormat::Unknown || image.Width() == 0 || image.Height() == 0)
        return nullptr;
    BitmapPtr bitmap(new (std::nothrow) Bitmap);
    if (!bitmap) return nullptr;
    bitmap->kind = Bitmap::Kind::Image;
    bitmap->image = &image;
    bitmap->info.format = format;
    bitmap->info.width = image.Width();
    bitmap->info.height = image.Height();
    if (image.BitCount() <= 8) {
        // The smallest of three limits is used, so the loop stays inside the table: for a 4-bit
        // image with an InfoSize of 1064, (1064 - 40) / 4 declares 256 entries, but the depth
        // allows only 16.
        const int64_t declared = image.InfoSize() > 40 ? (image.InfoSize() - 40) / 4 : 0;
        const int64_t entries =
            std::min<int64_t>({declared, int64_t{1} << image.BitCount(),
                               int64_t{image.ColourTableCapacity()}});
        // Every entry is made opaque; the table's reserved byte is not used as alpha.
        const RGBQUAD* table = image.ColourTable();
        for (int64_t i = 0; i < entries; ++i)
            bitmap->info.palette.push_back(0xFF000000u | (uint32_t{table[i].rgbRed} << 16) |
                                           (uint32_t{table[i].rgbGreen} << 8) |
                                           table[i].rgbBlue);
    }
    return bitmap;
}

BitmapPtr CloneToArgb32(const Bitmap& source) {
    const int width = source.info.width;
    const int height = source.info.height;
    BitmapPtr clone(new (std::nothrow) Bitmap);
    if (!clone) return nullptr;
    const ptrdiff_t stride = static_cast<ptrdiff_t>(width) * 4;
    // Multiplied as size_t because the byte count can exceed an int: 40000 by 30000 pixels need
    // 4.8 billion bytes.
    clone->pixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(stride) * height]);
    if (!clone->pixels) return nullptr;
    // The clone is described as a Memory bitmap only after its pixels are filled; on failure
    // BitmapPtr frees it.
    if (!ReadPixels(source, PixelFormat::Argb32, clone->pixels.get(), stride)) return nullptr;
    clone->kind = Bitmap::Kind::Memory;
    clone->stride = stride;
    clone->info.format = PixelFormat::Argb32;
    clone->info.width = width;
    clone->info.height = height;
    return clone;
}

PixelFormat GetPixelFormat(const Bitmap& bitmap) { return bitmap.info.format; }
int GetWidth(const Bitmap& bitmap) { return bitmap.info.width; }
int GetHeight(const Bitmap& bitmap) { return bitmap.info.height; }

std::vector<uint32_t> GetPalette(const Bitmap& bitmap) {
    return BitsPerPixel(bitmap.info.format) <= 8 ? bitmap.info.palette : std::vector<uint32_t>();
}

// Writes the picture to top, one row every stride bytes. Argb32 can be asked of any bitmap;
// otherwise only the bitmap's own format is accepted, and only up to 32 bits per pixel.
bool ReadPixels(const Bitmap& bitmap, PixelFormat format, uint8_t* top, ptrdiff_t stride) {
    if (top == nullptr) return false;
    if (format != PixelFormat::Argb32 &&
        (format != bitmap.info.format || BitsPerPixel(format) > 32))
        return false;
    switch (bitmap.kind) {
        case Bitmap::Kind::File:
            return bitmap.decoder->read(bitmap.file.data(), bitmap.file.size(), bitmap.info,
                                        format, top, stride);
        case Bitmap::Kind::Image:
            return ReadImagePixels(*bitmap.image, format, top, stride);
        case Bitmap::Kind::Memory: {
            // CloneToArgb32 gives Memory bitmaps the format Argb32, so the check above leaves only
            // 4-byte pixels. Rows are copied singly because the two strides may differ.
            const size_t rowBytes = static_cast<size_t>(bitmap.info.width) * 4;
            for (int y = 0; y < bitmap.info.height; ++y)
                std::memcpy(top + y * stride, bitmap.pixels.get() + y * bitmap.stride, rowBytes);
            return true;
        }
    }
    return false;
}

// Only Memory bitmaps can be locked, and by one lock at a time. The lock's destructor clears the
// flag in the bitmap, so the bitmap must outlive the lock.
std::unique_ptr<PixelLock> LockArgb32(Bitmap& bitmap) {
    if (bitmap.kind != Bitmap::Kind::Memory || bitmap.locked) return nullptr;
    std::unique_ptr<PixelLock> lock(
        new (std::nothrow) PixelLock(bitmap, bitmap.pixels.get(), bitmap.stride));
    // Set only once the lock exists; after a failed allocation nothing would clear the flag.
    if (lock) bitmap.locked = true;
    return lock;
}

PixelLock::~PixelLock() { bitmap_.locked = false; }

bool EncoderId::operator==(const EncoderId& other) const {
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
}

std::vector<EncoderInfo> ListEncoders() {
    std::vector<EncoderInfo> list;
    for (size_t i = 0; i < kEncoderCount; ++i)
        list.push_back({IdOfEncoder(i), MimeType(kEncoders[i].mimeType)});
    return list;
}

// Finds the encoder by rebuilding the ids that ListEncoders hands out; an unknown id returns false
// before out is touched.
bool SaveBitmap(const Bitmap& bitmap, const EncoderId& encoder, OutputFile& out) {
    for (size_t i = 0; i < kEncoderCount; ++i) {
        if (!(IdOfEncoder(i) == encoder)) continue;
        ArgbRows rows(bitmap);
        // Failed() is asked last, so a write error counts even when the encoder returned true.
        return rows.Ok() && kEncoders[i].encode(rows, out) && !out.Failed();
    }
    return false;
}

}  // namespace kelto::platform
