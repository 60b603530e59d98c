/*
 * Widens rows of 1 to 32 bits per pixel into 0xAARRGGBB values with alpha 255. A caller checks
 * HasConvertibleRows, fetches the converter for the depth once, and runs it on each row with a
 * start pixel and a count. The converters share one signature, but only those for indexed depths
 * read the lookup, which BuildColourLookup must have filled beforehand.
 */
#include "io/device/RowConversion.h"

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
    // With 4 bits, x = 2 gives shift 4, the high half of byte 1; x = 3 gives shift 0, the low
    // half.
    const int shift = (kPerByte - 1 - x % kPerByte) * kBits;
    return (row[x / kPerByte] >> shift) & kMask;
}

template <int kBits>
void PackedRow(const uint8_t* row, int first, int count, const uint32_t* lookup, uint32_t* out) {
    constexpr int kPerByte = 8 / kBits;
    constexpr int kMask = (1 << kBits) - 1;
    int i = 0;
    // The outer modulo makes this 0 for an aligned start, and min stops a short run inside one
    // byte. With 1 bit, first 3 and count 20, 5 pixels lead, one whole byte gives 8, and 7 remain
    // for the tail.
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
    // The byte is used as an index unchecked, so lookup must cover all 256 values.
    for (int i = 0; i < count; ++i) out[i] = lookup[p[i]];
}

// 5-5-5 with the top bit unused; each 5-bit level widens to 8 bits by repeating
// its high bits, so 0 stays 0 and 31 becomes 255.
void Row16(const uint8_t* row, int first, int count, const uint32_t*, uint32_t* out) {
    const uint8_t* p = row + 2 * static_cast<ptrdiff_t>(first);
    for (int i = 0; i < count; ++i) {
        const uint32_t v = p[2 * i] | (uint32_t{p[2 * i + 1]} << 8);
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Level 16 becomes 128 | 4 = 132.
        out[i] = kOpaque | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
                 ((b << 3) | (b >> 2));
    }
}

void Row24(const uint8_t* row, int first, int count, const uint32_t*, uint32_t* out) {
    const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(first);
    for (int i = 0; i < count; ++i)
        out[i] = kOpaque | (uint32_t{p[3 * i + 2]} << 16) | (uint32_t{p[3 * i + 1]} << 8) |
                 p[3 * i];
}

// Reads through memcpy so that out may alias the row.
void Row32(const uint8_t* row, int first, int count, const uint32_t*, uint32_t* out) {
    const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(first);
    for (int i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        out[i] = v | kOpaque;
    }
}

}  // namespace

void BuildColourLookup(const DibImage& image, ColourLookup* lookup) {
    // Indices past the colour table then come out opaque black.
    std::fill(std::begin(lookup->colour), std::end(lookup->colour), kOpaque);
    const BITMAPINFOHEADER* h = image.Header();
    if (!h || h->biBitCount > 8) return;
    const int64_t depthEntries = int64_t{1} << h->biBitCount;
    const int64_t declared = h->biClrUsed != 0 ? int64_t{h->biClrUsed} : depthEntries;
    // The smallest limit wins, so neither the table nor the lookup is overrun: a 4-bit image
    // declaring 10 colours fills at most 10 entries, and indices 10 to 15 stay black.
    const int entries = static_cast<int>(
        std::min({declared, depthEntries, int64_t{image.ColourTableCapacity()}}));
    const RGBQUAD* table = image.ColourTable();
    for (int i = 0; i < entries; ++i)
        lookup->colour[i] = kOpaque | (uint32_t{table[i].rgbRed} << 16) |
                            (uint32_t{table[i].rgbGreen} << 8) | table[i].rgbBlue;
}

// The null for other depths is also what HasConvertibleRows tests, so a depth added here is
// accepted there too.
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
    // HasPixels comes first because the header is dereferenced right after it.
    return image.HasPixels() && image.Header()->biCompression == 0 &&
           SelectRowToColours(image.BitCount()) != nullptr;
}

}  // namespace kelto
