// Host file names to the narrow form the library carries them in: UTF-8, made
// by the system's converter, which refuses unpaired surrogates. Every file
// function of this target turns the name back into UTF-16 without loss.
#include <windows.h>

#include "platform/FileName.h"

namespace kelto {

bool ToFileName(const KeltoChar* path, FileName* out) {
    *out = FileName();
    if (path == nullptr || path[0] == 0) return false;
    // Every UTF-16 unit takes at least one byte in UTF-8, so a name is known
    // to be too long once more units than bytes allowed have been seen.
    int units = 0;
    while (path[units] != 0) {
        if (units == static_cast<int>(kMaxFileNameBytes)) return false;
        ++units;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path, units, out->text,
                                          static_cast<int>(kMaxFileNameBytes), nullptr, nullptr);
    if (bytes <= 0) {
        *out = FileName();
        return false;
    }
    out->text[bytes] = 0;
    out->length = static_cast<size_t>(bytes);
    return true;
}

}  // namespace kelto
