// Conversions between the UTF-8 of the command line and the UTF-16 texts of the
// library interface.
#pragma once

#include <optional>
#include <string>

#include "Kelto_ImageProc.h"

namespace imageproc {

// A text as the library interface takes it: UTF-16 code units in the
// header's KeltoChar.
using LibraryText = std::basic_string<KeltoChar>;
inline LibraryText AsLibraryText(const std::u16string& text) { return LibraryText(text.begin(), text.end()); }

// Strict decoding: overlong forms, encoded surrogates, values above U+10FFFF
// and truncated sequences give no result rather than a mangled file name.
std::optional<std::u16string> Utf8ToUtf16(const std::string& text);

// An unpaired surrogate becomes U+FFFD; the library's own texts never hold one.
std::string Utf16ToUtf8(const std::u16string& text);

// Reads a zero-terminated UTF-16 field of a fixed-size record without running
// past its end when the terminator is missing.
std::string FixedUtf16ToUtf8(const char16_t* field, std::size_t capacity);

}  // namespace imageproc
