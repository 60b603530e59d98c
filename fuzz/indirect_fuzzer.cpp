// libFuzzer target: DICreateIndirect on a description built from the bytes:
// a flag byte (bit 0: the pixels in a block of their own instead of after the
// colour table), then the header, colour table and pixels. A host hands over
// blocks as large as its header says (the colour-table size rule and
// biSizeImage), so the blocks are made exactly that large, zero beyond the
// bytes: a read past what the description claims is caught. A created image
// must then copy, convert and draw into a bitmap as any other.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Kelto_ImageProc.h"
#include "image/CheckedSize.h"

namespace {

// Descriptions claiming more are skipped: the blocks would be too large to
// hand over, and refusing them needs no more than the header anyway.
constexpr int64_t kMaxClaimedBytes = int64_t{1} << 16;
constexpr int64_t kMaxWorkedPixels = int64_t{1} << 20;

std::unique_ptr<uint8_t[]> Block(const uint8_t* data, size_t available, size_t length) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[length == 0 ? 1 : length]());
    std::memcpy(block.get(), data, std::min(available, length));
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool separateBits = (data[0] & 1) != 0;
    ++data;
    --size;
    BITMAPINFOHEADER header{};
    std::memcpy(&header, data, std::min(size, sizeof header));
    const int64_t infoBytes = std::max<int64_t>(
        kelto::ColourTableRuleSize(header.biBitCount, header.biClrUsed), sizeof header);
    const int64_t bitsBytes = header.biSizeImage;
    if (infoBytes + bitsBytes > kMaxClaimedBytes) return 0;

    std::unique_ptr<uint8_t[]> info, bits;
    if (separateBits) {
        info = Block(data, size, static_cast<size_t>(infoBytes));
        const size_t used = std::min(size, static_cast<size_t>(infoBytes));
        bits = Block(data + used, size - used, static_cast<size_t>(bitsBytes));
    } else {
        info = Block(data, size, static_cast<size_t>(infoBytes + bitsBytes));
    }
    DibImage* image = DICreateIndirect(reinterpret_cast<const BITMAPINFO*>(info.get()), bits.get());
    if (image == nullptr) return 0;
    // A description may rightly ask for a picture of up to 2 GiB with only a
    // few pixel bytes given; working on such a picture costs the fuzzer's
    // memory, not the library's care, so only smaller ones go on.
    if (int64_t{DIGetWidth(image)} * DIGetHeight(image) > kMaxWorkedPixels) {
        DIDestroy(image);
        return 0;
    }
    DibImage* copy = DICreate();
    DICopyImage(copy, image);
    DIConvertFormat(copy, 32);
    if (HBITMAP bitmap = DICreateHBitmap(image)) cairo_surface_destroy(bitmap);
    DIDestroy(copy);
    DIDestroy(image);
    return 0;
}
