/*
 * Turns UTF-8 text into UTF-16 with two calls of MultiByteToWideChar, one to count the units and
 * one to fill the string; text that cannot be converted gives an empty result.
 */
#include "platform/windows/WidePath.h"

#include <windows.h>

#include <cstring>

namespace kelto::platform {

std::wstring WidePath(const char* text) {
    if (text == nullptr || text[0] == 0) return std::wstring();
    const size_t bytes = std::strlen(text);
    if (bytes > 0x7FFFFFFF) return std::wstring();
    const int length = static_cast<int>(bytes);
    // Given an explicit length, the call counts no terminating null, so units is exactly the
    // string's size.
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, &wide[0], units) !=
        units)
        return std::wstring();
    return wide;
}

}  // namespace kelto::platform
