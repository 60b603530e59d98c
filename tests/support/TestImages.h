// Small helpers shared by the tests: owned images and pixel access by (x, y).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "Kelto_ImageProc.h"

// Gives tests an owning handle for library images plus reading, writing, filling and comparing of
// pixels. The pixel helpers go through PixelAt, while FillRandom and SamePixels treat the rows as
// one block of bytes. An image needs its content set before its pixels are touched.
struct ImageDeleter {
    void operator()(DibImage* image) const { DIDestroy(image); }
};
using ImagePtr = std::unique_ptr<DibImage, ImageDeleter>;

inline ImagePtr NewImage() { return ImagePtr(DICreate()); }

inline ImagePtr NewImage(int width, int height, int bitCount) {
    // Already owned here, so a refused size or depth frees the image on the way out and the caller
    // gets null.
    ImagePtr image(DICreate());
    if (!DISetContent(image.get(), width, height, bitCount)) return nullptr;
    return image;
}

// Address of pixel (x, y), y from the top, through the exported getters only.
inline uint8_t* PixelAt(DibImage* image, int x, int y) {
    auto* bits = static_cast<uint8_t*>(DIGetBits(image));
    // Rows are stored bottom-up: in an image 10 high, y = 0 is stored row 9. Below 8 bits this is
    // the byte holding the pixel, so x = 13 at 1 bit gives byte 1.
    return bits + static_cast<ptrdiff_t>(DIGetHeight(image) - 1 - y) * DIGetPitch(image) +
           (static_cast<ptrdiff_t>(x) * DIGetBitCount(image)) / 8;
}

struct Bgra {
    uint8_t b, g, r, a;
    bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& os, const Bgra& p) {
    // Without the casts the stream would print uint8_t as characters.
    return os << "(" << int(p.b) << ", " << int(p.g) << ", " << int(p.r) << ", " << int(p.a)
              << ")";
}

inline Bgra GetBgra(DibImage* image, int x, int y) {
    // Needs 32 bits per pixel: at 24, p[3] would belong to the next pixel.
    const uint8_t* p = PixelAt(image, x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline void SetBgra(DibImage* image, int x, int y, Bgra c) {
    uint8_t* p = PixelAt(image, x, y);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    p[3] = c.a;
}

inline void FillBgra(DibImage* image, Bgra c) {
    for (int y = 0; y < DIGetHeight(image); ++y)
        for (int x = 0; x < DIGetWidth(image); ++x) SetBgra(image, x, y, c);
}

// Every byte of the pixel rows random, alpha included.
inline void FillRandom(DibImage* image, uint32_t seed) {
    std::mt19937 rng(seed);
    auto* bits = static_cast<uint8_t*>(DIGetBits(image));
    const int n = DIGetDataSize(image);
    for (int i = 0; i < n; ++i) bits[i] = static_cast<uint8_t>(rng());
}

inline bool SamePixels(DibImage* a, DibImage* b) {
    // The sizes come first, so memcmp cannot read past the shorter image.
    return DIGetDataSize(a) == DIGetDataSize(b) &&
           std::memcmp(DIGetBits(a), DIGetBits(b), static_cast<size_t>(DIGetDataSize(a))) == 0;
}

inline ImagePtr CloneImage(DibImage* source) {
    ImagePtr copy(DICreate());
    DICopyImage(copy.get(), source);
    return copy;
}
