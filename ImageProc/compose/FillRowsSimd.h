// The fill kernel over a lane type V (image/SimdSse2.h, image/SimdAvx2.h):
// whole aligned vectors, streamed past the caches when asked; the words before
// the first aligned address and after the last whole vector are set one by one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace {

template <class V>
void FillWordsVectors(uint32_t* p, size_t count, uint32_t colour, bool bypassCache) {
    constexpr size_t kWords = V::kBytes / 4;
    // Pixel words are 4-byte aligned, so a whole number of words reaches the
    // next vector boundary.
    while (count > 0 && reinterpret_cast<uintptr_t>(p) % V::kBytes != 0) {
        *p++ = colour;
        --count;
    }
    const typename V::I v = V::Set32(static_cast<int32_t>(colour));
    size_t i = 0;
    if (bypassCache) {
        for (; i + kWords <= count; i += kWords) V::Stream(p + i, v);
        V::StreamFence();
    } else {
        for (; i + kWords <= count; i += kWords) V::Store(p + i, v);
    }
    for (; i < count; ++i) p[i] = colour;
}

}  // namespace
}  // namespace kelto
