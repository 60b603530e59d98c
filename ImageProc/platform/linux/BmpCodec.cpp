// Bitmap files, read and written by our own code: core, info, V4 and V5
// headers and the two OS/2 2.x ones, bottom-up and top-down rows, 1/4/8-bit
// indices with a colour table, RLE4 and RLE8, 16-bit 5-5-5 and bit fields, 24
// and 32 bits. Every offset and count comes from the file, so each is checked
// against the file's size.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "image/CheckedSize.h"
#include "platform/BmpFileHeader.h"
#include "platform/linux/LinuxBitmap.h"

namespace kelto::platform {
namespace {

// Parse turns the bytes of a file into a BmpFile and does the bounds checks that the later row
// access relies on. Probe calls it to report size, palette and pixel format; Read calls it again
// on the same bytes, since nothing is kept between the two, and writes rows top-down into the
// caller's buffer in the format asked for. Run-length data take a detour through a plane of one
// byte per pixel, because their rows have no fixed place in the file. EncodeBmp is independent of
// all this: it pulls 32-bit rows and writes a plain uncompressed file.
enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

enum class Layout { Indexed, Rle, Rgb555, Fields16, Rgb24, Rgb32, Fields32 };

// A colour channel inside a 16- or 32-bit pixel.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;
    // The channel's value widened (or cut) to 8 bits by repeating its bits.
    uint32_t Level(uint32_t pixel) const {
        // An absent channel reads as 0, which for alpha means transparent, so callers decide
        // separately whether alpha counts.
        if (width == 0) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        if (width >= 8) return v >> (width - 8);
        uint32_t r = 0;
        int bits = 0;
        // With 5 bits and v = 10101, two rounds give 1010110101 and bits = 10; dropping the lowest
        // 2 leaves 10101101, or 173. Full scale thus maps to 255 and zero to 0.
        while (bits < 8) {
            r = (r << width) | v;
            bits += width;
        }
        return r >> (bits - 8);
    }
};

// Finds the position and length of the mask's run of set bits: 0x7E0 gives shift 5 and width 6,
// while 0x5 is refused because a bit remains above the first run. A zero mask is accepted as an
// absent channel, and has to return early because the search for a lowest set bit would not end
// within the 32 bits.
bool MakeChannel(uint32_t mask, Channel* out) {
    *out = Channel();
    if (mask == 0) return true;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    // The bound on shift + width matters for a run that reaches bit 31, such as 0xFF000000 (shift
    // 24, width 8): shifting a 32-bit value by 32 is undefined.
    int width = 0;
    while (shift + width < 32 && ((mask >> (shift + width)) & 1)) ++width;
    // Only one run of bits makes a level.
    if (shift + width < 32 && (mask >> (shift + width)) != 0) return false;
    *out = Channel{mask, shift, width};
    return true;
}

// What Parse learned about a file. Offsets count from the start of the file, and the fields are to
// be relied on only after Parse returned true.
struct BmpFile {
    int width = 0;
    int height = 0;  // rows, positive
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = kRgb;
    Layout layout = Layout::Indexed;
    Channel red, green, blue, alpha;
    int colours = 0;  // colour-table entries
    size_t tableOffset = 0;
    int entryBytes = 4;
    size_t pixelOffset = 0;
    int64_t pitch = 0;

    // Maps a top-down row number to its place in the file: in a bottom-up file of 3 rows, y = 0 is
    // stored row 2. Not for run-length data, whose rows vary in length and are not covered by
    // Parse's size check.
    const uint8_t* StoredRow(const uint8_t* data, int y) const {
        const int64_t stored = topDown ? y : height - 1 - y;
        return data + pixelOffset + static_cast<size_t>(stored * pitch);
    }
};

// True when the masks describe bytes in the order blue, green, red, with the fourth unused or
// alpha. Such bit-field files can share the plain 32-bit path instead of extracting each channel.
bool IsStandardBgr(const BmpFile& f) {
    return f.red.mask == 0xFF0000 && f.green.mask == 0xFF00 && f.blue.mask == 0xFF &&
           (f.alpha.mask == 0 || f.alpha.mask == 0xFF000000u);
}

// Expects a freshly constructed BmpFile, since fields that a short header lacks keep their
// defaults. On false the struct may be partly filled.
bool Parse(const uint8_t* data, size_t size, BmpFile* f) {
    // 26 bytes are the 14-byte file header plus the smallest info header, so the header size at
    // offset 14 can be read before it is known.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t headerSize = Le32(data + 14);
    const bool core = headerSize == 12;
    // OS/2 2.x headers: 64 bytes whose first 40 are laid out as an info
    // header's, or only the first 16 of them.
    const bool os2 = headerSize == 16 || headerSize == 64;
    if (!core && !os2 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124)
        return false;
    // From here on, reads inside the declared header need no further check; the masks that may
    // follow it do.
    if (size < 14 + size_t{headerSize}) return false;
    const uint8_t* h = data + 14;
    int64_t width, height;
    uint32_t clrUsed = 0;
    if (core) {
        width = Le16(h + 4);
        height = Le16(h + 6);
        f->bitCount = Le16(h + 10);
        f->entryBytes = 3;
    } else {
        // These are signed, as a negative height marks top-down rows; the core header's 16-bit
        // sizes are unsigned and so cannot express that.
        width = static_cast<int32_t>(Le32(h + 4));
        height = static_cast<int32_t>(Le32(h + 8));
        f->bitCount = Le16(h + 14);
        if (headerSize > 16) {
            f->compression = Le32(h + 16);
            clrUsed = Le32(h + 32);
        }
        // Beyond run lengths, OS/2 numbers its compressions otherwise (3 is
        // a fax code there, not bit fields).
        if (os2 && f->compression != kRgb && f->compression != kRle8 && f->compression != kRle4)
            return false;
    }
    // INT32_MIN is refused because its magnitude, 2147483648, does not fit the int that holds the
    // row count.
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    f->width = static_cast<int>(width);
    f->topDown = height < 0;
    f->height = static_cast<int>(height < 0 ? -height : height);

    size_t headersEnd = 14 + size_t{headerSize};
    const bool fields = f->compression == kBitFields || f->compression == kAlphaBitFields;
    if (fields) {
        uint32_t masks[4] = {};
        const int count = f->compression == kAlphaBitFields ? 4 : 3;
        // A 40-byte header is followed by its masks, which need their own size check. Longer
        // headers contain them at offset 40; three masks end at 52, so an alpha mask is read only
        // from a header of 56 bytes or more.
        if (headerSize == 40) {
            if (size < headersEnd + 4 * size_t(count)) return false;
            for (int i = 0; i < count; ++i) masks[i] = Le32(data + headersEnd + 4 * i);
            headersEnd += 4 * size_t(count);
        } else {
            for (int i = 0; i < 3; ++i) masks[i] = Le32(h + 40 + 4 * i);
            if (headerSize >= 56) masks[3] = Le32(h + 52);
        }
        if (!MakeChannel(masks[0], &f->red) || !MakeChannel(masks[1], &f->green) ||
            !MakeChannel(masks[2], &f->blue) || !MakeChannel(masks[3], &f->alpha))
            return false;
    }

    switch (f->compression) {
        case kRgb:
            if (f->bitCount == 1 || f->bitCount == 4 || f->bitCount == 8) f->layout = Layout::Indexed;
            else if (f->bitCount == 16) f->layout = Layout::Rgb555;
            else if (f->bitCount == 24) f->layout = Layout::Rgb24;
            else if (f->bitCount == 32) f->layout = Layout::Rgb32;
            else return false;
            break;
        case kRle8:
        case kRle4:
            // Top-down run-length files are refused; DecodeRle counts rows from the bottom and
            // relies on that.
            if (f->bitCount != (f->compression == kRle8 ? 8 : 4) || f->topDown) return false;
            f->layout = Layout::Rle;
            break;
        case kBitFields:
        case kAlphaBitFields:
            if (f->bitCount == 16) {
                // These masks equal the plain 16-bit layout, so rows can be copied unchanged. With
                // an alpha mask that shortcut would lose the alpha bit, hence the last condition.
                const bool is555 = f->red.mask == 0x7C00 && f->green.mask == 0x3E0 &&
                                   f->blue.mask == 0x1F && f->alpha.width == 0;
                f->layout = is555 ? Layout::Rgb555 : Layout::Fields16;
            } else if (f->bitCount == 32) {
                f->layout = IsStandardBgr(*f) ? Layout::Rgb32 : Layout::Fields32;
            } else {
                return false;
            }
            break;
        default:
            return false;
    }

    if (f->bitCount <= 8) {
        // A count of zero stands for a full table: 4-bit pixels then have 16 entries, 64 bytes at
        // 4 bytes each. A shorter table is allowed, which is why indices are checked again when
        // pixels are read.
        const uint32_t depthEntries = 1u << f->bitCount;
        if (clrUsed > depthEntries) return false;
        f->colours = static_cast<int>(clrUsed != 0 ? clrUsed : depthEntries);
        f->tableOffset = headersEnd;
        const uint64_t tableEnd = uint64_t{headersEnd} + uint64_t(f->colours) * f->entryBytes;
        if (tableEnd > size) return false;
        headersEnd = static_cast<size_t>(tableEnd);
    }

    f->pixelOffset = Le32(data + 10);
    if (f->pixelOffset < 14 + size_t{headerSize} || f->pixelOffset >= size) return false;
    int32_t pitch = 0;
    if (!ComputePitch(f->width, f->bitCount, &pitch)) return false;
    f->pitch = pitch;
    if (f->layout != Layout::Rle) {
        // Every row must be in the file; the last one may lack its padding.
        const int64_t rowBytes = (int64_t{f->width} * f->bitCount + 7) / 8;
        // For 2 rows of 3 pixels at 24 bits, rowBytes is 9 and the pitch 12, so 21 bytes are
        // needed rather than 24. Run-length data skip this test, as their length is known only by
        // decoding; DecodeRle checks its own reads.
        const int64_t needed = (int64_t{f->height} - 1) * f->pitch + rowBytes;
        if (needed > static_cast<int64_t>(size - f->pixelOffset)) return false;
    }
    return true;
}

bool Matches(const uint8_t* data, size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// Stops at the first pixel with a nonzero alpha level, but visits the whole picture when there is
// none. For Rgb32 only the fourth byte is loaded, moved to the top where the mask 0xFF000000
// expects it.
bool AnyAlpha(const uint8_t* data, const BmpFile& f) {
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* row = f.StoredRow(data, y);
        for (int x = 0; x < f.width; ++x) {
            const uint32_t pixel = f.bitCount == 16           ? Le16(row + 2 * x)
                                   : f.layout == Layout::Rgb32 ? uint32_t{row[4 * x + 3]} << 24
                                                               : Le32(row + 4 * x);
            if (f.alpha.Level(pixel) != 0) return true;
        }
    }
    return false;
}

// Appends to info->palette without clearing it, so the caller has to pass an empty one.
bool Probe(const uint8_t* data, size_t size, PictureInfo* info) {
    BmpFile f;
    if (!Parse(data, size, &f)) return false;
    info->width = f.width;
    info->height = f.height;
    switch (f.layout) {
        case Layout::Indexed:
        case Layout::Rle:
            info->format = f.bitCount == 1   ? PixelFormat::Indexed1
                           : f.bitCount == 4 ? PixelFormat::Indexed4
                                             : PixelFormat::Indexed8;
            // Entries are stored blue, green, red; a fourth byte, if present, is ignored and the
            // colour made opaque.
            for (int i = 0; i < f.colours; ++i) {
                const uint8_t* e = data + f.tableOffset + size_t(i) * f.entryBytes;
                info->palette.push_back(0xFF000000u | (uint32_t{e[2]} << 16) |
                                        (uint32_t{e[1]} << 8) | e[0]);
            }
            return true;
        case Layout::Rgb555: info->format = PixelFormat::Rgb555; return true;
        case Layout::Rgb24: info->format = PixelFormat::Rgb24; return true;
        case Layout::Fields16:
            // An alpha mask that some pixel sets makes 16 bits ARGB, as with
            // 32 bits; otherwise the channels are widened to 24-bit RGB.
            if (!IsAcceptedPictureSize(f.width, f.height)) return false;
            info->format = f.alpha.width != 0 && AnyAlpha(data, f) ? PixelFormat::Argb32
                                                                   : PixelFormat::Rgb24;
            return true;
        case Layout::Rgb32:
        case Layout::Fields32:
            if (!IsAcceptedPictureSize(f.width, f.height)) return false;
            // Without an alpha mask the fourth byte of plain 32-bit rows still
            // counts as alpha when any pixel sets it.
            if (f.layout == Layout::Rgb32 && f.alpha.mask == 0 && f.compression == kRgb)
                MakeChannel(0xFF000000u, &f.alpha);
            // A picture whose alpha is zero throughout is reported as Rgb32, since taking it
            // literally would make it wholly transparent. Read learns of this choice only through
            // info.format.
            info->format = f.alpha.width != 0 && AnyAlpha(data, f) ? PixelFormat::Argb32
                                                                   : PixelFormat::Rgb32;
            return true;
    }
    return false;
}

// A full table admits any index, so the scan is needed only for shorter ones.
bool IndicesInRange(const uint8_t* row, int width, int bitCount, int colours) {
    if (colours >= (1 << bitCount)) return true;
    const int perByte = 8 / bitCount;
    const unsigned mask = (1u << bitCount) - 1;
    for (int x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 takes row[1] shifted by 4
        // and x = 3 takes row[1] unshifted.
        const unsigned v = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bitCount)) & mask;
        if (v >= static_cast<unsigned>(colours)) return false;
    }
    return true;
}

// Decodes RLE4 or RLE8 data into one index byte per pixel, rows top-down.
// Pixels that the data skip keep index 0. Pixels of a run beyond the row's
// end are dropped, as some writers pad odd rows with one. False when a run
// lies below the last row, a move leaves the picture, an index lies outside
// the colour table, or the data end early.
bool DecodeRle(const uint8_t* data, size_t size, const BmpFile& f, uint8_t* plane) {
    const uint8_t* p = data + f.pixelOffset;
    const uint8_t* end = data + size;
    const bool four = f.compression == kRle4;
    const int64_t w = f.width, h = f.height;
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    // Stores at the current position and always advances x, even past the row's end, where the
    // pixel is dropped. It does not check y, so callers must have made sure that y < h.
    auto put = [&](unsigned index) {
        if (x < w) plane[static_cast<size_t>((h - 1 - y) * w + x)] = static_cast<uint8_t>(index);
        ++x;
    };
    while (end - p >= 2) {
        const unsigned count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            if (y >= h) return false;
            // An RLE4 run alternates two indices: count 5 with value 0x12 yields 1, 2, 1, 2, 1. A
            // run of one never uses the low half, so that half is not checked then.
            const unsigned hi = four ? value >> 4 : value, lo = four ? value & 15 : value;
            if (hi >= unsigned(f.colours) || (count > 1 && lo >= unsigned(f.colours))) return false;
            for (unsigned i = 0; i < count; ++i) put(i % 2 ? lo : hi);
            // Brings x back to the row's end after an overlong run; otherwise a following move
            // with no horizontal step would fail the x > w test.
            x = std::min(x, w);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            // The end marker is accepted at any position, leaving the remaining pixels at index 0.
            return true;
        } else if (value == 2) {
            if (end - p < 2) return false;
            x += p[0];
            y += p[1];
            p += 2;
            // Landing exactly on w or h is allowed, as the end marker may follow; pixels placed at
            // y == h are refused by the run checks.
            if (x > w || y > h) return false;
        } else {
            const size_t bytes = four ? (value + 1) / 2 : value;
            // Literal indices are padded to an even number of bytes: 5 of them in RLE4 take 3
            // bytes, and 4 are skipped.
            const size_t padded = (bytes + 1) & ~size_t{1};
            if (static_cast<size_t>(end - p) < padded || y >= h) return false;
            for (unsigned i = 0; i < value; ++i) {
                const unsigned index = four ? (p[i / 2] >> (i % 2 ? 0 : 4)) & 15 : p[i];
                if (index >= unsigned(f.colours)) return false;
                put(index);
            }
            x = std::min(x, w);
            p += padded;
        }
    }
    // Data without an end marker are whole only when every row was ended.
    return y >= h;
}

// Indices 1, 2, 3 become 0x12, 0x30: an odd width leaves the last low half zero.
void PackNibbles(const uint8_t* indices, int width, uint8_t* out) {
    for (int x = 0; x + 1 < width; x += 2)
        out[x / 2] = static_cast<uint8_t>((indices[x] << 4) | indices[x + 1]);
    if (width % 2) out[width / 2] = static_cast<uint8_t>(indices[width - 1] << 4);
}

bool ReadRle(const uint8_t* data, size_t size, const BmpFile& f, const PictureInfo& info,
             PixelFormat format, uint8_t* top, ptrdiff_t stride) {
    const size_t planeBytes = size_t(f.width) * size_t(f.height);
    // The trailing parentheses zero the plane, which gives skipped pixels their index 0. Decoding
    // finishes before any output row is touched, so bad data leave the caller's buffer as it was.
    std::unique_ptr<uint8_t[]> plane(new (std::nothrow) uint8_t[planeBytes]());
    if (!plane || !DecodeRle(data, size, f, plane.get())) return false;
    const std::vector<uint32_t> lookup = LookupTable(info.palette);
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* indices = plane.get() + size_t(y) * f.width;
        uint8_t* row = top + y * stride;
        if (format == PixelFormat::Argb32) IndicesToArgb(indices, f.width, lookup.data(), row);
        else if (f.bitCount == 8) std::memcpy(row, indices, size_t(f.width));
        else PackNibbles(indices, f.width, row);
    }
    return true;
}

// Writes 4 bytes per pixel with argb set and 3 without. Alpha is 255 unless keepAlpha says that
// the stored level counts.
void FieldsRow(const uint8_t* in, const BmpFile& f, bool argb, bool keepAlpha, uint8_t* out) {
    const int bytes = f.bitCount / 8;
    for (int x = 0; x < f.width; ++x) {
        const uint32_t pixel = bytes == 2 ? Le16(in + 2 * x) : Le32(in + 4 * x);
        uint8_t* q = out + (argb ? 4 : 3) * x;
        q[0] = static_cast<uint8_t>(f.blue.Level(pixel));
        q[1] = static_cast<uint8_t>(f.green.Level(pixel));
        q[2] = static_cast<uint8_t>(f.red.Level(pixel));
        if (argb) q[3] = static_cast<uint8_t>(keepAlpha ? f.alpha.Level(pixel) : 255);
    }
}

// Takes the info that Probe filled for the same bytes. A false return can leave the rows before
// the failing one already written.
bool Read(const uint8_t* data, size_t size, const PictureInfo& info, PixelFormat format,
          uint8_t* top, ptrdiff_t stride) {
    BmpFile f;
    // The size must match info's, because the caller's buffer was laid out for that picture.
    if (!Parse(data, size, &f) || f.width != info.width || f.height != info.height) return false;
    if (f.layout == Layout::Rle) return ReadRle(data, size, f, info, format, top, stride);
    const bool argb = format == PixelFormat::Argb32;
    const bool keepAlpha = info.format == PixelFormat::Argb32;
    const std::vector<uint32_t> lookup =
        f.layout == Layout::Indexed ? LookupTable(info.palette) : std::vector<uint32_t>();
    const size_t rowBytes = (size_t(f.width) * f.bitCount + 7) / 8;
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* in = f.StoredRow(data, y);
        uint8_t* row = top + y * stride;
        switch (f.layout) {
            case Layout::Indexed:
                if (!IndicesInRange(in, f.width, f.bitCount, f.colours)) return false;
                if (argb) {
                    // The row buffer serves as its own scratch space: indices fill its first width
                    // bytes and are then widened in place. Pixel 0 covers bytes 0 to 3, which hold
                    // indices 0 to 3, so the conversion must not overwrite indices it has yet to
                    // read.
                    ExpandIndices(in, f.width, f.bitCount, row);
                    IndicesToArgb(row, f.width, lookup.data(), row);
                } else {
                    std::memcpy(row, in, rowBytes);
                }
                break;
            case Layout::Rgb555:
                if (argb) Rgb555ToArgb(in, f.width, row);
                else std::memcpy(row, in, rowBytes);
                break;
            case Layout::Rgb24:
                if (argb) Rgb24ToArgb(in, f.width, row);
                else std::memcpy(row, in, rowBytes);
                break;
            case Layout::Rgb32:
                if (keepAlpha) std::memcpy(row, in, rowBytes);
                else Rgb32ToArgb(in, f.width, row);
                break;
            case Layout::Fields16:
            case Layout::Fields32:
                // 32-bit fields give 4-byte pixels even when the format is Rgb32, whereas 16-bit
                // ones give 3 unless ARGB is asked for, in line with the formats Probe reports.
                FieldsRow(in, f, argb || f.bitCount == 32, keepAlpha, row);
                break;
            case Layout::Rle:
                break;
        }
    }
    return true;
}

}  // namespace

const Decoder kBmpDecoder = {Matches, Probe, Read};

// 24-bit rows without alpha, 32-bit rows with it; bottom row first.
bool EncodeBmp(ArgbRows& rows, OutputFile& out) {
    const bool alpha = rows.HasAlpha();
    const int bitCount = alpha ? 32 : 24;
    const int width = rows.Width();
    const int height = rows.Height();
    int32_t pitch = 0;
    int64_t imageBytes = 0;
    // 54 is the 14-byte file header plus the 40-byte info header; the whole file's size must fit
    // 32 bits.
    if (!ComputePitch(width, bitCount, &pitch) || !ComputeImageBytes(pitch, height, &imageBytes) ||
        imageBytes > UINT32_MAX - 54)
        return false;
    // Zeroed, so the fields not set below, among them compression and colour count, mean
    // uncompressed and no table.
    uint8_t header[kBmpFileHeaderBytes + 40] = {};
    MakeBmpFileHeader(40, static_cast<uint32_t>(imageBytes), header);
    uint8_t* info = header + kBmpFileHeaderBytes;
    PutLe32(info, 40);
    PutLe32(info + 4, static_cast<uint32_t>(width));
    // A positive height declares bottom-up rows, which the loop from height - 1 down to 0 has to
    // match.
    PutLe32(info + 8, static_cast<uint32_t>(height));
    PutLe16(info + 12, 1);
    PutLe16(info + 14, static_cast<uint32_t>(bitCount));
    PutLe32(info + 20, static_cast<uint32_t>(imageBytes));
    if (!out.Write(header, sizeof header)) return false;
    // One zeroed buffer serves all rows; only pixel bytes are overwritten, so the padding is
    // written as zeros.
    std::vector<uint8_t> line(static_cast<size_t>(pitch), 0);
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* p = rows.Row(y);
        if (alpha) {
            std::memcpy(line.data(), p, size_t(width) * 4);
        } else {
            for (int x = 0; x < width; ++x) {
                line[3 * size_t(x)] = p[4 * x];
                line[3 * size_t(x) + 1] = p[4 * x + 1];
                line[3 * size_t(x) + 2] = p[4 * x + 2];
            }
        }
        if (!out.Write(line.data(), line.size())) return false;
    }
    return true;
}

}  // namespace kelto::platform
