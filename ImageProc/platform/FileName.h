// File names arrive from hosts as null-terminated UTF-16 and reach the
// platform's file functions as narrow names (UTF-8 on Linux) of at most
// kMaxFileNameBytes bytes.
#pragma once

#include <cstddef>

#include "Kelto_ImageProc.h"
#include "image/Limits.h"

namespace kelto {

struct FileName {
    char text[kMaxFileNameBytes + 1] = {};
    size_t length = 0;
    const char* c_str() const { return text; }
};

// False for a null or empty name, an unpaired surrogate, or a narrow form over
// kMaxFileNameBytes; out is then an empty name. Reads the UTF-16 name no
// further than its terminator or the point where it is known to be too long.
bool ToFileName(const KeltoChar* path, FileName* out);

}  // namespace kelto
