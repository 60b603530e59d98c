// The imaging platform over the GDI+ flat interface: a bitmap is a GpBitmap,
// read through locks in the requested format and released by GdipDisposeImage.
#include <windows.h>
// After <windows.h>, which the GDI+ headers build on.
#include <gdiplus.h>

#include <cstring>
#include <new>

#include "platform/FileName.h"
#include "platform/ImagingPlatform.h"
#include "platform/OutputFile.h"
#include "platform/windows/WidePath.h"

namespace gdi = Gdiplus::DllExports;

namespace kelto::platform {

struct Bitmap {
    Gdiplus::GpBitmap* handle = nullptr;
    // Set for the Argb32 bitmaps CloneToArgb32 makes, which may be locked for
    // writing.
    bool ownPixels = false;
    bool locked = false;
    Gdiplus::BitmapData lock{};
};

namespace {

INIT_ONCE imagingStart = INIT_ONCE_STATIC_INIT;
ULONG_PTR imagingToken = 0;

// GDI+ must not be started or stopped under the loader lock (its start-up may
// create a thread and wait on it), so it is started on first use, once for all
// threads, and never stopped: gdiplus.dll is pinned first, so a host that
// unloads this library while the platform runs leaves the platform's code and
// thread in place, and the process releases them when it ends. A library
// loaded again starts the platform once more; GDI+ counts its start-ups.
BOOL CALLBACK StartImagingOnce(PINIT_ONCE, PVOID, PVOID*) {
    HMODULE platform = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"gdiplus.dll", &platform);
    Gdiplus::GdiplusStartupInput input;  // version 1, no callback, 0, 0
    // A failed start-up is not reported: the platform calls then fail.
    Gdiplus::GdiplusStartup(&imagingToken, &input, nullptr);
    return TRUE;
}

Gdiplus::GpImage* AsImage(const Bitmap& bitmap) {
    return reinterpret_cast<Gdiplus::GpImage*>(bitmap.handle);
}

BitmapPtr Own(Gdiplus::GpBitmap* handle) {
    Bitmap* bitmap = new (std::nothrow) Bitmap;
    if (bitmap == nullptr) {
        gdi::GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(handle));
        return nullptr;
    }
    bitmap->handle = handle;
    return BitmapPtr(bitmap);
}

// A read lock of the whole bitmap, unlocked on every path.
class ReadLock {
public:
    ReadLock(const Bitmap& bitmap, PixelFormat format) : bitmap_(bitmap) {
        ok_ = gdi::GdipBitmapLockBits(bitmap.handle, nullptr, Gdiplus::ImageLockModeRead,
                                      static_cast<Gdiplus::PixelFormat>(format),
                                      &data_) == Gdiplus::Ok;
    }
    ~ReadLock() {
        if (ok_) gdi::GdipBitmapUnlockBits(bitmap_.handle, &data_);
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    bool Ok() const { return ok_; }
    const Gdiplus::BitmapData& Data() const { return data_; }

private:
    const Bitmap& bitmap_;
    Gdiplus::BitmapData data_{};
    bool ok_ = false;
};

}  // namespace

void StartImaging() { InitOnceExecuteOnce(&imagingStart, StartImagingOnce, nullptr, nullptr); }

void StopImaging() {}

void BitmapDisposer::operator()(Bitmap* bitmap) const noexcept {
    if (bitmap == nullptr) return;
    if (bitmap->locked) gdi::GdipBitmapUnlockBits(bitmap->handle, &bitmap->lock);
    gdi::GdipDisposeImage(AsImage(*bitmap));
    delete bitmap;
}

BitmapPtr DecodeFile(const FileName& path) {
    StartImaging();
    const std::wstring wide = WidePath(path.c_str());
    if (wide.empty()) return nullptr;
    Gdiplus::GpBitmap* handle = nullptr;
    const Gdiplus::GpStatus status = gdi::GdipCreateBitmapFromFile(wide.c_str(), &handle);
    if (handle == nullptr) return nullptr;
    BitmapPtr bitmap = Own(handle);
    if (status != Gdiplus::Ok || !bitmap) return nullptr;
    return bitmap;
}

BitmapPtr WrapImage(const DibImage& image) {
    if (!image.HasPixels() || image.Header()->biCompression != 0 || image.Width() == 0 ||
        image.Height() == 0)
        return nullptr;
    switch (image.BitCount()) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return nullptr;
    }
    StartImaging();
    Gdiplus::GpBitmap* handle = nullptr;
    const Gdiplus::GpStatus status = gdi::GdipCreateBitmapFromGdiDib(
        image.Info(), const_cast<uint8_t*>(image.Bits()), &handle);
    if (handle == nullptr) return nullptr;
    BitmapPtr bitmap = Own(handle);
    return status == Gdiplus::Ok ? std::move(bitmap) : nullptr;
}

BitmapPtr CloneToArgb32(const Bitmap& source) {
    Gdiplus::GpBitmap* handle = nullptr;
    const Gdiplus::GpStatus status =
        gdi::GdipCloneBitmapAreaI(0, 0, GetWidth(source), GetHeight(source),
                                  PixelFormat32bppARGB, source.handle, &handle);
    if (handle == nullptr) return nullptr;
    BitmapPtr clone = Own(handle);
    if (status != Gdiplus::Ok || !clone) return nullptr;
    clone->ownPixels = true;
    return clone;
}

PixelFormat GetPixelFormat(const Bitmap& bitmap) {
    Gdiplus::PixelFormat format = 0;
    if (gdi::GdipGetImagePixelFormat(AsImage(bitmap), &format) != Gdiplus::Ok)
        return PixelFormat::Unknown;
    return static_cast<PixelFormat>(format);
}

int GetWidth(const Bitmap& bitmap) {
    UINT width = 0;
    if (gdi::GdipGetImageWidth(AsImage(bitmap), &width) != Gdiplus::Ok || width > INT32_MAX)
        return 0;
    return static_cast<int>(width);
}

int GetHeight(const Bitmap& bitmap) {
    UINT height = 0;
    if (gdi::GdipGetImageHeight(AsImage(bitmap), &height) != Gdiplus::Ok || height > INT32_MAX)
        return 0;
    return static_cast<int>(height);
}

std::vector<uint32_t> GetPalette(const Bitmap& bitmap) {
    std::vector<uint32_t> colours;
    if (BitsPerPixel(GetPixelFormat(bitmap)) > 8) return colours;
    INT size = 0;
    if (gdi::GdipGetImagePaletteSize(AsImage(bitmap), &size) != Gdiplus::Ok ||
        size <= static_cast<INT>(2 * sizeof(UINT)) || size > 8 + 4 * 256)
        return colours;
    // UINT elements keep the record aligned: flags, count, then the colours.
    std::vector<UINT> record((static_cast<size_t>(size) + 3) / 4);
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(record.data());
    if (gdi::GdipGetImagePalette(AsImage(bitmap), palette, size) != Gdiplus::Ok) return colours;
    const UINT room = (static_cast<UINT>(size) - 8) / 4;
    const UINT count = palette->Count < room ? palette->Count : room;
    colours.assign(record.begin() + 2, record.begin() + 2 + count);
    return colours;
}

bool ReadPixels(const Bitmap& bitmap, PixelFormat format, uint8_t* top, ptrdiff_t stride) {
    if (top == nullptr) return false;
    const PixelFormat own = GetPixelFormat(bitmap);
    if (format != PixelFormat::Argb32 && (format != own || BitsPerPixel(format) > 32))
        return false;
    ReadLock lock(bitmap, format);
    if (!lock.Ok()) return false;
    const Gdiplus::BitmapData& data = lock.Data();
    if (static_cast<int64_t>(data.Width) != GetWidth(bitmap) ||
        static_cast<int64_t>(data.Height) != GetHeight(bitmap) || data.Scan0 == nullptr)
        return false;
    const size_t rowBits = size_t{data.Width} * BitsPerPixel(format);
    const size_t rowBytes = (rowBits + 7) / 8;
    if (static_cast<size_t>(data.Stride < 0 ? -data.Stride : data.Stride) < rowBytes) return false;
    // The locked rows of 1- and 4-bit pictures carry whatever the decoder left
    // in the bits after a row's last pixel; they are cleared, as every other
    // byte after the pixels is.
    const uint8_t lastByteMask = static_cast<uint8_t>(0xFF00u >> (rowBits % 8 ? rowBits % 8 : 8));
    const auto* rows = static_cast<const uint8_t*>(data.Scan0);
    for (UINT y = 0; y < data.Height; ++y) {
        uint8_t* row = top + static_cast<ptrdiff_t>(y) * stride;
        std::memcpy(row, rows + static_cast<ptrdiff_t>(y) * data.Stride, rowBytes);
        if (rowBytes > 0) row[rowBytes - 1] &= lastByteMask;
    }
    return true;
}

std::unique_ptr<PixelLock> LockArgb32(Bitmap& bitmap) {
    if (!bitmap.ownPixels || bitmap.locked) return nullptr;
    Gdiplus::BitmapData data{};
    if (gdi::GdipBitmapLockBits(bitmap.handle, nullptr,
                                Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                                PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return nullptr;
    bitmap.lock = data;
    bitmap.locked = true;
    std::unique_ptr<PixelLock> lock(new (std::nothrow) PixelLock(
        bitmap, static_cast<uint8_t*>(data.Scan0), static_cast<ptrdiff_t>(data.Stride)));
    if (!lock) {
        gdi::GdipBitmapUnlockBits(bitmap.handle, &bitmap.lock);
        bitmap.locked = false;
    }
    return lock;
}

PixelLock::~PixelLock() {
    if (bitmap_.locked) gdi::GdipBitmapUnlockBits(bitmap_.handle, &bitmap_.lock);
    bitmap_.locked = false;
}

bool EncoderId::operator==(const EncoderId& other) const {
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
}

std::vector<EncoderInfo> ListEncoders() {
    std::vector<EncoderInfo> list;
    StartImaging();
    UINT count = 0, bytes = 0;
    if (gdi::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0 ||
        bytes < count * sizeof(Gdiplus::ImageCodecInfo))
        return list;
    // Pointer-sized elements keep the records aligned; their texts follow them.
    std::unique_ptr<void*[]> buffer(new (std::nothrow) void*[(bytes + sizeof(void*) - 1) /
                                                             sizeof(void*)]);
    if (!buffer) return list;
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
    if (gdi::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return list;
    for (UINT i = 0; i < count; ++i) {
        EncoderInfo info{};
        static_assert(sizeof info.id.bytes == sizeof(CLSID), "an encoder is named by its CLSID");
        std::memcpy(info.id.bytes, &codecs[i].Clsid, sizeof(CLSID));
        if (codecs[i].MimeType != nullptr) info.mimeType = codecs[i].MimeType;
        list.push_back(std::move(info));
    }
    return list;
}

bool SaveBitmap(const Bitmap& bitmap, const EncoderId& encoder, OutputFile& out) {
    CLSID id;
    std::memcpy(&id, encoder.bytes, sizeof id);
    // GDI+ writes the file itself; the temporary file is closed for it and
    // moved over the target on commit.
    const std::wstring name = WidePath(out.CloseForNamedWrite().c_str());
    if (name.empty() || out.Failed()) return false;
    if (gdi::GdipSaveImageToFile(AsImage(bitmap), name.c_str(), &id, nullptr) != Gdiplus::Ok)
        return false;
    // An encoder may report success and write nothing; no picture is stored
    // in an empty file, so that is a failure and the target stays as it was.
    WIN32_FILE_ATTRIBUTE_DATA written{};
    return GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &written) &&
           (written.nFileSizeLow != 0 || written.nFileSizeHigh != 0);
}

}  // namespace kelto::platform
