#include "FilterRun.h"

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

}  // namespace imageproc
