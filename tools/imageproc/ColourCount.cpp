/*
 * Counts the distinct colours of a decoded picture and decides whether its alpha means anything.
 * Pictures of 1, 4 or 8 bits go through their colour table: the entries in use are marked, then
 * compared by colour. Other depths are read pixel by pixel, after a conversion to 32 bits where
 * needed. Both ways settle the alpha question before comparing colours, since it decides whether
 * two values differing only in the top byte are the same colour. A picture without pixels, or one
 * that cannot be converted, gives an empty summary.
 */
#include "ColourCount.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "Image.h"

namespace imageproc {
namespace {

// Alpha that carries information: some value other than fully opaque and not
// zero throughout.
struct AlphaSeen {
    bool nonZero = false;
    bool belowOpaque = false;
    void Add(uint8_t alpha) {
        nonZero |= alpha != 0;
        belowOpaque |= alpha != 255;
    }
    // All 0 or all 255 says nothing, and so does having seen no alpha; a mix of 0 and 255, or 128
    // throughout, counts.
    bool Carried() const { return nonZero && belowOpaque; }
};

// One bit per 24-bit colour.
class ColourSet {
public:
    // 2^24 bits in words of 64 make 262144 words, a fixed 2 MiB however large the picture is.
    ColourSet() : bits_(std::size_t{1} << 24 >> 6) {}
    // The value must be below 2^24, or the index leaves the vector. Colour 65 lands in word 1, bit
    // 1. Counting only newly set bits saves a scan at the end.
    void Add(uint32_t rgb) {
        uint64_t& word = bits_[rgb >> 6];
        const uint64_t bit = uint64_t{1} << (rgb & 63);
        if (!(word & bit)) {
            word |= bit;
            ++count_;
        }
    }
    uint64_t Count() const { return count_; }

private:
    std::vector<uint64_t> bits_;
    uint64_t count_ = 0;
};

ColourSummary SummariseIndexed(DibImage* image, int bits) {
    ColourSummary summary;
    const int infoSize = DIGetBitmapInfoSize(image);
    // The table follows a 40-byte header with 4 bytes an entry: an info size of 1064 means 256
    // entries.
    summary.tableEntries = infoSize > 40 ? (infoSize - 40) / 4 : 0;
    const auto* table = reinterpret_cast<const uint8_t*>(DIGetBitmapInfo(image)) + 40;
    // One flag for each index a pixel can hold, not for each table entry, so a pixel pointing past
    // a short table still has its place.
    std::vector<bool> used(std::size_t{1} << bits);
    const int width = DIGetWidth(image);
    const int perByte = 8 / bits, mask = (1 << bits) - 1;
    for (int y = 0; y < DIGetHeight(image); ++y) {
        const uint8_t* row = RowFromTop(image, y);
        if (bits == 8) {
            for (int x = 0; x < width; ++x) used[row[x]] = true;
            continue;
        }
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and x =
            // 1 gives shift 0.
            const int shift = 8 - bits * (x % perByte + 1);
            used[(row[x / perByte] >> shift) & mask] = true;
        }
    }
    std::vector<uint32_t> colours;
    AlphaSeen alpha;
    for (int index = 0; index < static_cast<int>(used.size()); ++index) {
        if (!used[index]) continue;
        if (index >= summary.tableEntries) {
            colours.push_back(0);  // past the table: black, as the library shows it
            continue;
        }
        uint32_t bgra;
        std::memcpy(&bgra, table + 4 * index, 4);
        alpha.Add(static_cast<uint8_t>(bgra >> 24));
        colours.push_back(bgra);
    }
    // Clears the spare byte so that entries differing only there count as one colour.
    if (!alpha.Carried())
        for (uint32_t& c : colours) c &= 0x00FFFFFFu;
    // std::unique drops only neighbouring duplicates, hence the sort. Two used entries of the same
    // colour count once.
    std::sort(colours.begin(), colours.end());
    summary.colours =
        static_cast<uint64_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
    summary.transparent = alpha.Carried();
    return summary;
}

ColourSummary SummariseDirect(DibImage* picture) {
    // 16-bit and other layouts are read through the library's 32-bit form.
    Image converted;
    DibImage* image = picture;
    const int bits = DIGetBitCount(picture);
    // The conversion works on a copy, so the caller's picture stays as it is. The owner is
    // declared outside this block because the copy is read until the function ends.
    if (bits != 24 && bits != 32) {
        converted = NewImage();
        if (!DICopyImage(converted.get(), picture) || !DIConvertFormat(converted.get(), 32))
            return {};
        image = converted.get();
    }
    const int step = DIGetBitCount(image) / 8;
    const int width = DIGetWidth(image), height = DIGetHeight(image);
    AlphaSeen alpha;
    // At 24 bits no alpha is recorded, so transparent stays false and the loop below never reads a
    // fourth byte.
    if (step == 4)
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = RowFromTop(image, y);
            for (int x = 0; x < width; ++x) alpha.Add(row[4 * x + 3]);
        }
    ColourSummary summary;
    summary.transparent = alpha.Carried();
    // Opaque colours in the bit set; the others, with fully transparent
    // pixels all one colour, in a hash set.
    ColourSet opaque;
    std::unordered_set<uint32_t> translucent;
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = RowFromTop(image, y);
        for (int x = 0; x < width; ++x, p += step) {
            const uint32_t rgb = p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
            const uint8_t a = summary.transparent ? p[3] : 255;
            // Half-transparent 0x0000FF is stored as 0x800000FF, so one colour at two alphas
            // counts twice. The key 0 is left to fully transparent pixels, as any other alpha
            // makes the top byte nonzero.
            if (a == 255) opaque.Add(rgb);
            else translucent.insert(a == 0 ? 0u : rgb | (uint32_t{a} << 24));
        }
    }
    summary.colours = opaque.Count() + translucent.size();
    return summary;
}

}  // namespace

ColourSummary SummariseColours(DibImage* image) {
    const int bits = DIGetBitCount(image);
    if (!DIGetBits(image) || DIGetWidth(image) <= 0 || DIGetHeight(image) <= 0) return {};
    if (bits == 1 || bits == 4 || bits == 8) return SummariseIndexed(image, bits);
    return SummariseDirect(image);
}

}  // namespace imageproc
