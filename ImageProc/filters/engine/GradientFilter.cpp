/*
 * Stores a gradient's two colours and, for the known repeat modes, folds a position into the 0 to
 * 1 range that PaintPixel interpolates over.
 */
#include "filters/engine/GradientFilter.h"

#include <cstring>

namespace kelto {

FCPixelGradientBase::FCPixelGradientBase(const uint8_t start[4], const uint8_t end[4],
                                         int mode)
    : repeatMode(mode) {
    std::memcpy(startColour, start, 4);
    std::memcpy(endColour, end, 4);
}

double FCPixelGradientBase::RepeatPosition(double t) const {
    switch (repeatMode) {
        case 0:
            if (t > 1.0) t = 1.0;
            if (t < 0.0) t = 0.0;
            return t;
        case 1:
            // Negative positions count back from 1: -0.25 gives 0.75, while 1.25 gives 0.25.
            return t >= 0.0 ? std::fmod(t, 1.0) : 1.0 - std::fmod(-t, 1.0);
        case 2: {
            // Odd whole parts run backwards: 1.25 gives 0.75, and 2.25 gives 0.25 again.
            const double m = std::fabs(t);
            const double whole = std::trunc(m);
            const bool even = std::fmod(whole, 2.0) == 0.0;
            return even ? std::fmod(m, 1.0) : 1.0 - std::fmod(m, 1.0);
        }
        default:
            return t;
    }
}

}  // namespace kelto
