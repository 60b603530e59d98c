// Pixel words mapped from a source to a destination (which may be the
// source) a whole vector at a time, for kernels written over a lane type V
// (image/SimdSse2.h, SimdAvx2.h, SimdAvx512.h). The words before the first
// destination address on a vector boundary and after the last whole vector go
// to the kernel's plain loop. Outputs of 8 MiB and more are written with
// streaming stores: they do not fit the caches anyway, and a streamed line is
// not read from memory before it is written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/StreamedStores.h"

namespace kelto {
namespace {

constexpr size_t kStreamedWordsFrom = kStreamedStoresFromBytes / 4;

// op maps a vector of words to the vector to write; plain(out, in, n) maps n
// words one by one. The bytes are those of plain over all count words.
template <class V, class Op, class Plain>
[[gnu::always_inline]] inline void MapWordsVectors(uint8_t* out, const uint8_t* in, size_t count,
                                                   Op op, Plain plain) {
    constexpr size_t kWords = V::kBytes / 4;
    const size_t offset = reinterpret_cast<uintptr_t>(out) % V::kBytes;
    // Pixel words lie on 4-byte boundaries, so a whole number of them reaches
    // the next vector boundary.
    size_t head = offset % 4 != 0 ? count : (V::kBytes - offset) % V::kBytes / 4;
    if (head > count) head = count;
    plain(out, in, head);
    out += 4 * head;
    in += 4 * head;
    count -= head;
    size_t i = 0;
    if (count >= kStreamedWordsFrom) {
        for (; i + kWords <= count; i += kWords) V::Stream(out + 4 * i, op(V::Load(in + 4 * i)));
        V::StreamFence();
    } else {
        for (; i + kWords <= count; i += kWords) V::Store(out + 4 * i, op(V::Load(in + 4 * i)));
    }
    plain(out + 4 * i, in + 4 * i, count - i);
}

}  // namespace
}  // namespace kelto
