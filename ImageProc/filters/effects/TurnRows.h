// Row kernels of the quarter turn of 32-bit pictures. The plain loop lives in
// Geometric.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace turn_rows {

// Destination pixel (x, y) of a width x height destination becomes source pixel
// (y, sourceHeight - 1 - x), sourceHeight being width. Row y of the source (from
// the top) is at source + y * sourceStep, of the destination at
// destination + y * destinationStep; pixels are 4-byte words.
struct TurnRows {
    const uint8_t* source;
    ptrdiff_t sourceStep;
    uint8_t* destination;
    ptrdiff_t destinationStep;
    int width, height;
};

using TurnFn = void (*)(const TurnRows& rows);

void TurnPlain(const TurnRows& rows);
void TurnSse2(const TurnRows& rows);

}  // namespace turn_rows
}  // namespace kelto
