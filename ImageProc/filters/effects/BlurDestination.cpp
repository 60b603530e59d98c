/*
 * Decides whether a blur can write straight into its destination: a matching one with pixels keeps
 * its old contents, and any other goes through a copy of the source, whose failure is returned as
 * false.
 */
#include "filters/effects/BlurDestination.h"

namespace kelto {
namespace blur_destination {
namespace {

bool SameShape(const DibImage& a, const DibImage& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.BitCount() == b.BitCount();
}

}  // namespace

bool IsBlurSource(const DibImage* image) {
    return image && image->HasPixels() && (image->BitCount() == 24 || image->BitCount() == 32);
}


bool CopyInto(DibImage& destination, const DibImage& source) {
    // Copying onto itself succeeds without a look at the pixels.
    if (&destination == &source) return true;
    if (SameShape(destination, source) && !destination.HasPixels()) return false;
    return destination.CopyFrom(source) && destination.HasPixels();
}

bool PrepareDestination(DibImage& destination, const DibImage& source, bool acceptWide) {
    const bool sizeMatches =
        destination.Width() == source.Width() && destination.Height() == source.Height();
    // With acceptWide, a 24-bit source may keep a 32-bit destination; a 24-bit destination for a
    // 32-bit source is still replaced.
    const bool depthMatches = destination.BitCount() == source.BitCount() ||
                              (acceptWide && destination.BitCount() == 32);
    if (sizeMatches && depthMatches && destination.HasPixels()) return true;
    return CopyInto(destination, source);
}

}  // namespace blur_destination
}  // namespace kelto
