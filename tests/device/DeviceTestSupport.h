// Images with random content, the target's device (Canvas.h, one per target)
// and a plain reference for the colour of a stored pixel, written from the
// pixel-layout rules on their own.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "Kelto_ImageProc.h"
#include "Canvas.h"
#include "image/DibImage.h"

namespace device_test {

// An image of the given shape with random pixels (padding bytes included) and
// a random colour table.
inline std::unique_ptr<DibImage> RandomImage(int width, int height, int bitCount, uint32_t seed) {
    auto image = std::make_unique<DibImage>();
    if (!image->SetContent(width, height, bitCount)) return nullptr;
    std::mt19937 rng(seed);
    uint8_t* bits = image->Bits();
    for (uint32_t i = 0; i < image->DataSize(); ++i) bits[i] = static_cast<uint8_t>(rng());
    for (int i = 0; i < image->ColourTableCapacity(); ++i) {
        RGBQUAD& q = image->ColourTable()[i];
        q.rgbBlue = static_cast<uint8_t>(rng());
        q.rgbGreen = static_cast<uint8_t>(rng());
        q.rgbRed = static_cast<uint8_t>(rng());
        q.rgbReserved = static_cast<uint8_t>(rng());
    }
    return image;
}

// The colour 0xFFRRGGBB of pixel (x, y), y from the top: row y is stored at
// (height - 1 - y) * pitch; indices are most significant first and looked up in
// the colour table (black past its entries); 16 bits are 5-5-5 widened by
// repeating the high bits.
inline uint32_t ReferenceColour(const DibImage& image, int x, int y, int tableEntries) {
    const BITMAPINFOHEADER& h = *image.Header();
    const int bitCount = h.biBitCount;
    const int64_t pitch = ((int64_t{bitCount} * h.biWidth + 31) >> 3) & ~int64_t{3};
    const uint8_t* row = image.Bits() + (h.biHeight - 1 - y) * pitch;
    auto lookup = [&](int index) -> uint32_t {
        if (index >= tableEntries) return 0xFF000000u;
        const RGBQUAD& q = image.ColourTable()[index];
        return 0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
    };
    switch (bitCount) {
        case 1: return lookup((row[x / 8] >> (7 - x % 8)) & 1);
        case 4: return lookup(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
        case 8: return lookup(row[x]);
        case 16: {
            const int v = row[2 * x] | (row[2 * x + 1] << 8);
            auto widen = [](int c) { return static_cast<uint32_t>(c * 8 + c / 4); };
            return 0xFF000000u | (widen((v >> 10) & 31) << 16) | (widen((v >> 5) & 31) << 8) |
                   widen(v & 31);
        }
        case 24:
            return 0xFF000000u | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
        case 32:
            return 0xFF000000u | (row[4 * x + 2] << 16) | (row[4 * x + 1] << 8) | row[4 * x];
        default: return 0;
    }
}

inline uint32_t ReferenceColour(const DibImage& image, int x, int y) {
    const int bitCount = image.BitCount();
    return ReferenceColour(image, x, y, bitCount <= 8 ? 1 << bitCount : 0);
}

// A 1-bit block (two colour-table entries) whose header was edited to 8 bits
// and a width of 4: the top row holds the indices 0, 1, 2 and 255, so two of
// them lie past the entries the block holds. kEditedTableColours are the
// colours (0xRRGGBB) its top row must give: the two entries, then black.
inline std::unique_ptr<DibImage> ColourTableEditedToEightBits() {
    auto image = std::make_unique<DibImage>();
    if (!image->SetContent(32, 2, 1)) return nullptr;
    image->Header()->biBitCount = 8;
    image->Header()->biWidth = 4;
    const uint8_t indices[4] = {0, 1, 2, 255};
    std::memcpy(image->Row(0), indices, 4);
    image->ColourTable()[0] = {1, 2, 3, 0};
    image->ColourTable()[1] = {4, 5, 6, 0};
    return image;
}
constexpr uint32_t kEditedTableColours[4] = {0x030201u, 0x060504u, 0u, 0u};

}  // namespace device_test
