// Loads the DLL as a host does (LoadLibrary, entries by undecorated name) and
// checks the platform-backed operations end to end: GDI+ decoding and
// encoding, GDI regions, palettes and drawing, module resources, file names.
// Runs under Wine on Linux; prints OK and returns 0 when every check holds.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "Kelto_ImageProc.h"

static HMODULE lib;
static int failures = 0;
#define CHECK(c) do { if (!(c)) { std::printf("FAIL line %d: %s\n", __LINE__, #c); ++failures; } } while (0)
template <typename F> F Get(F, const char* name) {
    FARPROC p = GetProcAddress(lib, name);
    if (!p) { std::printf("missing %s\n", name); ++failures; }
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
}
#define FN(n) auto n##_ = Get(static_cast<decltype(&::n)>(nullptr), #n)

static uint8_t* Px(DibImage* img, int x, int y, int w, int h, int bpp) {
    FN(DIGetBits);
    int pitch = ((bpp * w + 31) >> 3) & ~3;
    return static_cast<uint8_t*>(DIGetBits_(img)) + (h - 1 - y) * pitch + x * bpp / 8;
}

int main() {
    lib = LoadLibraryW(L"Kelto_ImageProc.dll");
    if (!lib) { std::printf("load failed %lu\n", GetLastError()); return 2; }
    FN(DICreate); FN(DIDestroy); FN(DISetContent); FN(DISaveEx); FN(DILoadImage32B);
    FN(DILoadImage); FN(DISave); FN(DIGetBitCount); FN(DIGetWidth); FN(DIGetHeight);
    FN(DIConvertFormat); FN(DITransform); FN(DIFillColor32); FN(DIBltDraw); FN(DICreateHBitmap);
    FN(DIGetBitmapInfo); FN(IRGetFilterCount);
    CHECK(IRGetFilterCount_() > 0);

    // PNG keeps straight alpha; fully transparent pixels become 0,0,0,0.
    DibImage* a = DICreate_();
    CHECK(DISetContent_(a, 3, 2, 32));
    DIFillColor32_(a, 0xFF405060u);
    uint8_t p0[4] = {10, 20, 30, 128}, p1[4] = {10, 20, 30, 0};
    std::memcpy(Px(a, 0, 0, 3, 2, 32), p0, 4);
    std::memcpy(Px(a, 1, 0, 3, 2, 32), p1, 4);
    CHECK(DISaveEx_(a, L"smoke.png", L"image/png") == 1);
    CHECK(DISaveEx_(a, L"smoke2.png", L"IMAGE/PNG") == 0);
    CHECK(GetFileAttributesW(L"smoke2.png") == INVALID_FILE_ATTRIBUTES);
    DibImage* b = DICreate_();
    CHECK(DILoadImage32B_(b, L"smoke.png") == 1);
    CHECK(DIGetWidth_(b) == 3 && DIGetHeight_(b) == 2 && DIGetBitCount_(b) == 32);
    if (DIGetWidth_(b) == 3) {
        CHECK(std::memcmp(Px(b, 0, 0, 3, 2, 32), p0, 4) == 0);
        const uint8_t zero[4] = {0, 0, 0, 0};
        CHECK(std::memcmp(Px(b, 1, 0, 3, 2, 32), zero, 4) == 0);
        const uint8_t opaque[4] = {0x60, 0x50, 0x40, 0xFF};
        CHECK(std::memcmp(Px(b, 2, 1, 3, 2, 32), opaque, 4) == 0);
    }
    // Another type goes over white: (0,0,0,128) becomes 127,127,127.
    uint8_t half[4] = {0, 0, 0, 128};
    std::memcpy(Px(a, 0, 0, 3, 2, 32), half, 4);
    CHECK(DISaveEx_(a, L"smoke.bmp", L"image/bmp") == 1);
    CHECK(DILoadImage32B_(b, L"smoke.bmp") == 1);
    if (DIGetWidth_(b) == 3) {
        const uint8_t grey[4] = {127, 127, 127, 255};
        CHECK(std::memcmp(Px(b, 0, 0, 3, 2, 32), grey, 4) == 0);
        const uint8_t white[4] = {255, 255, 255, 255};
        CHECK(std::memcmp(Px(b, 1, 0, 3, 2, 32), white, 4) == 0);
    }
    // Our own BMP writer, read back by the platform in the file's depth.
    DibImage* c = DICreate_();
    CHECK(DISetContent_(c, 1, 1, 24));
    uint8_t bgr[3] = {1, 2, 3};
    std::memcpy(Px(c, 0, 0, 1, 1, 24), bgr, 3);
    CHECK(DISave_(c, L"smoke24.bmp") == 1);
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    CHECK(GetFileAttributesExW(L"smoke24.bmp", GetFileExInfoStandard, &fa) && fa.nFileSizeLow == 58);
    CHECK(DILoadImage_(b, L"smoke24.bmp") == 1 && DIGetBitCount_(b) == 24);
    if (DIGetBitCount_(b) == 24) CHECK(std::memcmp(Px(b, 0, 0, 1, 1, 24), bgr, 3) == 0);
    CHECK(DILoadImage_(b, L"missing.png") == 0);
    // 8 bits to 32 through the platform: colour-table colours, alpha 255.
    CHECK(DISetContent_(c, 2, 1, 8));
    BITMAPINFO* info = DIGetBitmapInfo_(c);
    info->bmiColors[1] = RGBQUAD{10, 20, 30, 0};
    *Px(c, 1, 0, 2, 1, 8) = 1;
    CHECK(DIConvertFormat_(c, 32) == 1 && DIGetBitCount_(c) == 32);
    if (DIGetBitCount_(c) == 32) {
        const uint8_t e[4] = {10, 20, 30, 255};
        CHECK(std::memcmp(Px(c, 1, 0, 2, 1, 32), e, 4) == 0);
    }
    // Quadrilateral through GDI regions: identity inside, row 0 takes (0,0).
    DibImage* s = DICreate_(); DibImage* d = DICreate_();
    CHECK(DISetContent_(s, 8, 8, 32) && DISetContent_(d, 8, 8, 32));
    for (int y = 0; y < 8; ++y) for (int x = 0; x < 8; ++x) {
        uint8_t v[4] = {uint8_t(x), uint8_t(y), 7, 255};
        std::memcpy(Px(s, x, y, 8, 8, 32), v, 4);
    }
    POINT q[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    CHECK(DITransform_(d, s, q, 0, 0, 8, 8, 2) == 1);
    CHECK(Px(d, 3, 4, 8, 8, 32)[0] == 3 && Px(d, 3, 4, 8, 8, 32)[1] == 4);
    CHECK(Px(d, 5, 0, 8, 8, 32)[0] == 0 && Px(d, 5, 0, 8, 8, 32)[3] == 255);
    // Device output onto a memory context with a DIB section.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{}; bi.bmiHeader.biSize = 40; bi.bmiHeader.biWidth = 8; bi.bmiHeader.biHeight = -8;
    bi.bmiHeader.biPlanes = 1; bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, section);
    CHECK(DIBltDraw_(s, mem, 0, 0, -1, -1, 0, 0) == 8);
    GdiFlush();
    const uint8_t* row2 = static_cast<uint8_t*>(bits) + 2 * 32;
    CHECK(row2[5 * 4] == 5 && row2[5 * 4 + 1] == 2 && row2[5 * 4 + 2] == 7);
    SelectObject(mem, old); DeleteObject(section); DeleteDC(mem); ReleaseDC(nullptr, screen);
    HBITMAP h = DICreateHBitmap_(s);
    CHECK(h != nullptr);
    if (h) DeleteObject(h);
    DibImage* empty = DICreate_();
    CHECK(DICreateHBitmap_(empty) == nullptr);
    // Bitmap resources of the program: number matched on its low 16 bits.
    FN(DILoadImageFromResource);
    DibImage* r = DICreate_();
    CHECK(DILoadImageFromResource_(r, 101 + 0x10000, nullptr) == 1);
    CHECK(DIGetBitCount_(r) == 8 && DIGetWidth_(r) == 2 && DIGetHeight_(r) == 2);
    if (DIGetBitCount_(r) == 8) {
        const BITMAPINFO* ri = DIGetBitmapInfo_(r);
        CHECK(ri->bmiColors[0].rgbBlue == 10 && ri->bmiColors[0].rgbRed == 30);
        CHECK(ri->bmiColors[1].rgbBlue == 200 && ri->bmiColors[1].rgbRed == 100);
        CHECK(*Px(r, 1, 0, 2, 2, 8) == 1 && *Px(r, 0, 0, 2, 2, 8) == 0 && *Px(r, 0, 1, 2, 2, 8) == 1);
    }
    CHECK(DILoadImageFromResource_(r, 102, nullptr) == 0);
    CHECK(DILoadImageFromResource_(r, 0, nullptr) == 0);
    // Drawing an indexed image realises its palette and looks colours up.
    {
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi8{}; bi8.bmiHeader.biSize = 40; bi8.bmiHeader.biWidth = 2;
        bi8.bmiHeader.biHeight = -2; bi8.bmiHeader.biPlanes = 1; bi8.bmiHeader.biBitCount = 32;
        void* px = nullptr;
        HBITMAP target = CreateDIBSection(dc, &bi8, DIB_RGB_COLORS, &px, nullptr, 0);
        HGDIOBJ before = SelectObject(dc, target);
        CHECK(DIBltDraw_(r, dc, 0, 0, -1, -1, 0, 0) == 2);
        CHECK(DIBltDraw_(r, dc, 0, 0, -1, -1, 0, 0) == 2);
        GdiFlush();
        const uint8_t* top = static_cast<uint8_t*>(px);
        CHECK(top[0] == 10 && top[1] == 20 && top[2] == 30);
        CHECK(top[4] == 200 && top[5] == 150 && top[6] == 100);
        SelectObject(dc, before); DeleteObject(target); DeleteDC(dc);
    }
    // Names beyond ASCII reach the file functions unchanged; a saved file
    // replaces the old one whole and leaves no temporary file behind.
    CHECK(DISave_(r, L"caf\u00e9 \u6f22.bmp") == 1);
    CHECK(GetFileAttributesW(L"caf\u00e9 \u6f22.bmp") != INVALID_FILE_ATTRIBUTES);
    // Read back by the platform: indexed, with the colour table decoded.
    CHECK(DILoadImage_(b, L"caf\u00e9 \u6f22.bmp") == 1 && DIGetBitCount_(b) == 8);
    if (DIGetBitCount_(b) == 8) {
        const RGBQUAD* t = DIGetBitmapInfo_(b)->bmiColors;
        const RGBQUAD c0 = t[*Px(b, 0, 0, 2, 2, 8)], c1 = t[*Px(b, 1, 0, 2, 2, 8)];
        CHECK(c0.rgbBlue == 10 && c0.rgbGreen == 20 && c0.rgbRed == 30);
        CHECK(c1.rgbBlue == 200 && c1.rgbGreen == 150 && c1.rgbRed == 100);
    }
    CHECK(DISave_(c, L"caf\u00e9 \u6f22.bmp") == 1);
    CHECK(DILoadImage32B_(b, L"caf\u00e9 \u6f22.bmp") == 1 && DIGetWidth_(b) == 2 &&
          DIGetHeight_(b) == 1);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(L".kelto-*", &found);
    CHECK(search == INVALID_HANDLE_VALUE);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    // Refused names: an unpaired surrogate, a narrow form over 1023 bytes
    // (short in UTF-16: 342 three-byte characters), a folder as target.
    CHECK(DISave_(c, L"bad\xD800name.bmp") == 0);
    CHECK(DISaveEx_(a, L"bad\xDC00name.png", L"image/png") == 0);
    std::wstring longName(342, L'\u6f22');
    CHECK(DISave_(c, longName.c_str()) == 0);
    CHECK(DILoadImage_(b, longName.c_str()) == 0);
    CreateDirectoryW(L"folder", nullptr);
    CHECK(DISave_(c, L"folder") == 0);
    search = FindFirstFileW(L"bad*", &found);
    CHECK(search == INVALID_HANDLE_VALUE);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    DIDestroy_(r);
    for (DibImage* i : {a, b, c, s, d, empty}) DIDestroy_(i);
    FreeLibrary(lib);
    std::printf(failures ? "FAILED %d\n" : "OK\n", failures);
    return failures ? 1 : 0;
}
