// Operations that write one image while reading another may be handed the
// same image twice.
#pragma once

#include <memory>

#include "image/DibImage.h"

namespace kelto {

// The image to read when destination and source may be one image: what is
// already written would otherwise be read again as source, so then a private
// copy (kept in copy) is read instead. Null when that copy cannot be made;
// never throws.
const DibImage* StableSource(const DibImage& destination, const DibImage& source,
                             std::unique_ptr<DibImage>& copy);

}  // namespace kelto
