// What a row of the effect table says about one request id: its name, whether
// the catalogue lists it, how the dispatcher runs it, and the request values
// it reads. The rows themselves are in EffectTable.h.
#pragma once

#include <cstdint>

#include "Kelto_ImageProc.h"

namespace kelto {

class EffectValues;

constexpr int kRequestValueCount = 7;  // FilterRequest::value
constexpr int kNoValue = -1;           // the position of an unused slot

// One request value an effect reads.
struct ValueSlot {
    int position = kNoValue;  // index into FilterRequest::value
    const char* name = "";    // the catalogue's name, or a description for unlisted values
    int32_t min = 0;          // the range offered to a person; the effect applies
    int32_t max = 0;          // its own limits to whatever it receives
    bool listed = false;      // the catalogue record describes this value
    int32_t defaultValue = 0; // a value that shows the effect well on a photograph
    const char* meaning = ""; // what the value does, with its unit, for people
    const char* keyword = ""; // what a host's keyword argument calls an unlisted value
                              // (listed values go by their catalogue name)
    bool bgrColour = false;   // a colour with red in the low byte (0xBBGGRR)
};

constexpr bool kBgrColour = true;

// How the dispatcher hands a request to the effect:
// - WholeImage: the runner gets the host's images and request as they came.
// - PerPixel: the source must have at least 24 bits; the destination becomes
//   a copy of it and the runner filters that copy in place.
// - Geometry: the source must have at least 24 bits; the runner re-shapes the
//   destination from a picture that stays valid while it does.
enum class EffectKind { WholeImage, PerPixel, Geometry };

using WholeImageRunner = int (*)(DibImage* destination, DibImage* source,
                                 const FilterRequest* request);
// 1 when the pass ran (a filter that refuses the image counts as run), 0 when
// the filter could not allocate its working images.
using PixelRunner = int (*)(DibImage& image, const EffectValues& values);
// False when the result or the filter's working copy cannot be made at all (a
// size beyond every limit): the request is refused before the destination is
// touched.
using PixelFits = bool (*)(const DibImage& source, const EffectValues& values);
using GeometryRunner = int (*)(DibImage& destination, const DibImage& picture,
                               const EffectValues& values);
// A per-pixel effect in one pass from a separate source: destination has the
// source's shape and its rows lie in its buffer (DataSize() bytes), and it
// receives the bytes that copying the source and running the PixelRunner over
// the copy would give, reading the source instead of a copy of it.
using PixelIntoRunner = int (*)(DibImage& destination, const DibImage& source,
                                const EffectValues& values);

// The kind and the function of that kind; made by WholeImage, PerPixel and Geometry.
struct EffectRunner {
    EffectKind kind = EffectKind::PerPixel;
    WholeImageRunner wholeImage = nullptr;
    PixelRunner pixel = nullptr;
    PixelFits fits = nullptr;        // null: every request fits
    PixelIntoRunner into = nullptr;  // null: copy, then run in place
    GeometryRunner geometry = nullptr;

    // The same runner with a one-pass form for a separate source.
    constexpr EffectRunner ReadingSource(PixelIntoRunner runInto) const {
        EffectRunner r = *this;
        r.into = runInto;
        return r;
    }
};

constexpr EffectRunner WholeImage(WholeImageRunner run) {
    EffectRunner r;
    r.kind = EffectKind::WholeImage;
    r.wholeImage = run;
    return r;
}
constexpr EffectRunner PerPixel(PixelRunner run, PixelFits fits = nullptr) {
    EffectRunner r;
    r.kind = EffectKind::PerPixel;
    r.pixel = run;
    r.fits = fits;
    return r;
}
constexpr EffectRunner Geometry(GeometryRunner run) {
    EffectRunner r;
    r.kind = EffectKind::Geometry;
    r.geometry = run;
    return r;
}

constexpr bool kListed = true;   // the catalogue has a record for it
constexpr bool kIdOnly = false;  // served by id alone

// A row of the effect table: slots in the order the runner reads them.
struct Effect {
    int32_t id = 0;
    const char* name = "";
    bool listed = false;
    EffectRunner run;
    ValueSlot slots[kRequestValueCount];
};

// A request's values in the order of an effect's slots: values[0] is the value
// the row's first slot places, and so on. Slots the row leaves unused read 0.
class EffectValues {
public:
    constexpr EffectValues(const Effect& effect, const FilterRequest& request) {
        for (int i = 0; i < kRequestValueCount; ++i) {
            const int position = effect.slots[i].position;
            values_[i] = position == kNoValue ? 0 : request.value[position];
        }
    }
    constexpr int32_t operator[](int slot) const { return values_[slot]; }

private:
    int32_t values_[kRequestValueCount] = {};
};

}  // namespace kelto
