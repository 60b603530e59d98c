// How the whole-image blurs accept a source and make their destination ready
// to receive the result.
#pragma once

#include <cstdint>

#include "image/DibImage.h"

namespace kelto {
namespace blur_destination {

// A picture the blurs read: pixels of 24 or 32 bits.
bool IsBlurSource(const DibImage* image);

// Makes destination a copy of source. A destination whose header already has
// the source's shape but does not describe its own buffer would be kept as it
// is by the copy (same shape is a no-op), so it is refused untouched instead.
bool CopyInto(DibImage& destination, const DibImage& source);

// A destination that cannot receive the result in place is re-created as a
// copy of the source; acceptWide also lets a 32-bit destination of the
// source's size through for a 24-bit source.
bool PrepareDestination(DibImage& destination, const DibImage& source, bool acceptWide);

// Accumulators: 32 bits whenever the largest sum of 255 * 255 products fits.
constexpr uint64_t kMaxProductsIn32 = 0xFFFFFFFFull / (255u * 255u);  // 66051

}  // namespace blur_destination
}  // namespace kelto
