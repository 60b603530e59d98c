#include "filters/effects/DropShadow.h"

#include <algorithm>
#include <memory>
#include <new>

#include "filters/effects/Blur.h"
#include "filters/effects/ShadowCanvas.h"
#include "filters/engine/EffectTable.h"
#include "geometry/Resize.h"
#include "image/CheckedSize.h"
#include "image/StableSource.h"

namespace kelto {
namespace {

constexpr int kBilinear = 2;

// The entry is also called directly, with any request, so it reads the
// request through the slots of its own row.
constexpr const Effect& kDropShadow = EffectWithId(4);

bool HasDepth(const DibImage& image, int bitCount) {
    return image.HasPixels() && image.BitCount() == bitCount;
}

std::unique_ptr<DibImage> NewImage() { return std::unique_ptr<DibImage>(new (std::nothrow) DibImage()); }

// Both operands of the canvas arithmetic in 64 bits: W + |offset| + half for
// any int offset, INT_MIN included.
int64_t CanvasExtent(int size, int offset, int64_t half) {
    return int64_t{size} + (offset < 0 ? -int64_t{offset} : int64_t{offset}) + half;
}

// The blurred image is wider and taller than the picture by this much: the
// blur reads the picture as if padded by window + 1 pixels on the left and
// top, each pixel of the blurred image averaging picture columns
// x - window - 1 .. x - 2 and the same rows.
int64_t BlurredGrowth(int blur) {
    const int64_t window = std::max(blur, 2);
    return (window + 1) / 2 + (window + 8) / 2;
}

}  // namespace

DropShadowParams DropShadowParams::FromRequest(const FilterRequest& request) {
    const EffectValues values(kDropShadow, request);
    DropShadowParams params;
    params.opacity = values[0];
    const uint32_t colour = static_cast<uint32_t>(values[1]);
    params.colour[0] = static_cast<uint8_t>(colour >> 16);  // blue
    params.colour[1] = static_cast<uint8_t>(colour >> 8);   // green
    params.colour[2] = static_cast<uint8_t>(colour);        // red
    params.colour[3] = static_cast<uint8_t>(colour >> 24);
    params.blur = values[2];
    params.offsetX = values[3];
    params.offsetY = values[4];
    return params;
}

bool DropShadowFits(const DibImage& picture, const DropShadowParams& params) {
    const int64_t w = picture.Width(), h = picture.Height();
    const int64_t grown = BlurredGrowth(params.blur), half = std::max(params.blur, 2) / 2;
    return GrowthFits(w, h, w + grown, h + grown) &&
           GrowthFits(w, h, CanvasExtent(picture.Width(), params.offsetX, half),
                      CanvasExtent(picture.Height(), params.offsetY, half));
}

int BuildShadowImage(DibImage& image, int blur) {
    if (!image.HasPixels() || (image.BitCount() != 24 && image.BitCount() != 32)) return 0;
    const int64_t window = std::max(blur, 2);
    const int64_t half = window / 2;
    const int64_t blurredWidth = image.Width() + BlurredGrowth(blur);
    const int64_t blurredHeight = image.Height() + BlurredGrowth(blur);
    const int64_t width = image.Width() + half, height = image.Height() + half;
    if (blurredWidth > INT32_MAX || blurredHeight > INT32_MAX) return 0;
    std::unique_ptr<DibImage> blurred = NewImage();
    if (!blurred ||
        !blurred->SetContent(static_cast<int>(blurredWidth), static_cast<int>(blurredHeight), 32))
        return 0;
    if (!AlphaBoxBlurClipped(image, *blurred, window + 1, window + 1, window)) return 0;
    if (!image.SetContent(static_cast<int>(width), static_cast<int>(height), 32)) return 0;
    ImageResize(image, *blurred, kBilinear);
    return 1;
}

int AlphaToGray24(const DibImage* source, DibImage* target) {
    if (!source || !target || !HasDepth(*source, 32)) return 0;
    std::unique_ptr<DibImage> privateCopy;
    source = StableSource(*target, *source, privateCopy);
    if (source == nullptr) return 0;
    const int width = source->Width(), height = source->Height();
    if (!target->SetContent(width, height, 24) || !target->HasPixels()) return 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = source->Row(y);
        uint8_t* out = target->Row(y);
        for (int x = 0; x < width; ++x, in += 4, out += 3) out[0] = out[1] = out[2] = in[3];
    }
    return 1;
}

namespace {

template <int Step>
void GreyRow(const uint8_t* in, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x, in += Step)
        out[x] = static_cast<uint8_t>((in[0] + in[1] + in[2]) / 3);
}

}  // namespace

int GreyLevelsInto(const DibImage& picture, DibImage* grey) {
    if (!grey || grey == &picture || !picture.HasPixels()) return 0;
    const int bitCount = picture.BitCount();
    if (bitCount != 24 && bitCount != 32) return 0;
    const int width = picture.Width(), height = picture.Height();
    if (!grey->SetContent(width, height, 8)) return 0;
    for (int y = 0; y < height; ++y) {
        if (bitCount == 32)
            GreyRow<4>(picture.Row(y), grey->Row(y), width);
        else
            GreyRow<3>(picture.Row(y), grey->Row(y), width);
    }
    return 1;
}

int ConvertToGray8(DibImage* image) {
    if (!image || !image->HasPixels()) return 0;
    const int bitCount = image->BitCount();
    if (bitCount != 24 && bitCount != 32) return 0;
    std::unique_ptr<DibImage> copy = NewImage();
    if (!copy || !copy->CopyFrom(*image)) return 0;
    return GreyLevelsInto(*copy, image);
}

int ApplyMaskAlpha(DibImage* destination, const DibImage* mask, int x, int y, int width,
                   int height, int maskX, int maskY, int percent) {
    if (!destination || !mask || !HasDepth(*mask, 8) || maskX < 0 || maskY < 0) return 0;
    // Pixels are addressed as 4 bytes: any other depth would be overrun.
    if (!HasDepth(*destination, 32)) return 0;
    int64_t left = x, top = y, mx = maskX, my = maskY;
    int64_t w = width == -1 ? mask->Width() : width;
    int64_t h = height == -1 ? mask->Height() : height;
    if (left < 0) {
        w += left;
        mx -= left;
        left = 0;
    }
    if (top < 0) {
        h += top;
        my -= top;
        top = 0;
    }
    w = std::min({w, destination->Width() - left, mask->Width() - mx});
    h = std::min({h, destination->Height() - top, mask->Height() - my});
    // An empty width leaves the mask origin possibly far outside the mask, so
    // no row address is formed for it.
    if (h <= 0 || w <= 0) return 1;
    // The scaled level of each mask level, once. 64 bits: any percent keeps
    // the product exact before the low byte is taken.
    uint8_t scaled[256];
    for (int level = 0; level < 256; ++level)
        scaled[level] = static_cast<uint8_t>(int64_t{level} * percent / 100);
    for (int64_t j = 0; j < h; ++j) {
        const uint8_t* levels = mask->PixelAddress(static_cast<int>(mx), static_cast<int>(my + j));
        uint8_t* out =
            destination->PixelAddress(static_cast<int>(left), static_cast<int>(top + j));
        for (int64_t i = 0; i < w; ++i, out += 4) {
            const uint8_t v = scaled[levels[i]];
            if (v == 0) out[0] = out[1] = out[2] = 0;
            out[3] = v;
        }
    }
    return 1;
}

int ApplyDropShadow(DibImage* destination, DibImage* source, const FilterRequest* request) {
    if (!destination || !request || !source || !source->HasPixels() || source->BitCount() < 24)
        return 0;
    if (source->BitCount() != 24 && source->BitCount() != 32) return 0;
    const DropShadowParams params = DropShadowParams::FromRequest(*request);
    if (destination->IsEmpty() || destination->BitCount() != 32) return 1;
    if (!destination->HasPixels() || !DropShadowFits(*source, params)) return 0;
    try {
        // A 32-bit picture: a 24-bit source becomes an opaque copy, and a
        // source that is the destination a copy that outlives its re-creation.
        std::unique_ptr<DibImage> copy;
        const DibImage* picture = source;
        if (source->BitCount() != 32 || source == destination) {
            copy = CreatePaddedImage(*source, 0, 0, 0, 0);
            if (!copy) return 0;
            picture = copy.get();
        }
        // The blurred image BuildShadowImage makes, whose size it refuses
        // beyond the int range, and the shadow it resizes that to.
        const int64_t window = std::max(params.blur, 2), half = window / 2;
        const int64_t blurredWidth = picture->Width() + BlurredGrowth(params.blur);
        const int64_t blurredHeight = picture->Height() + BlurredGrowth(params.blur);
        if (blurredWidth > INT32_MAX || blurredHeight > INT32_MAX) return 0;

        const int64_t canvasWidth = CanvasExtent(picture->Width(), params.offsetX, half);
        const int64_t canvasHeight = CanvasExtent(picture->Height(), params.offsetY, half);
        if (canvasWidth > INT32_MAX || canvasHeight > INT32_MAX) return 0;
        // The canvas fits, so each offset lies within the int range negated.
        const int64_t ox = params.offsetX, oy = params.offsetY;
        ShadowPlan plan;
        plan.picture = picture;
        plan.window = window;
        plan.blurredWidth = blurredWidth;
        plan.blurredHeight = blurredHeight;
        plan.maskWidth = static_cast<int>(picture->Width() + half);
        plan.maskHeight = static_cast<int>(picture->Height() + half);
        plan.maskX = static_cast<int>(std::max<int64_t>(ox, 0));
        plan.maskY = static_cast<int>(std::max<int64_t>(oy, 0));
        // Opacities beyond 0..100 would wrap the scaled levels; a user asking
        // for more than full opacity gets full opacity.
        plan.opacity = std::min(std::max(params.opacity, 0), 100);
        plan.fill = uint32_t{params.colour[0]} | uint32_t{params.colour[1]} << 8 |
                    uint32_t{params.colour[2]} << 16;
        plan.pictureX = static_cast<int>(std::max<int64_t>(-ox, 0));
        plan.pictureY = static_cast<int>(std::max<int64_t>(-oy, 0));
        if (!PaintShadowCanvas(*destination, static_cast<int>(canvasWidth),
                               static_cast<int>(canvasHeight), plan))
            return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

}  // namespace kelto
