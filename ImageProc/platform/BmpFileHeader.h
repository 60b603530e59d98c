// The 14-byte header in front of a bitmap file: 'B', 'M', the file size, two
// reserved words and the offset of the pixel rows, all little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {

constexpr size_t kBmpFileHeaderBytes = 14;

// infoBytes: header block with colour table; imageBytes: the pixel rows. The
// caller keeps 14 + infoBytes + imageBytes within 32 bits.
inline void MakeBmpFileHeader(uint32_t infoBytes, uint32_t imageBytes,
                              uint8_t out[kBmpFileHeaderBytes]) {
    const uint32_t offBits = static_cast<uint32_t>(kBmpFileHeaderBytes) + infoBytes;
    const uint32_t fields[] = {offBits + imageBytes, 0, offBits};
    out[0] = 'B';
    out[1] = 'M';
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i) out[2 + 4 * f + i] = static_cast<uint8_t>(fields[f] >> (8 * i));
}

}  // namespace kelto
