// Every size limit of the library, in one place. Each bounds what host input
// (sizes, files, names) can make the library allocate or address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {

// The largest pixel buffer the library creates. Keeping biSizeImage + 4 spare
// bytes within a signed 32-bit value keeps every int offset into a buffer valid.
constexpr int64_t kMaxPixelBytes = INT32_MAX - 64;

// No picture that is loaded from a file, or made for an encoder, may need a
// 32-bit pixel buffer above this; larger ones are refused before anything is
// allocated for their pixels.
constexpr int64_t kMaxPictureBytes = int64_t{1} << 30;

// Files are read whole; a picture of the largest accepted size with generous
// room for metadata fits, anything larger is refused unread.
constexpr int64_t kMaxFileBytes = kMaxPictureBytes + (int64_t{64} << 20);

// The memory a codec may take for its own buffers: enough for those of the
// largest picture accepted.
constexpr long kMaxCodecMemory = 1536L << 20;

// File names reach the platform's file functions as narrow names (UTF-8) of at
// most this many bytes.
constexpr size_t kMaxFileNameBytes = 1023;

}  // namespace kelto
