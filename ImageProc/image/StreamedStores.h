// From how many bytes written in one go the kernels store past the caches: an
// output this large would only push the data it is made from out of them.
#pragma once

#include <cstddef>

namespace kelto {

constexpr size_t kStreamedStoresFromBytes = size_t{8} << 20;

}  // namespace kelto
