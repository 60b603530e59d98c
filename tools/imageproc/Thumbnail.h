// Small copies of pictures for contact sheets.
#pragma once

#include "Image.h"

namespace imageproc {

// A 32-bit copy of picture that fits a box x box square with its proportions
// kept: blocks averaged first when it shrinks to less than half, then
// resampled bicubically; a picture that already fits is copied as it is.
Image MakeThumbnail(DibImage* picture, int box);

}  // namespace imageproc
