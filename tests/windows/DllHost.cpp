// Loads the DLL as a host does (LoadLibrary, entries by undecorated name) and
// checks the platform-backed operations end to end: GDI+ decoding and
// encoding, GDI regions, palettes and drawing, module resources, file names.
// Runs under Wine on Linux; prints OK and returns 0 when every check holds.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DllEntries.h"
#include "MemoryDevice.h"
#include "Kelto_ImageProc.h"

namespace {

// The entries used here, looked up by their undecorated names.
struct Entries : EntryLookup {
    using EntryLookup::EntryLookup;
    KELTO_ENTRY(DICreate);
    KELTO_ENTRY(DIDestroy);
    KELTO_ENTRY(DISetContent);
    KELTO_ENTRY(DIGetBits);
    KELTO_ENTRY(DIGetBitmapInfo);
    KELTO_ENTRY(DIGetBitCount);
    KELTO_ENTRY(DIGetWidth);
    KELTO_ENTRY(DIGetHeight);
    KELTO_ENTRY(DIFillColor32);
    KELTO_ENTRY(DILoadImage);
    KELTO_ENTRY(DILoadImage32B);
    KELTO_ENTRY(DILoadImageFromResource);
    KELTO_ENTRY(DISave);
    KELTO_ENTRY(DISaveEx);
    KELTO_ENTRY(DIBltDraw);
    KELTO_ENTRY(DICreateHBitmap);
    KELTO_ENTRY(DIConvertFormat);
    KELTO_ENTRY(DITransform);
};

// An image owned for the length of one check.
struct Image {
    const Entries& api;
    DibImage* handle;
    explicit Image(const Entries& e) : api(e), handle(e.DICreate()) {}
    ~Image() { api.DIDestroy(handle); }
    operator DibImage*() const { return handle; }
    int Width() const { return api.DIGetWidth(handle); }
    int Height() const { return api.DIGetHeight(handle); }
    int Bits() const { return api.DIGetBitCount(handle); }
    // Pixel (x, y) counted from the top, rows stored bottom-up.
    uint8_t* At(int x, int y) const {
        const int pitch = ((Bits() * Width() + 31) >> 3) & ~3;
        return static_cast<uint8_t*>(api.DIGetBits(handle)) + (Height() - 1 - y) * pitch +
               x * Bits() / 8;
    }
    bool Holds(int x, int y, const uint8_t* bytes) const {
        return std::memcmp(At(x, y), bytes, static_cast<size_t>(Bits() / 8)) == 0;
    }
};

bool FileExists(const wchar_t* name) { return GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES; }

bool AnyFileLike(const wchar_t* pattern) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// PNG keeps straight alpha (fully transparent pixels become 0, 0, 0, 0); other
// types are composed over white. Both come back through the GDI+ decoders.
void CheckEncoders(const Entries& api) {
    Image picture(api), loaded(api);
    CHECK(api.DISetContent(picture, 3, 2, 32));
    api.DIFillColor32(picture, 0xFF405060u);
    const uint8_t translucent[4] = {10, 20, 30, 128}, clear[4] = {10, 20, 30, 0};
    std::memcpy(picture.At(0, 0), translucent, 4);
    std::memcpy(picture.At(1, 0), clear, 4);

    CHECK(api.DISaveEx(picture, L"alpha.png", L"image/png") == 1);
    CHECK(api.DISaveEx(picture, L"upper.png", L"IMAGE/PNG") == 0);
    CHECK(!FileExists(L"upper.png"));
    CHECK(api.DILoadImage32B(loaded, L"alpha.png") == 1);
    CHECK(loaded.Width() == 3 && loaded.Height() == 2 && loaded.Bits() == 32);
    if (loaded.Width() == 3 && loaded.Bits() == 32) {
        const uint8_t zero[4] = {0, 0, 0, 0}, opaque[4] = {0x60, 0x50, 0x40, 0xFF};
        CHECK(loaded.Holds(0, 0, translucent));
        CHECK(loaded.Holds(1, 0, zero));
        CHECK(loaded.Holds(2, 1, opaque));
    }

    // A save reports success only when the file holds something; otherwise the
    // old file stays (some encoders report success and write nothing).
    CHECK(api.DISave(picture, L"kept.gif") == 1);
    WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
    CHECK(GetFileAttributesExW(L"kept.gif", GetFileExInfoStandard, &before));
    const int saved = api.DISaveEx(picture, L"kept.gif", L"image/gif");
    CHECK(GetFileAttributesExW(L"kept.gif", GetFileExInfoStandard, &after));
    CHECK(after.nFileSizeLow != 0);
    if (saved == 0) CHECK(after.nFileSizeLow == before.nFileSizeLow);

    const uint8_t halfBlack[4] = {0, 0, 0, 128};
    std::memcpy(picture.At(0, 0), halfBlack, 4);
    CHECK(api.DISaveEx(picture, L"white.bmp", L"image/bmp") == 1);
    CHECK(api.DILoadImage32B(loaded, L"white.bmp") == 1);
    if (loaded.Width() == 3 && loaded.Bits() == 32) {
        const uint8_t grey[4] = {127, 127, 127, 255}, white[4] = {255, 255, 255, 255};
        CHECK(loaded.Holds(0, 0, grey));
        CHECK(loaded.Holds(1, 0, white));
    }
}

// Our own BMP writer read back by the platform in the file's own depth, and
// the conversion of indexed pixels to 32 bits.
void CheckLoadingAndConversion(const Entries& api) {
    Image rgb(api), loaded(api);
    CHECK(api.DISetContent(rgb, 1, 1, 24));
    const uint8_t bgr[3] = {1, 2, 3};
    std::memcpy(rgb.At(0, 0), bgr, 3);
    CHECK(api.DISave(rgb, L"one.bmp") == 1);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    CHECK(GetFileAttributesExW(L"one.bmp", GetFileExInfoStandard, &attributes) &&
          attributes.nFileSizeLow == 58);
    CHECK(api.DILoadImage(loaded, L"one.bmp") == 1 && loaded.Bits() == 24);
    if (loaded.Bits() == 24) CHECK(loaded.Holds(0, 0, bgr));
    CHECK(api.DILoadImage(loaded, L"missing.png") == 0);

    // Rows of 1- and 4-bit pictures whose every bit is set in the file, bits
    // after the last pixel included: loaded, those bits are 0.
    const struct {
        int bits;
        uint8_t lastByte;
    } narrow[] = {{1, 0xE0}, {4, 0xF0}};
    for (const auto& depth : narrow) {
        Image picture(api);
        CHECK(api.DISetContent(picture, 3, 2, depth.bits));
        std::memset(api.DIGetBits(picture), 0xFF, 8);
        CHECK(api.DISave(picture, L"narrow.bmp") == 1);
        CHECK(api.DILoadImage(loaded, L"narrow.bmp") == 1 && loaded.Bits() == depth.bits);
        if (loaded.Bits() != depth.bits || loaded.Width() != 3) continue;
        const uint8_t* bits = static_cast<const uint8_t*>(api.DIGetBits(loaded));
        const uint8_t row[4] = {depth.bits == 1 ? depth.lastByte : uint8_t{0xFF},
                                depth.bits == 1 ? uint8_t{0} : depth.lastByte, 0, 0};
        CHECK(std::memcmp(bits, row, 4) == 0 && std::memcmp(bits + 4, row, 4) == 0);
    }

    Image indexed(api);
    CHECK(api.DISetContent(indexed, 2, 1, 8));
    api.DIGetBitmapInfo(indexed)->bmiColors[1] = RGBQUAD{10, 20, 30, 0};
    *indexed.At(1, 0) = 1;
    CHECK(api.DIConvertFormat(indexed, 32) == 1 && indexed.Bits() == 32);
    const uint8_t colour[4] = {10, 20, 30, 255};
    if (indexed.Bits() == 32) CHECK(indexed.Holds(1, 0, colour));
}

// The precise path walks the rectangles of a GDI polygon region: inside an
// axis-aligned square the mapping is the identity, row 0 takes pixel (0, 0).
// The same picture drawn onto a device and made into a bitmap.
void CheckQuadAndDevice(const Entries& api) {
    Image source(api), target(api);
    CHECK(api.DISetContent(source, 8, 8, 32) && api.DISetContent(target, 8, 8, 32));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t pixel[4] = {uint8_t(x), uint8_t(y), 7, 255};
            std::memcpy(source.At(x, y), pixel, 4);
        }
    const POINT quad[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    CHECK(api.DITransform(target, source, quad, 0, 0, 8, 8, 2) == 1);
    const uint8_t inner[4] = {3, 4, 7, 255}, corner[4] = {0, 0, 7, 255};
    CHECK(target.Holds(3, 4, inner));
    CHECK(target.Holds(5, 0, corner));

    MemoryDevice device(8, 8);
    CHECK(api.DIBltDraw(source, device.dc, 0, 0, -1, -1, 0, 0) == 8);
    const uint8_t* drawn = device.Pixel(5, 2, 8);
    CHECK(drawn[0] == 5 && drawn[1] == 2 && drawn[2] == 7);

    HBITMAP bitmap = api.DICreateHBitmap(source);
    CHECK(bitmap != nullptr);
    if (bitmap) DeleteObject(bitmap);
    Image empty(api);
    CHECK(api.DICreateHBitmap(empty) == nullptr);
}

// Resource 101 of this program: 2 x 2 pixels, 8 bits, colour table of two
// entries, top row 0 1, bottom row 1 0. Drawn through its realised palette.
void CheckResourceAndPalette(const Entries& api) {
    Image bitmap(api);
    CHECK(api.DILoadImageFromResource(bitmap, 101 + 0x10000, nullptr) == 1);
    CHECK(bitmap.Bits() == 8 && bitmap.Width() == 2 && bitmap.Height() == 2);
    if (bitmap.Bits() != 8 || bitmap.Width() != 2) return;
    const RGBQUAD* table = api.DIGetBitmapInfo(bitmap)->bmiColors;
    CHECK(table[0].rgbBlue == 10 && table[0].rgbGreen == 20 && table[0].rgbRed == 30);
    CHECK(table[1].rgbBlue == 200 && table[1].rgbGreen == 150 && table[1].rgbRed == 100);
    CHECK(*bitmap.At(0, 0) == 0 && *bitmap.At(1, 0) == 1 && *bitmap.At(0, 1) == 1);
    Image other(api);
    CHECK(api.DILoadImageFromResource(other, 102, nullptr) == 0);
    CHECK(api.DILoadImageFromResource(other, 0, nullptr) == 0);

    // The same bitmap from a resource DLL the host loaded, by its handle; the
    // library's own module has no such resource.
    const HMODULE resources = LoadLibraryW(L"TestResources.dll");
    CHECK(resources != nullptr);
    if (resources != nullptr) {
        Image fromModule(api);
        CHECK(api.DILoadImageFromResource(fromModule, 101, resources) == 1);
        CHECK(fromModule.Bits() == 8 && fromModule.Width() == 2 && fromModule.Height() == 2);
        if (fromModule.Bits() == 8 && fromModule.Width() == 2)
            CHECK(std::memcmp(api.DIGetBits(fromModule), api.DIGetBits(bitmap), 8) == 0);
        CHECK(api.DILoadImageFromResource(other, 101, api.library) == 0);
        FreeLibrary(resources);
    }

    MemoryDevice device(2, 2);
    CHECK(api.DIBltDraw(bitmap, device.dc, 0, 0, -1, -1, 0, 0) == 2);
    CHECK(api.DIBltDraw(bitmap, device.dc, 0, 0, -1, -1, 0, 0) == 2);
    const uint8_t* left = device.Pixel(0, 0, 2);
    const uint8_t* right = device.Pixel(1, 0, 2);
    CHECK(left[0] == 10 && left[1] == 20 && left[2] == 30);
    CHECK(right[0] == 200 && right[1] == 150 && right[2] == 100);

    // Names beyond ASCII reach the file functions unchanged; a saved file
    // replaces the old one whole and leaves no temporary file behind.
    const wchar_t* name = L"caf\u00e9 \u6f22.bmp";
    CHECK(api.DISave(bitmap, name) == 1);
    CHECK(FileExists(name));
    Image loaded(api);
    CHECK(api.DILoadImage(loaded, name) == 1 && loaded.Bits() == 8);
    if (loaded.Bits() == 8 && loaded.Width() == 2) {
        const RGBQUAD* colours = api.DIGetBitmapInfo(loaded)->bmiColors;
        const RGBQUAD first = colours[*loaded.At(0, 0)], second = colours[*loaded.At(1, 0)];
        CHECK(first.rgbBlue == 10 && first.rgbGreen == 20 && first.rgbRed == 30);
        CHECK(second.rgbBlue == 200 && second.rgbGreen == 150 && second.rgbRed == 100);
    }
    Image wide(api);
    CHECK(api.DISetContent(wide, 5, 1, 24));
    CHECK(api.DISave(wide, name) == 1);
    CHECK(api.DILoadImage(loaded, name) == 1 && loaded.Width() == 5 && loaded.Height() == 1);
    CHECK(!AnyFileLike(L".kelto-*"));
}

// Refused names: unpaired surrogates, a narrow form over 1023 bytes (342
// characters of three UTF-8 bytes each), a folder as the target.
void CheckRefusedNames(const Entries& api) {
    Image picture(api);
    CHECK(api.DISetContent(picture, 2, 2, 32));
    CHECK(api.DISave(picture, L"bad\xD800name.bmp") == 0);
    CHECK(api.DISaveEx(picture, L"bad\xDC00name.png", L"image/png") == 0);
    const std::wstring tooLong(342, L'\u6f22');
    CHECK(api.DISave(picture, tooLong.c_str()) == 0);
    CHECK(api.DILoadImage(picture, tooLong.c_str()) == 0);
    CreateDirectoryW(L"folder", nullptr);
    CHECK(api.DISave(picture, L"folder") == 0);
    CHECK(!AnyFileLike(L"bad*"));
    CHECK(!AnyFileLike(L".kelto-*"));
}

}  // namespace

int main() {
    const HMODULE library = LoadLibraryW(L"Kelto_ImageProc.dll");
    if (library == nullptr) {
        std::printf("cannot load the library (error %lu)\n", GetLastError());
        return 2;
    }
    {
        const Entries api(library);
        if (failures == 0) {
            CheckEncoders(api);
            CheckLoadingAndConversion(api);
            CheckQuadAndDevice(api);
            CheckResourceAndPalette(api);
            CheckRefusedNames(api);
        }
    }
    FreeLibrary(library);
    std::printf(failures ? "FAILED %d\n" : "OK\n", failures);
    return failures ? 1 : 0;
}
