#include "io/device/FormatConversion.h"

#include "image/RowConversion.h"

namespace kelto {
namespace {

uint32_t* ColourRow(DibImage& image, int y) {
    // 32-bit rows start at multiples of 4 in a malloc'd buffer.
    return reinterpret_cast<uint32_t*>(image.Row(y));
}

}  // namespace

int ConvertFormat(DibImage* image, int bitCount) {
    const int current = image ? image->BitCount() : 0;
    if (current == bitCount) return 1;
    if (!image || !HasConvertibleRows(*image)) return 0;
    const int width = image->Width(), height = image->Height();
    if (width == 0 || height == 0) return 0;

    const RowToColours convert = SelectRowToColours(current);
    if (current == 32) {
        // Re-shaping to the same shape keeps the buffer: only alpha changes.
        for (int y = 0; y < height; ++y) {
            uint32_t* row = ColourRow(*image, y);
            convert(reinterpret_cast<const uint8_t*>(row), 0, width, nullptr, row);
        }
        return 1;
    }

    ColourLookup lookup;
    BuildColourLookup(*image, &lookup);
    // The result is built beside the image, which stays as it was if the new
    // buffer cannot be had, and then takes the result's blocks.
    DibImage converted;
    if (!converted.SetContent(width, height, 32)) return 0;
    for (int y = 0; y < height; ++y)
        convert(image->Row(y), 0, width, lookup.colour, ColourRow(converted, y));
    image->Swap(converted);
    return 1;
}

}  // namespace kelto
