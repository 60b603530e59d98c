#include "filters/engine/Dispatch.h"

#include "filters/effects/Blur.h"
#include "filters/effects/DropShadow.h"
#include "filters/engine/PixelRequests.h"
#include "filters/engine/RequestValues.h"
#include "geometry/ImageRegion.h"
#include "geometry/Resample.h"
#include "geometry/Rotate.h"

namespace kelto {
namespace {

namespace rv = request_values;

// Whole-image effects are called with the request as the host sent it.
using WholeImageEntry = int (*)(DibImage* destination, DibImage* source,
                                const FilterRequest* request);

struct WholeImageFilter {
    int id;
    WholeImageEntry entry;
};

// Ids 1 to 4: zoom, motion and box blur, and the drop shadow. An id whose
// entry is still null is refused with 0.
constexpr WholeImageFilter kWholeImageFilters[] = {
    {1, ApplyZoomBlur},
    {2, ApplyMotionBlur},
    {3, ApplyGaussBlur},
    {4, ApplyDropShadow},
};

// Requests 300 to 501 read a source of at least 24 bits whose rows lie in its
// buffer.
bool IsFilterableSource(const DibImage& source) {
    return !source.IsEmpty() && source.BitCount() >= 24 && source.HasPixels();
}

// The picture to read when destination and source may be the same image: that
// image is re-shaped before it is read, so it is read through a copy.
const DibImage* StableSource(const DibImage& destination, const DibImage& source,
                             DibImage& privateCopy) {
    if (&destination != &source) return &source;
    return privateCopy.CopyFrom(source) ? &privateCopy : nullptr;
}

}  // namespace

int ApplyPixelRequest(DibImage& destination, const DibImage& source,
                      const FilterRequest& request) {
    if (!IsFilterableSource(source)) return 0;
    const PixelRequestEntry* entry = FindPixelRequest(request.id);
    if (entry && entry->fits && !entry->fits(source, request)) return 0;
    if (!destination.CopyFrom(source)) return 0;
    return entry ? entry->run(destination, request) : 1;
}

int ApplyResizeRequest(DibImage& destination, const DibImage& source,
                       const FilterRequest& request) {
    if (!IsFilterableSource(source)) return 0;
    DibImage privateCopy;
    const DibImage* picture = StableSource(destination, source, privateCopy);
    if (picture == nullptr) return 0;
    const int width = request.value[rv::Resize::width];
    const int height = request.value[rv::Resize::height];
    const ImageRegion from =
        MakeImageRegion(picture->Header(), const_cast<uint8_t*>(picture->Bits()));
    // The kernels refuse before they write, so a destination that already has
    // the shape is resampled into directly. Any other is re-shaped only when
    // the resampling succeeds: a refused request (a mode outside the table, a
    // shape the kernels or the allocator refuse) leaves the destination as it
    // was instead of re-shaped and zeroed.
    if (destination.HasPixels() && destination.Width() == width &&
        destination.Height() == height && destination.BitCount() == picture->BitCount())
        return ResampleRegion(from, MakeImageRegion(destination), request.value[rv::Resize::mode]);
    DibImage result;
    if (!result.SetContent(width, height, picture->BitCount())) return 0;
    if (!ResampleRegion(from, MakeImageRegion(result), request.value[rv::Resize::mode])) return 0;
    destination.Swap(result);
    return 1;
}

int ApplyRotateRequest(DibImage& destination, const DibImage& source,
                       const FilterRequest& request) {
    if (!IsFilterableSource(source)) return 0;
    DibImage privateCopy;
    const DibImage* picture = StableSource(destination, source, privateCopy);
    if (picture == nullptr) return 0;
    const int angle = request.value[rv::Rotate::angle];
    if (request.value[rv::Rotate::smooth] != 0) {
        RotateSmooth(destination, *picture, angle);
    } else {
        RotateNearest(destination, *picture, angle);
    }
    return 1;
}

int DispatchFilter(DibImage* destination, DibImage* source, const FilterRequest* request) {
    if (destination == nullptr || source == nullptr || request == nullptr) return 0;
    const int id = request->id;
    for (const WholeImageFilter& f : kWholeImageFilters)
        if (f.id == id) return f.entry ? f.entry(destination, source, request) : 0;
    if (id >= 300 && id <= 499) return ApplyPixelRequest(*destination, *source, *request);
    if (id == 500) return ApplyResizeRequest(*destination, *source, *request);
    if (id == 501) return ApplyRotateRequest(*destination, *source, *request);
    return 0;
}

}  // namespace kelto
