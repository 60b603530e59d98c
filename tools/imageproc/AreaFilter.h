// Downscaling without jagged edges: before the library resamples a picture to
// less than half its size, blocks of whole pixels are averaged, so that every
// source pixel counts and no fine pattern turns into noise.
#pragma once

#include <string>

#include "Image.h"

namespace imageproc {

// The block width and height that bring a source side to no less than the
// target side: 1 unless the target is less than half the source.
int BlockFor(int sourceSide, int targetSide);

// A 32-bit image of ceil(width / blockWidth) x ceil(height / blockHeight)
// pixels, each the average of a block of the 32-bit source (the last blocks of
// a row or column hold what remains). Colours count by their alpha, so that
// the colour of fully transparent pixels never shows.
Image AverageBlocks(DibImage* source, int blockWidth, int blockHeight);

// The library's resize of a 32-bit picture to width x height with one of its
// modes (0/2 bilinear, 1 nearest, 3 bicubic); throws ToolError naming `what`.
Image LibraryResize(DibImage* source, int width, int height, int libraryMode,
                    const std::string& what);

// The way down without jagged edges: AverageBlocks for what shrinks to less
// than half, then the library's kernel for the rest of the way.
Image ResizeAveragingFirst(DibImage* source, int width, int height, int libraryMode,
                           const std::string& what);

}  // namespace imageproc
