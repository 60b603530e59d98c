// The zoom blur of 32-bit pictures by a fast kernel, one output row at a time
// (ZoomBlur.cpp). The plain loops in ZoomBlur.cpp are the reference: the
// kernel gives their bytes.
#pragma once

#include <cstdint>

namespace kelto {
namespace zoom_rows {

// Sample counts above this are left to the plain loops: with them a pixel's
// weighted colour sums stay below 2^31 (and its alpha sum below 2^24).
constexpr int kMaxSamples = 0x7FFFFFFF / (255 * 255);  // 33025

// One output row of width 32-bit pixels. Sample k of the pixel in column x is
// pixel columns[k * width + x] of picture row rows[k]; the pixel takes its
// samples k < counts[x], every one of them inside its row, and counts lie in
// 1 .. kMaxSamples. columns and counts may be read up to 8 entries beyond
// their last (the values there are not used). Each output pixel becomes
// (colours weighted by alpha / alpha sum, alpha sum / count); where that alpha
// is 0 the pixel's colour bytes are left as they are.
struct ZoomRow {
    const uint8_t* const* rows;
    const int32_t* columns;
    const int32_t* counts;
    int width;
    uint8_t* out;
};

using ZoomRowFn = void (*)(const ZoomRow& row);

void ZoomRowAvx2(const ZoomRow& row);

}  // namespace zoom_rows
}  // namespace kelto
