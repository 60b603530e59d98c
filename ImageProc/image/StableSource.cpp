/*
 * Compares addresses, not contents, so only the very same object is duplicated; the result then
 * lives as long as copy does.
 */
#include "image/StableSource.h"

#include <new>

namespace kelto {

const DibImage* StableSource(const DibImage& destination, const DibImage& source,
                             std::unique_ptr<DibImage>& copy) {
    if (&destination != &source) return &source;
    copy.reset(new (std::nothrow) DibImage());
    if (!copy || !copy->CopyFrom(source)) return nullptr;
    return copy.get();
}

}  // namespace kelto
