// A file held in memory, as the codec libraries' read callbacks take it: from
// the front, and, where the library seeks, from anywhere, even past the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelto::platform {

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    uint64_t at;  // how far it has been read; a seek may leave it past the end

    size_t Left() const { return at < size ? static_cast<size_t>(size - at) : 0; }

    // Copies up to n bytes from `at` on and moves past them; how many it copied.
    size_t ReadSome(void* out, uint64_t n) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(n, Left()));
        if (count == 0) return 0;
        std::memcpy(out, data + at, count);
        at += count;
        return count;
    }
};

}  // namespace kelto::platform
