// Exact quarter turns and mirrorings of whole pictures, made by the library's
// pixel-copying filters, so that no pixel is resampled or trimmed.
#pragma once

#include <vector>
#include <string>

#include "Image.h"

namespace imageproc {

enum class PixelMove { QuarterTurnClockwise, MirrorLeftRight, MirrorTopBottom };

// The picture after each move in turn; throws ToolError naming `what` when
// the library refuses one.
Image ApplyMoves(DibImage* picture, const std::vector<PixelMove>& moves, const std::string& what);

// Whole degrees that are a multiple of 90 turn the picture exactly; any other
// angle gives no result here.
bool IsQuarterTurnAngle(int32_t degrees);
Image TurnByQuarters(DibImage* picture, int32_t degrees, const std::string& what);

}  // namespace imageproc
