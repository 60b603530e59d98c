// 24-bit rows through the kernels of 32-bit ones: a source row is widened to
// 4-byte pixels before a kernel reads it, and a destination row is made in
// 4-byte pixels and narrowed into place. The alpha byte the widening adds is
// read by no colour, and the narrowing drops the one a kernel writes.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "geometry/SamplingGrid.h"
#include "image/RowConversion.h"

namespace kelto {

class WideRow {
public:
    // Room for count pixels, and none when pixelBytes is 4 (rows are then
    // used as they are).
    WideRow(int pixelBytes, int32_t count)
        : pixels_(pixelBytes == 3 ? NewArray<uint32_t>(static_cast<size_t>(count)) : nullptr),
          wanted_(pixelBytes == 3) {}
    bool Wanted() const { return wanted_; }
    bool Ready() const { return !wanted_ || pixels_; }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels_.get()); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.get()); }

    // Pixels [first, first + count) of a 24-bit row, widened.
    const uint8_t* Widen(const uint8_t* row, int32_t first, int32_t count) {
        widen_(row, first, count, nullptr, pixels_.get());
        return Bytes();
    }

    // The first count pixels, narrowed into to.
    void Narrow(int32_t count, uint8_t* to) const {
        const uint8_t* from = Bytes();
        for (int32_t j = 0; j < count; ++j, from += 4, to += 3) std::memcpy(to, from, 3);
    }

private:
    std::unique_ptr<uint32_t[]> pixels_;
    bool wanted_;
    RowToColours widen_ = SelectRowToColours(24);
};

}  // namespace kelto
