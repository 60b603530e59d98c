// UTF-16 texts for the library's paths and MIME types, from the UTF-8 that
// tests write: ASCII and well-formed UTF-8 only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Kelto_ImageProc.h"

inline std::u16string Utf16FromUtf8(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) cp = c, n = 1;
        else if (c < 0xE0) cp = c & 0x1F, n = 2;
        else if (c < 0xF0) cp = c & 0x0F, n = 3;
        else cp = c & 0x07, n = 4;
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// The texts the entries take: UTF-16 code units of the header's KeltoChar
// (char16_t, or wchar_t on Windows), so u"..." literals serve both targets
// written as u"..."_k.
using KeltoString = std::basic_string<KeltoChar>;

inline KeltoString ToKelto(std::u16string_view text) { return KeltoString(text.begin(), text.end()); }

inline KeltoString operator""_k(const char16_t* text, size_t length) { return ToKelto({text, length}); }
