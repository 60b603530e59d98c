/*
 * Transfers a rectangle between two images, either as whole pixels or into the destination's alpha
 * bytes alone. Each entry checks depths and buffers, clips the rectangle, obtains through
 * StableSource a source that is not the destination, and then copies row by row; whole unpadded
 * rows take a single copy instead. Every return of 0 comes before the first byte is written, so a
 * refused call leaves the destination unchanged.
 */
#include "compose/BlockTransfer.h"

#include <cstring>
#include <memory>

#include "compose/Clip.h"
#include "compose/CopyRows.h"
#include "image/KernelLevel.h"
#include "image/StableSource.h"
#include "image/StreamedStores.h"

namespace kelto {
namespace {

// Mask value of a source pixel, by the source's depth.
enum class MaskForm { Level8, Blue24, Alpha32 };

// Colour bytes change only where the mask is 0; other pixels keep their colour and take the new
// alpha. With Blue24 a mask pixel of bytes 0, 200, 200 counts as 0, since only the first byte is
// read, and the destination pixel becomes 0, 0, 0, 0.
template <MaskForm form>
void MaskRow(uint8_t* d, const uint8_t* s, int width) {
    constexpr int step = form == MaskForm::Level8 ? 1 : (form == MaskForm::Blue24 ? 3 : 4);
    constexpr int offset = form == MaskForm::Alpha32 ? 3 : 0;
    for (int i = 0; i < width; ++i, d += 4, s += step) {
        const uint8_t m = s[offset];
        if (m == 0) d[0] = d[1] = d[2] = 0;
        d[3] = m;
    }
}

const KernelSet<copy_rows::CopyFn> kCopyKernels{
    copy_rows::CopyPlain, KELTO_SSE2_KERNEL(copy_rows::CopySse2),
    KELTO_AVX2_KERNEL(copy_rows::CopyAvx2), KELTO_AVX512_KERNEL(copy_rows::CopyAvx512)};

}  // namespace

// The count is in words, hence the factor 4; the vector kernels are also handed this function.
void copy_rows::CopyPlain(uint8_t* out, const uint8_t* in, size_t count) {
    std::memcpy(out, in, 4 * count);
}

int BltImage(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
             int height, int srcX, int srcY) {
    if (destination.BitCount() != source.BitCount()) return 0;
    if (!destination.HasPixels() || !source.HasPixels()) return 0;
    const ClippedTransfer r = ClipTransfer(destination, source, dstX, dstY, width, height, srcX,
                                           srcY, SourceOrigin::Clip);
    const int bitCount = source.BitCount();
    const int64_t rowBytes = int64_t{bitCount} * r.destination.width / 8;
    // Width is tested before height because the results differ: no width left gives 0, no height
    // left gives 1, and a rectangle empty both ways gives 0.
    if (rowBytes <= 0) return 0;
    if (r.destination.height <= 0) return 1;
    std::unique_ptr<DibImage> copy;
    const DibImage* src = StableSource(destination, source, copy);
    if (!src) return 0;
    const size_t n = static_cast<size_t>(rowBytes);
    // Both pitches must equal the row's bytes, or one copy would run through padding or pixels
    // outside the rectangle. At 24 bits, 4 pixels fill a 12-byte pitch, while 5 pixels need 15
    // bytes of 16 and go row by row.
    if (rowBytes == destination.Pitch() && rowBytes == src->Pitch()) {
        // Whole rows of both images without padding lie end to end: one copy
        // from the lowest address, the bottom row.
        const PixelRect& d = r.destination;
        uint8_t* out = destination.PixelAddress(d.left, d.top + d.height - 1);
        const uint8_t* in = src->PixelAddress(r.sourceLeft, r.sourceTop + d.height - 1);
        const size_t bytes = n * static_cast<size_t>(d.height);
        // Rows at a pitch without padding are a whole number of 4-byte words.
        // Below the streaming size memcpy does best.
        if (bytes >= kStreamedStoresFromBytes)
            kCopyKernels.Get()(out, in, bytes / 4);
        else
            std::memcpy(out, in, bytes);
        return 1;
    }
    // The callback ignores the width in pixels because n already holds the row's length in bytes.
    ForEachRow(destination, *src, r,
               [n](uint8_t* d, const uint8_t* s, int) { std::memcpy(d, s, n); });
    return 1;
}

int BltMask(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
            int height, int srcX, int srcY) {
    // Negative source origins are refused here because MustBeInside leaves them unclipped.
    if (destination.BitCount() != source.BitCount() || srcX < 0 || srcY < 0) return 0;
    if (source.BitCount() != 32 || !destination.HasPixels() || !source.HasPixels()) return 0;
    const ClippedTransfer r = ClipTransfer(destination, source, dstX, dstY, width, height, srcX,
                                           srcY, SourceOrigin::MustBeInside);
    if (r.Empty()) return 1;
    std::unique_ptr<DibImage> copy;
    const DibImage* src = StableSource(destination, source, copy);
    if (!src) return 0;
    ForEachRow(destination, *src, r, [](uint8_t* d, const uint8_t* s, int n) {
        for (int i = 0; i < n; ++i) d[4 * i + 3] = s[4 * i + 3];
    });
    return 1;
}

int BltMaskEx(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
              int height, int srcX, int srcY) {
    if (srcX < 0 || srcY < 0) return 0;
    if (destination.BitCount() != 32 || !destination.HasPixels()) return 0;
    const int depth = source.BitCount();
    if ((depth != 8 && depth != 24 && depth != 32) || !source.HasPixels()) return 0;
    const ClippedTransfer r = ClipTransfer(destination, source, dstX, dstY, width, height, srcX,
                                           srcY, SourceOrigin::MustBeInside);
    if (r.Empty()) return 1;
    // A mask read from the image it is written into reads the mask as it was.
    std::unique_ptr<DibImage> copy;
    // The local copy has to outlive the row walk, as src may point to it.
    const DibImage* src = StableSource(destination, source, copy);
    if (!src) return 0;
    if (depth == 8)
        ForEachRow(destination, *src, r, MaskRow<MaskForm::Level8>);
    else if (depth == 24)
        ForEachRow(destination, *src, r, MaskRow<MaskForm::Blue24>);
    else
        ForEachRow(destination, *src, r, MaskRow<MaskForm::Alpha32>);
    return 1;
}

}  // namespace kelto
