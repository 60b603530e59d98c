// A file of the fuzzer process's own, in memory-backed storage where there is
// some, for targets that hand the library a path.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Kelto_ImageProc.h"

namespace kelto_fuzz {

inline std::string ScratchFolder() {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    return std::string(base ? base : "/tmp") + "/kelto-fuzz-" + std::to_string(getpid());
}

// The UTF-16 form of an ASCII path, as the library takes it.
inline std::u16string Utf16Path(const std::string& path) { return std::u16string(path.begin(), path.end()); }

inline bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace kelto_fuzz
