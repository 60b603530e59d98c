/*
 * Letter case is ignored by comparing lowercased copies, so the callers' own strings stay as they
 * are.
 */
#include "LetterCase.h"

#include <algorithm>
#include <cctype>

namespace imageproc {

std::string ToLower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return ToLower(a) == ToLower(b);
}

}  // namespace imageproc
