#include "image/RowConversion.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kelto {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Indices of sub-byte pixels sit most significant first. Pixels outside whole
// bytes (a start inside a byte, a tail) go one by one; whole bytes unpack at
// once.
template <int kBits>
uint32_t IndexAt(const uint8_t* row, int x) {
    constexpr int kPerByte = 8 / kBits;
    constexpr int kMask = (1 << kBits) - 1;
    const int shift = (kPerByte - 1 - x % kPerByte) * kBits;
    return (row[x / kPerByte] >> shift) & kMask;
}

template <int kBits>
void PackedRow(const uint8_t* row, int first, int count, const uint32_t* lookup, uint32_t* out) {
    constexpr int kPerByte = 8 / kBits;
    constexpr int kMask = (1 << kBits) - 1;
    int i = 0;
    const int lead = std::min(count, (kPerByte - first % kPerByte) % kPerByte);
    for (; i < lead; ++i) out[i] = lookup[IndexAt<kBits>(row, first + i)];
    const uint8_t* bytes = row + (first + i) / kPerByte;
    for (; i + kPerByte <= count; i += kPerByte, ++bytes) {
        const unsigned b = *bytes;
        for (int k = 0; k < kPerByte; ++k)
            out[i + k] = lookup[(b >> ((kPerByte - 1 - k) * kBits)) & kMask];
    }
    for (; i < count; ++i) out[i] = lookup[IndexAt<kBits>(row, first + i)];
}

void Row8(const uint8_t* row, int first, int count, const uint32_t* lookup, uint32_t* out) {
    const uint8_t* p = row + first;
    for (int i = 0; i < count; ++i) out[i] = lookup[p[i]];
}

// 5-5-5 with the top bit unused; each 5-bit level widens to 8 bits by repeating
// its high bits, so 0 stays 0 and 31 becomes 255.
void Row16(const uint8_t* row, int first, int count, const uint32_t*, uint32_t* out) {
    const uint8_t* p = row + 2 * static_cast<ptrdiff_t>(first);
    for (int i = 0; i < count; ++i) {
        const uint32_t v = p[2 * i] | (uint32_t{p[2 * i + 1]} << 8);
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        out[i] = kOpaque | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
                 ((b << 3) | (b >> 2));
    }
}

uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Four pixels are three little-endian words: b0 g0 r0 b1 | g1 r1 b2 g2 |
// r2 b3 g3 r3. Whole words keep the loop free of byte gathers.
void Row24(const uint8_t* row, int first, int count, const uint32_t*, uint32_t* out) {
    const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(first);
    int i = 0;
    for (; i + 4 <= count; i += 4, p += 12) {
        const uint32_t a = Load32(p), b = Load32(p + 4), c = Load32(p + 8);
        out[i] = kOpaque | a;
        out[i + 1] = kOpaque | (a >> 24) | (b << 8);
        out[i + 2] = kOpaque | (b >> 16) | (c << 16);
        out[i + 3] = kOpaque | (c >> 8);
    }
    for (; i < count; ++i, p += 3)
        out[i] = kOpaque | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// Reads through memcpy so that out may alias the row.
void Row32(const uint8_t* row, int first, int count, const uint32_t*, uint32_t* out) {
    const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(first);
    for (int i = 0; i < count; ++i) out[i] = Load32(p + 4 * i) | kOpaque;
}

}  // namespace

void BuildColourLookup(const DibImage& image, ColourLookup* lookup) {
    std::fill(std::begin(lookup->colour), std::end(lookup->colour), kOpaque);
    const BITMAPINFOHEADER* h = image.Header();
    if (!h || h->biBitCount > 8) return;
    const int64_t depthEntries = int64_t{1} << h->biBitCount;
    const int64_t declared = h->biClrUsed != 0 ? int64_t{h->biClrUsed} : depthEntries;
    const int entries = static_cast<int>(
        std::min({declared, depthEntries, int64_t{image.ColourTableCapacity()}}));
    const RGBQUAD* table = image.ColourTable();
    for (int i = 0; i < entries; ++i)
        lookup->colour[i] = kOpaque | (uint32_t{table[i].rgbRed} << 16) |
                            (uint32_t{table[i].rgbGreen} << 8) | table[i].rgbBlue;
}

RowToColours SelectRowToColours(int bitCount) {
    switch (bitCount) {
        case 1: return PackedRow<1>;
        case 4: return PackedRow<4>;
        case 8: return Row8;
        case 16: return Row16;
        case 24: return Row24;
        case 32: return Row32;
        default: return nullptr;
    }
}

bool HasConvertibleRows(const DibImage& image) {
    return image.HasPixels() && image.Header()->biCompression == 0 &&
           SelectRowToColours(image.BitCount()) != nullptr;
}

}  // namespace kelto
