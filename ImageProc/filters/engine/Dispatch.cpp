#include "filters/engine/Dispatch.h"

#include <cstdint>
#include <memory>

#include "filters/engine/EffectTable.h"
#include "image/StableSource.h"

namespace kelto {
namespace {

// Per-pixel and geometry requests read a source of at least 24 bits whose rows
// lie in its buffer.
bool IsFilterableSource(const DibImage& source) {
    return !source.IsEmpty() && source.BitCount() >= 24 && source.HasPixels();
}

// Gives a separate destination the source's shape as the copy would, and says
// whether the copy would then write exactly the rows of the picture, so that a
// one-pass runner can write them instead. The copy takes the source's bytes as
// they lie, so the rows match only where both images lay them out at one pitch
// (a host that edits a source's header leaves its rows at the old one). A shape
// that cannot be made empties the destination, as the failed copy does.
bool ShapeForOnePass(DibImage& destination, const DibImage& source, bool* shaped) {
    *shaped = destination.SetContent(source.Width(), source.Height(), source.BitCount()) != 0;
    if (!*shaped) {
        destination.Release();
        return false;
    }
    const int64_t rowBytes = int64_t{destination.Pitch()} * destination.Height();
    return destination.HasPixels() && int64_t{destination.DataSize()} == rowBytes &&
           source.Pitch() == destination.Pitch();
}

// The destination becomes a copy of the source and the row's filter (none for
// an id without a row) runs over it; effects that can read a separate source
// directly write the same bytes in one pass.
int ApplyPixelRequest(DibImage& destination, const DibImage& source, const Effect* effect,
                      const FilterRequest& request) {
    if (!IsFilterableSource(source)) return 0;
    if (effect == nullptr) return destination.CopyFrom(source) ? 1 : 0;
    const EffectValues values(*effect, request);
    if (effect->run.fits && !effect->run.fits(source, values)) return 0;
    if (effect->run.into && &destination != &source) {
        bool shaped = false;
        if (ShapeForOnePass(destination, source, &shaped))
            return effect->run.into(destination, source, values);
        if (!shaped) return 0;
    }
    if (!destination.CopyFrom(source)) return 0;
    return effect->run.pixel(destination, values);
}

// When destination and source are one image, that image is re-shaped before
// it is read, so the runner reads a copy.
int ApplyGeometryRequest(DibImage& destination, const DibImage& source, const Effect& effect,
                         const FilterRequest& request) {
    if (!IsFilterableSource(source)) return 0;
    std::unique_ptr<DibImage> copy;
    const DibImage* picture = StableSource(destination, source, copy);
    if (picture == nullptr) return 0;
    return effect.run.geometry(destination, *picture, EffectValues(effect, request));
}

}  // namespace

int DispatchFilter(DibImage* destination, DibImage* source, const FilterRequest* request) {
    if (destination == nullptr || source == nullptr || request == nullptr) return 0;
    const Effect* effect = FindEffect(request->id);
    if (effect == nullptr) {
        if (!IsPixelRequestId(request->id)) return 0;
        return ApplyPixelRequest(*destination, *source, nullptr, *request);
    }
    switch (effect->run.kind) {
        case EffectKind::WholeImage:
            return effect->run.wholeImage(destination, source, request);
        case EffectKind::PerPixel:
            return ApplyPixelRequest(*destination, *source, effect, *request);
        case EffectKind::Geometry:
            return ApplyGeometryRequest(*destination, *source, *effect, *request);
    }
    return 0;
}

}  // namespace kelto
