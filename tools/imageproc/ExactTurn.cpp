/*
 * Turns and mirrors whole pictures by running the library's copying filters one after another.
 * TurnByQuarters reduces an angle to a list of moves, and ApplyMoves carries them out on a copy,
 * leaving the caller's picture as it was.
 */
#include "ExactTurn.h"

#include "FilterRun.h"
#include "ToolError.h"

namespace imageproc {
namespace {

// Request ids of the library's pixel-copying filters.
constexpr int32_t kFlipTopBottomId = 303;
constexpr int32_t kFlipLeftRightId = 304;
constexpr int32_t kQuarterTurnId = 313;

int32_t RequestIdFor(PixelMove move) {
    switch (move) {
        case PixelMove::QuarterTurnClockwise: return kQuarterTurnId;
        case PixelMove::MirrorLeftRight: return kFlipLeftRightId;
        case PixelMove::MirrorTopBottom: return kFlipTopBottomId;
    }
    return 0;
}

}  // namespace

Image ApplyMoves(DibImage* picture, const std::vector<PixelMove>& moves, const std::string& what) {
    Image current = NewImage();
    if (!DICopyImage(current.get(), picture)) throw ToolError(what + ": out of memory");
    for (PixelMove move : moves) {
        // These filters get an id and zeros for the rest. The previous image is released only once
        // RunFilter has returned its successor.
        FilterRequest request{};
        request.id = RequestIdFor(move);
        current = RunFilter(current.get(), request, what);
    }
    return current;
}

bool IsQuarterTurnAngle(int32_t degrees) { return degrees % 90 == 0; }

Image TurnByQuarters(DibImage* picture, int32_t degrees, const std::string& what) {
    // The remainder keeps its sign in C++, hence the added 4: -90 gives -1, then 3; 450 gives 5,
    // then 1. The division drops odd degrees, so the angle must pass IsQuarterTurnAngle first.
    const int32_t quarters = ((degrees / 90) % 4 + 4) % 4;
    switch (quarters) {
        case 1: return ApplyMoves(picture, {PixelMove::QuarterTurnClockwise}, what);
        case 2:
            return ApplyMoves(picture, {PixelMove::MirrorLeftRight, PixelMove::MirrorTopBottom},
                              what);
        // Both mirrorings together make a half turn, so after one quarter turn they complete 270
        // degrees.
        case 3:
            return ApplyMoves(picture,
                              {PixelMove::QuarterTurnClockwise, PixelMove::MirrorLeftRight,
                               PixelMove::MirrorTopBottom},
                              what);
        default: return ApplyMoves(picture, {}, what);
    }
}

}  // namespace imageproc
