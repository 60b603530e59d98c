/*
 * Turns a zero-terminated UTF-16 path into UTF-8 bytes in a FileName, one code point at a time.
 * Surrogate pairs are joined before encoding; a lone half, a null or empty path, or a result over
 * the byte limit fails the whole conversion. The output is reset before the work and again after a
 * failure, so no partly converted name reaches the caller.
 */
#include "platform/FileName.h"

#include <cstdint>

namespace kelto {
namespace {

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Appends the UTF-8 form of code point cp; false when it does not fit.
bool Append(uint32_t cp, FileName* out) {
    char bytes[4];
    size_t n;
    if (cp < 0x80) {
        bytes[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    // Tested before copying, so a multi-byte sequence is never stored in part.
    if (out->length + n > kMaxFileNameBytes) return false;
    for (size_t i = 0; i < n; ++i) out->text[out->length++] = bytes[i];
    return true;
}

bool Convert(const KeltoChar* path, FileName* out) {
    if (path == nullptr || path[0] == 0) return false;
    for (const KeltoChar* p = path; *p != 0; ++p) {
        uint32_t cp = static_cast<uint16_t>(*p);
        if (IsHighSurrogate(cp)) {
            // p[1] is at worst the terminator, which fails the low-half test.
            const uint32_t next = static_cast<uint16_t>(p[1]);
            if (!IsLowSurrogate(next)) return false;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
            ++p;
        } else if (IsLowSurrogate(cp)) {
            return false;
        }
        if (!Append(cp, out)) return false;
    }
    return true;
}

}  // namespace

bool ToFileName(const KeltoChar* path, FileName* out) {
    *out = FileName();
    if (Convert(path, out)) return true;
    *out = FileName();
    return false;
}

}  // namespace kelto
