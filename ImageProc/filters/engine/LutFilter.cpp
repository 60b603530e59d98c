#include "filters/engine/LutFilter.h"

namespace kelto {

void FCPixelLUTRoutine::BeginPass(DibImage&, RECT&) {
    BuildTable();
    for (int i = 0; i < 256; ++i) {
        const uint8_t mapped = static_cast<uint8_t>(table[i]);
        blueBytes_[i] = blueSwitch ? mapped : static_cast<uint8_t>(i);
        greenBytes_[i] = greenSwitch ? mapped : static_cast<uint8_t>(i);
        redBytes_[i] = redSwitch ? mapped : static_cast<uint8_t>(i);
    }
}

void FCPixelLUTRoutine::ApplyToRow(DibImage&, int, int left, int right, uint8_t* row, int step) {
    for (int x = left; x < right; ++x, row += step) {
        row[0] = blueBytes_[row[0]];
        row[1] = greenBytes_[row[1]];
        row[2] = redBytes_[row[2]];
    }
}

void FCPixelLUTRoutine::ApplyToWords(uint8_t* out, const uint8_t* in, size_t count) const {
    for (size_t i = 0; i < count; ++i, in += 4, out += 4) {
        const uint8_t alpha = in[3];
        out[0] = blueBytes_[in[0]];
        out[1] = greenBytes_[in[1]];
        out[2] = redBytes_[in[2]];
        out[3] = alpha;
    }
}

}  // namespace kelto
