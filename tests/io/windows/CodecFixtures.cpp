/*
 * Writes and reads pictures with GDI+ itself, so that tests can compare the library with the
 * platform's own codecs. Writing looks up an encoder by type, wraps the caller's rows in a bitmap
 * and saves it; reading decodes a file and copies it out as 32-bit pixels, top row first. Both
 * routes first start GDI+, which has to be running before any other call to it. Failures come back
 * as false, 0 or a Decoded that was not filled in.
 */
#include "IoTestSupport.h"

#include <windows.h>
// After <windows.h>, which the GDI+ headers build on.
#include <gdiplus.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace gdi = Gdiplus::DllExports;

namespace {

// The static's initialiser runs once, on the first call, so each entry point can call this freely.
void StartPlatform() {
    static const ULONG_PTR token = [] {
        ULONG_PTR started = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&started, &input, nullptr);
        return started;
    }();
    (void)token;
}

struct Disposer {
    void operator()(Gdiplus::GpBitmap* bitmap) const {
        gdi::GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(bitmap));
    }
};
using BitmapPtr = std::unique_ptr<Gdiplus::GpBitmap, Disposer>;

std::wstring Wide(const std::string& path) { return std::filesystem::u8path(path).wstring(); }

BitmapPtr Decode(const std::string& path) {
    StartPlatform();
    Gdiplus::GpBitmap* bitmap = nullptr;
    const Gdiplus::GpStatus status = gdi::GdipCreateBitmapFromFile(Wide(path).c_str(), &bitmap);
    // Ownership is taken before the status is checked, so a handle is released on either path. The
    // move below is needed because a unique_ptr named inside a conditional would otherwise be
    // copied.
    BitmapPtr owned(bitmap);
    return status == Gdiplus::Ok ? std::move(owned) : nullptr;
}

bool FindEncoder(const wchar_t* mimeType, CLSID* id) {
    UINT count = 0, bytes = 0;
    if (gdi::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0) return false;
    // The size covers the records and the strings they point to, so it exceeds count records.
    // Whole 64-bit words keep the pointers aligned; 521 bytes, for example, round up to 66 words.
    std::vector<uint64_t> buffer((bytes + 7) / 8);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (gdi::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i)
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, mimeType) == 0) {
            *id = codecs[i].Clsid;
            return true;
        }
    return false;
}

}  // namespace

std::string FixturePath(const std::string& name) {
    std::vector<wchar_t> program(MAX_PATH);
    // A result equal to the buffer size means the path was cut off, so the buffer doubles, from
    // 260 to 520 and on, until the path fits.
    while (GetModuleFileNameW(nullptr, program.data(), DWORD(program.size())) == program.size())
        program.resize(program.size() * 2);
    const std::filesystem::path folder = std::filesystem::path(program.data()).parent_path();
    return (folder / "fixtures" / std::filesystem::u8path(name)).u8string();
}

PlatformPicture Argb32Picture(int width, int height, const std::vector<uint8_t>& bgra) {
    return {width, height, PixelFormat32bppARGB, bgra, {}};
}

PlatformPicture Indexed8Picture(int width, int height, const std::vector<uint8_t>& rows,
                                std::vector<uint32_t> palette) {
    // Two given colours are followed by 254 opaque blacks, so every 8-bit index has an entry;
    // colours past 256 are dropped.
    palette.resize(256, 0xFF000000u);
    return {width, height, PixelFormat8bppIndexed, rows, palette};
}

bool WriteWithPlatform(const std::string& path, const wchar_t* mimeType, const PlatformPicture& p) {
    StartPlatform();
    CLSID encoder;
    if (!FindEncoder(mimeType, &encoder)) return false;
    // Rows are padded to 4 bytes: 5 pixels at 8 bits give (40 + 31) / 32 * 4 = 8. The caller's
    // rows must include that padding, or the picture is refused.
    const int stride = ((p.width * int(Gdiplus::GetPixelFormatSize(p.format)) + 31) / 32) * 4;
    if (p.rows.size() != size_t(stride) * p.height) return false;
    Gdiplus::GpBitmap* bitmap = nullptr;
    // GDI+ uses these rows in place without copying them, so p must outlive the bitmap.
    if (gdi::GdipCreateBitmapFromScan0(p.width, p.height, stride, p.format,
                                       const_cast<BYTE*>(p.rows.data()), &bitmap) != Gdiplus::Ok)
        return false;
    BitmapPtr owned(bitmap);
    auto* image = reinterpret_cast<Gdiplus::GpImage*>(bitmap);
    if (!p.palette.empty()) {
        // This mirrors ColorPalette in memory: flags, count, then the colours, each 32 bits wide.
        std::vector<UINT> record = {0, static_cast<UINT>(p.palette.size())};
        record.insert(record.end(), p.palette.begin(), p.palette.end());
        if (gdi::GdipSetImagePalette(image, reinterpret_cast<Gdiplus::ColorPalette*>(record.data())) !=
            Gdiplus::Ok)
            return false;
    }
    return gdi::GdipSaveImageToFile(image, Wide(path).c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

Decoded ReadWithPlatform(const std::string& path) {
    Decoded d;
    BitmapPtr bitmap = Decode(path);
    if (!bitmap) return d;
    Gdiplus::BitmapData data{};
    if (gdi::GdipBitmapLockBits(bitmap.get(), nullptr, Gdiplus::ImageLockModeRead,
                                PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return d;
    d.width = static_cast<int>(data.Width);
    d.height = static_cast<int>(data.Height);
    for (UINT y = 0; y < data.Height; ++y) {
        // Stride can be negative, so y is made signed before multiplying. Only Width * 4 bytes are
        // copied, and before the unlock, after which Scan0 is no longer valid.
        const auto* row = static_cast<const uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride;
        d.bgra.insert(d.bgra.end(), row, row + size_t(data.Width) * 4);
    }
    gdi::GdipBitmapUnlockBits(bitmap.get(), &data);
    return d;
}

int PlatformFormatOf(const std::string& path) {
    BitmapPtr bitmap = Decode(path);
    Gdiplus::PixelFormat format = 0;
    if (!bitmap || gdi::GdipGetImagePixelFormat(reinterpret_cast<Gdiplus::GpImage*>(bitmap.get()),
                                                &format) != Gdiplus::Ok)
        return 0;
    return static_cast<int>(format);
}

// Wine's list, which has no WebP encoder.
std::vector<KeltoString> PlatformEncoders() {
    // The order matters, because the encoder test compares this list element by element.
    return {u"image/bmp"_k, u"image/jpeg"_k, u"image/gif"_k, u"image/tiff"_k, u"image/png"_k};
}

// Being static, the list outlives the call, so a test may keep a reference to one of its entries.
const std::vector<LosslessType>& LosslessTypes() {
    static const std::vector<LosslessType> types = {{u"image/tiff"_k, "w.tif"}, {u"image/bmp"_k, "w.bmp"}};
    return types;
}

Decoded ReadEncoded(const std::string& path) { return ReadWithPlatform(path); }
