/*
 * Turns typed text into numbers, sizes, offsets and colours, and gives no result unless the whole
 * text fits the form. ParseInt32 does the conversion and range check; ParseDecimal narrows it to
 * plain decimals for sizes and offsets, while ParseRgb reads its digits itself.
 */
#include "IntegerText.h"

#include <cctype>

namespace imageproc {

std::optional<int32_t> ParseInt32(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    // Needs a digit after the prefix: a lone "0x" stays decimal and fails at the "x".
    if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) return std::nullopt;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(c)) digit = c - '0';
        else if (base == 16 && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
        else return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > int64_t{1} << 32) return std::nullopt;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // Hexadecimal spells bit patterns, so 0xFFFFFFFF means -1.
    if (base == 16 && !negative && value <= UINT32_MAX) return static_cast<int32_t>(static_cast<uint32_t>(value));
    // Decides decimals, negative hexadecimal and 0x100000000: "-0x80000000" just fits,
    // "2147483648" does not.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Admits digits after an optional sign, in at most ten characters with the sign counted, so
// hexadecimal never reaches ParseInt32 from here.
static std::optional<int32_t> ParseDecimal(const std::string& text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    return ParseInt32(text);
}

std::optional<SizeRequest> ParseSizeRequest(const std::string& text) {
    // Requires a leading digit because ParseDecimal would accept a sign: "-5x10" gives no result.
    auto whole = [](const std::string& digits) -> std::optional<int32_t> {
        if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits[0])))
            return std::nullopt;
        return ParseDecimal(digits);
    };
    SizeRequest request;
    if (!text.empty() && text.back() == '%') {
        const auto percent = whole(text.substr(0, text.size() - 1));
        if (!percent || *percent <= 0) return std::nullopt;
        request.percent = *percent;
        return request;
    }
    // Splits at the first x; a second one, as in "1x2x3", lands in the height and is refused.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    if (w.empty() && h.empty()) return std::nullopt;
    // An empty side stays unset: "640x" gives width 640 and no height.
    if (!w.empty()) {
        const auto width = whole(w);
        if (!width) return std::nullopt;
        request.width = *width;
    }
    if (!h.empty()) {
        const auto height = whole(h);
        if (!height) return std::nullopt;
        request.height = *height;
    }
    return request;
}

std::optional<Offset> ParseOffset(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // A second comma ends up in the y text and is refused there.
    auto x = ParseDecimal(text.substr(0, comma));
    auto y = ParseDecimal(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Offset{*x, *y};
}

std::optional<uint32_t> ParseRgb(const std::string& text) {
    std::string digits = (!text.empty() && text[0] == '#') ? text.substr(1) : text;
    // Exactly six digits keep the value within 24 bits: "#FF8000" gives 0xFF8000.
    if (digits.size() != 6) return std::nullopt;
    uint32_t value = 0;
    for (char ch : digits) {
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isxdigit(c)) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return value;
}

}  // namespace imageproc
