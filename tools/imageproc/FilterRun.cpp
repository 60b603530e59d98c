#include "FilterRun.h"

#include <algorithm>
#include <cstring>

#include "ToolError.h"

namespace imageproc {
namespace {

// Some effects (the halo) leave an 8-bit map of levels whose colour table is
// still the black one of a fresh image; a grey ramp makes the levels visible
// when the result is written as a picture.
void ShowLevelsAsGrey(DibImage* image) {
    if (DIGetBitCount(image) != 8) return;
    BITMAPINFO* info = DIGetBitmapInfo(image);
    if (!info || DIGetBitmapInfoSize(image) < 40 + 256 * 4) return;
    // The table follows the 40-byte header; addressed as bytes, since the
    // record declares it as a one-entry array.
    uint8_t* table = reinterpret_cast<uint8_t*>(info) + 40;
    static const uint8_t black[256 * 4] = {};
    if (std::memcmp(table, black, sizeof black) != 0) return;
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<uint8_t>(i);
        uint8_t* entry = table + 4 * i;
        entry[0] = entry[1] = entry[2] = level;
        entry[3] = 0;
    }
}

}  // namespace

Image RunFilter(DibImage* source, const FilterRequest& request, const std::string& what) {
    // The destination starts as a copy of the source: the whole-image blurs
    // write into the destination as they find it and the drop shadow wants a
    // 32-bit one.
    Image destination = NewImage();
    if (!DICopyImage(destination.get(), source)) throw ToolError(what + ": out of memory");
    if (!IRImageFitler(destination.get(), source, &request, nullptr, nullptr))
        throw ToolError(what + ": the library refused filter id " + std::to_string(request.id) +
                        " for this image");
    ShowLevelsAsGrey(destination.get());
    return destination;
}

namespace {

constexpr int32_t kWindowBlurId = 3;

// The 32-bit picture inside a frame `margin` pixels wide that repeats its
// edge pixels outward.
Image ExtendEdges(DibImage* picture, int margin, const std::string& what) {
    const int width = DIGetWidth(picture), height = DIGetHeight(picture);
    Image extended = NewImage();
    if (DIGetBitCount(picture) != 32 ||
        !DISetContent(extended.get(), width + 2 * margin, height + 2 * margin, 32))
        throw ToolError(what + ": out of memory");
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height + 2 * margin; ++y) {
        const int from = std::clamp(y - margin, 0, height - 1);
        const uint8_t* source = RowFromTop(picture, from);
        uint8_t* row = RowFromTop(extended.get(), y);
        for (int x = 0; x < margin; ++x) std::memcpy(row + 4 * x, source, 4);
        std::memcpy(row + 4 * margin, source, rowBytes);
        uint8_t* right = row + 4 * (margin + width);
        for (int x = 0; x < margin; ++x) std::memcpy(right + 4 * x, source + rowBytes - 4, 4);
    }
    return extended;
}

Image CropMargin(DibImage* picture, int margin, const std::string& what) {
    const int width = DIGetWidth(picture) - 2 * margin, height = DIGetHeight(picture) - 2 * margin;
    Image cropped = NewImage();
    if (!DISetContent(cropped.get(), width, height, 32)) throw ToolError(what + ": out of memory");
    for (int y = 0; y < height; ++y)
        std::memcpy(RowFromTop(cropped.get(), y), RowFromTop(picture, y + margin) + 4 * margin,
                    static_cast<std::size_t>(width) * 4);
    return cropped;
}

}  // namespace

Image RunEffect(DibImage* source, const FilterRequest& request, const std::string& what, bool raw) {
    if (raw || request.id != kWindowBlurId || DIGetBitCount(source) != 32)
        return RunFilter(source, request, what);
    // The window reaches radius / 2 pixels out; a frame of the whole radius
    // covers it with room to spare.
    const int margin = std::clamp<int32_t>(request.value[0], 2, 4096);
    Image extended = ExtendEdges(source, margin, what);
    Image blurred = RunFilter(extended.get(), request, what);
    if (DIGetWidth(blurred.get()) != DIGetWidth(extended.get()) ||
        DIGetHeight(blurred.get()) != DIGetHeight(extended.get()) || DIGetBitCount(blurred.get()) != 32)
        throw ToolError(what + ": the blur changed the picture's size");
    return CropMargin(blurred.get(), margin, what);
}

}  // namespace imageproc
