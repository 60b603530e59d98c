/*
 * Maps the colour bytes of pixels through one table per channel. BeginPass has the subclass fill
 * the shared table and derives three byte tables from it, which the row code reads, so it must run
 * before ApplyToRow or ApplyToWords. Four-byte pixels go through the kernel that kLutKernels
 * supplies, others through a plain loop.
 */
#include "filters/engine/LutFilter.h"

#include "filters/engine/LutRows.h"
#include "image/KernelLevel.h"

namespace kelto {
namespace {

const KernelSet<lut_rows::LutFn> kLutKernels{lut_rows::LutPlain, nullptr, nullptr,
                                             KELTO_AVX512_KERNEL(lut_rows::LutAvx512)};

}  // namespace

void lut_rows::LutPlain(uint8_t* out, const uint8_t* in, size_t count, const uint8_t* blue,
                        const uint8_t* green, const uint8_t* red) {
    for (size_t i = 0; i < count; ++i, in += 4, out += 4) {
        const uint8_t alpha = in[3];
        out[0] = blue[in[0]];
        out[1] = green[in[1]];
        out[2] = red[in[2]];
        out[3] = alpha;
    }
}

void FCPixelLUTRoutine::BeginPass(DibImage&, RECT&) {
    BuildTable();
    for (int i = 0; i < 256; ++i) {
        // Keeps the low byte, as ApplyToPixel does: an entry of 300 becomes 44.
        const uint8_t mapped = static_cast<uint8_t>(table[i]);
        blueBytes_[i] = blueSwitch ? mapped : static_cast<uint8_t>(i);
        greenBytes_[i] = greenSwitch ? mapped : static_cast<uint8_t>(i);
        redBytes_[i] = redSwitch ? mapped : static_cast<uint8_t>(i);
    }
}

void FCPixelLUTRoutine::ApplyToRow(DibImage&, int, int left, int right, uint8_t* row, int step) {
    // The kernels step by 4 bytes and write a fourth one, which in a 3-byte layout would belong to
    // the next pixel.
    if (step == 4) {
        ApplyToWords(row, row, static_cast<size_t>(right - left));
        return;
    }
    for (int x = left; x < right; ++x, row += step) {
        row[0] = blueBytes_[row[0]];
        row[1] = greenBytes_[row[1]];
        row[2] = redBytes_[row[2]];
    }
}

void FCPixelLUTRoutine::ApplyToWords(uint8_t* out, const uint8_t* in, size_t count) const {
    kLutKernels.Get()(out, in, count, blueBytes_, greenBytes_, redBytes_);
}

}  // namespace kelto
