#include "io/OverWhite.h"

#include <cstring>

namespace kelto {

// 255 * (255 - a) is a multiple of 255, so the quotient splits exactly into
// (255 - a) + (c * a) / 255. For c * a <= 65025 the division is
// (x + 1 + (x >> 8)) >> 8, exact over that range. Blue and red share one word
// as two 16-bit lanes (no lane ever carries into the next), green has its own,
// so a pixel costs two multiplications and the loop vectorises on 32-bit lanes.
void CompositeRowOverWhite(const uint8_t* __restrict source, int width,
                           uint8_t* __restrict out) {
    for (int i = 0; i < width; ++i) {
        uint32_t v;
        std::memcpy(&v, source + 4 * static_cast<ptrdiff_t>(i), 4);
        const uint32_t a = v >> 24, clear = 255 - a;
        const uint32_t blueRed = (v & 0x00FF00FFu) * a;
        const uint32_t green = ((v >> 8) & 0xFFu) * a;
        const uint32_t blueRedLevels =
            ((blueRed + 0x00010001u + ((blueRed >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        const uint32_t greenLevel = (green + 1 + (green >> 8)) >> 8;
        const uint32_t pixel =
            0xFF000000u | (blueRedLevels + clear * 0x00010001u) | ((greenLevel + clear) << 8);
        std::memcpy(out + 4 * static_cast<ptrdiff_t>(i), &pixel, 4);
    }
}

bool CompositeOverWhite(const DibImage& source, DibImage* white) {
    if (source.BitCount() != 32 || !source.HasPixels()) return false;
    const int width = source.Width(), height = source.Height();
    if (!white->SetContent(width, height, 32) || !white->HasPixels()) return false;
    if (width == 0 || height == 0) return true;
    const uint8_t* in = source.Row(0);
    uint8_t* out = white->Row(0);
    const ptrdiff_t inStep = source.RowStep(), outStep = white->RowStep();
    for (int y = 0; y < height; ++y, in += inStep, out += outStep)
        CompositeRowOverWhite(in, width, out);
    return true;
}

}  // namespace kelto
