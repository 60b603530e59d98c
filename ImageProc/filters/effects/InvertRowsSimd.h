// The invert kernel over a lane type V: one exclusive or a vector.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/effects/InvertRows.h"
#include "image/WordMapSimd.h"

namespace kelto {
namespace {

template <class V>
void InvertWordsVectors(uint8_t* out, const uint8_t* in, size_t count) {
    const typename V::I colours = V::Set32(0x00FFFFFF);
    MapWordsVectors<V>(
        out, in, count, [colours](typename V::I w) { return V::Xor(w, colours); },
        invert_rows::InvertPlain);
}

}  // namespace
}  // namespace kelto
