#include "image/StableSource.h"

namespace kelto {

const DibImage* StableSource(const DibImage& destination, const DibImage& source,
                             std::unique_ptr<DibImage>& copy) {
    if (&destination != &source) return &source;
    copy = std::make_unique<DibImage>();
    if (!copy->CopyFrom(source)) return nullptr;
    return copy.get();
}

}  // namespace kelto
