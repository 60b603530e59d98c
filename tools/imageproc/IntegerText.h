// Whole numbers, sizes, offsets and colours as typed on a command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace imageproc {

// Decimal with an optional sign, or hexadecimal after "0x"; nothing else may
// follow. No result when the text is not such a number or leaves int32.
std::optional<int32_t> ParseInt32(const std::string& text);

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};
// A size as asked for: "640x480" (or "640X480"), "640x" or "x480" (the other
// side keeps the proportions), or "50%".
struct SizeRequest {
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    std::optional<int32_t> percent;  // both sides scaled by it
};
std::optional<SizeRequest> ParseSizeRequest(const std::string& text);

struct Offset {
    int32_t x = 0;
    int32_t y = 0;
};
// "X,Y", either may be negative.
std::optional<Offset> ParseOffset(const std::string& text);

// "RRGGBB", optionally after '#'; gives 0xRRGGBB.
std::optional<uint32_t> ParseRgb(const std::string& text);

}  // namespace imageproc
