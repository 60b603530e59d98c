// The calls of the API-sequence fuzzer, one byte each in its input (taken
// modulo kOpCount); the seed maker writes sequences of them.
#pragma once

#include <cstdint>

namespace kelto_fuzz {

enum Op : uint8_t {
    kSetContent,
    kCopyImage,
    kCreateIndirect,
    kDestroy,
    kGetters,
    kEditHeader,
    kWritePixels,
    kLoad,
    kLoad32,
    kLoadResource,
    kSave,
    kSaveEx,
    kBltDraw,
    kCreateHBitmap,
    kConvertFormat,
    kAlphaBlend,
    kAlphaBlendEx,
    kMergeImage,
    kBltImage,
    kBltMask,
    kBltMaskEx,
    kFillColor32,
    kFillColor32Ex,
    kFillPatch,
    kFillPatchEx,
    kMaskImage,
    kResize,
    kResizeEx,
    kThumbnail,
    kAlphaResize,
    kAlphaResizeEx,
    kStretchMask,
    kStretchMaskEx,
    kRotate,
    kRotateSmooth,
    kTransform,
    kFilterCatalogue,
    kFilter,
    kOpCount
};

// Images of the pool are chosen by one byte b: a null handle when b % 16 is
// 15, else slot b % kPoolSize.
constexpr int kPoolSize = 4;

}  // namespace kelto_fuzz
