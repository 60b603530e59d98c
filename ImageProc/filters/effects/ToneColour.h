// Tone and colour filters: each pixel's new colour comes from its own bytes
// (and, for the halftone, its position). Alpha is never touched.
//
// ApplyToPixel and the row kernels are defined here so that the pass driver,
// which knows the concrete class, inlines them. Row kernels do exactly what
// ApplyToPixel does on each pixel of a row; they exist for 3- and 4-byte
// pixels, written so the compiler vectorises them.
#pragma once

#include <cstdint>
#include <cstring>

#include "filters/engine/LutFilter.h"
#include "filters/engine/PixelFilter.h"

namespace kelto {

// ⌊(11 × blue + 59 × green + 30 × red) / 100⌋. The sum stays below 2^16, which
// lets the vectorised loops divide in 16-bit lanes.
inline uint32_t GreyLevel(const uint8_t* p) {
    return static_cast<uint16_t>(11 * p[0] + 59 * p[1] + 30 * p[2]) / 100u;
}

// Hue, lightness and saturation, each 0 .. 1 (hue 0 red, 1/3 green, 2/3 blue).
struct Hls {
    double hue, lightness, saturation;
};
Hls RgbToHls(uint8_t blue, uint8_t green, uint8_t red);
// Writes blue, green and red to bgr[0..2].
void HlsToRgb(double hue, double lightness, double saturation, uint8_t bgr[3]);
double HueToChannel(double m1, double m2, double h);

namespace detail {

// The grey level of a 32-bit pixel read as a little-endian word. s / 100 for
// s <= 25500 equals (s * 5243) >> 19: the error s * (5243 / 2^19 - 1 / 100)
// stays below 0.006, less than the smallest distance 0.01 of s / 100 to the
// next integer above it.
inline uint32_t GreyOfWord(uint32_t w) {
    const uint32_t s = 11 * (w & 0xFF) + 59 * ((w >> 8) & 0xFF) + 30 * ((w >> 16) & 0xFF);
    return (s * 5243u) >> 19;
}

// Blue, green and red of a word all set to level; alpha kept.
inline uint32_t WithGrey(uint32_t w, uint32_t level) {
    return (w & 0xFF000000u) | (level * 0x010101u);
}

// Maps every 32-bit pixel of a row as a word: perWord(word, index) -> word.
// Words are loaded and stored through memcpy, so the loop vectorises.
template <class PerWord>
inline void ForWords(uint8_t* row, int n, PerWord perWord) {
    for (int i = 0; i < n; ++i) {
        uint32_t w;
        std::memcpy(&w, row + 4 * i, 4);
        w = perWord(w, i);
        std::memcpy(row + 4 * i, &w, 4);
    }
}

// Calls perPixel(p) for each pixel of a row of any pixel size.
template <class PerPixel>
inline void ForRow(uint8_t* row, int n, int step, PerPixel perPixel) {
    if (step == 3) {
        for (int i = 0; i < n; ++i) perPixel(row + 3 * i);
    } else {
        for (int i = 0; i < n; ++i, row += step) perPixel(row);
    }
}

}  // namespace detail

// The inverted colours of count 32-bit pixels from in, written from out on (in
// may be out), by the row kernel of the best level (InvertRows.h); alpha kept.
void InvertWords(uint8_t* out, const uint8_t* in, size_t count);

class FCPixelInvert final : public FCSinglePixelProcessBase {
    static void Invert(uint8_t* p) {
        p[0] = static_cast<uint8_t>(~p[0]);
        p[1] = static_cast<uint8_t>(~p[1]);
        p[2] = static_cast<uint8_t>(~p[2]);
    }

public:
    void ApplyToPixel(DibImage&, int, int, uint8_t* p) override { Invert(p); }
    void ApplyToRow(DibImage&, int, int left, int right, uint8_t* row, int step) {
        const int n = right - left;
        if (step == 3) {
            // Every byte of a 24-bit row is a colour byte.
            for (int i = 0; i < 3 * n; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        } else if (step == 4) {
            InvertWords(row, row, static_cast<size_t>(n));
        } else {
            detail::ForRow(row, n, step, Invert);
        }
    }
};

// The grey level of count 32-bit pixels from in, written from out on (in may
// be out), by the row kernel of the best level (GreyRows.h); alpha kept.
void GreyWords(uint8_t* out, const uint8_t* in, size_t count);

class FCPixelGrayscale final : public FCSinglePixelProcessBase {
public:
    void ApplyToPixel(DibImage&, int, int, uint8_t* p) override { Grey(p); }
    void ApplyToRow(DibImage&, int, int left, int right, uint8_t* row, int step) {
        if (step == 4) {
            GreyWords(row, row, static_cast<size_t>(right - left));
        } else {
            detail::ForRow(row, right - left, step, Grey);
        }
    }

private:
    static void Grey(uint8_t* p) {
        const uint8_t g = static_cast<uint8_t>(GreyLevel(p));
        p[0] = g;
        p[1] = g;
        p[2] = g;
    }
};

class FCPixelThreshold final : public FCSinglePixelProcessBase {
public:
    explicit FCPixelThreshold(int level) : level(level) {}
    void ApplyToPixel(DibImage&, int, int, uint8_t* p) override { Apply(p, level); }
    void ApplyToRow(DibImage&, int, int left, int right, uint8_t* row, int step) {
        // Grey levels are 0 .. 255, so any level outside -1 .. 255 acts as the
        // nearest of the two; the narrow value keeps the compare in small lanes.
        const int narrow = level < -1 ? -1 : (level > 255 ? 255 : level);
        if (step == 4) {
            // g > narrow as g >= narrow + 1, both in 0 .. 256.
            const uint32_t above = static_cast<uint32_t>(narrow + 1);
            detail::ForWords(row, right - left, [above](uint32_t w, int) {
                return detail::WithGrey(w, detail::GreyOfWord(w) >= above ? 255u : 0u);
            });
        } else {
            detail::ForRow(row, right - left, step, [narrow](uint8_t* p) { Apply(p, narrow); });
        }
    }

    int32_t level;

private:
    static void Apply(uint8_t* p, int level) {
        const uint8_t v = static_cast<int>(GreyLevel(p)) > level ? 255 : 0;
        p[0] = v;
        p[1] = v;
        p[2] = v;
    }
};

// The 8 × 8 ordered-dither index matrix, by the doubling recursion: M2n holds
// 4·Mn, 4·Mn + 2 in its top half and 4·Mn + 3, 4·Mn + 1 in its bottom half.
struct DitherMatrix {
    uint8_t at[8][8];
};
constexpr DitherMatrix MakeDitherMatrix() {
    DitherMatrix m{};
    for (int n = 1; n < 8; n *= 2) {
        for (int y = 2 * n - 1; y >= 0; --y) {
            for (int x = 2 * n - 1; x >= 0; --x) {
                const int quadrant = (y >= n ? 2 : 0) + (x >= n ? 1 : 0);
                constexpr int offset[4] = {0, 2, 3, 1};
                m.at[y][x] = static_cast<uint8_t>(4 * m.at[y % n][x % n] + offset[quadrant]);
            }
        }
    }
    return m;
}

// Ordered dithering with the 8 × 8 index matrix, anchored at the top-left pixel.
class FCPixelHalftoneM3 final : public FCSinglePixelProcessBase {
public:
    static constexpr DitherMatrix kMatrix = MakeDitherMatrix();

    void ApplyToPixel(DibImage&, int x, int y, uint8_t* p) override {
        Apply(p, kMatrix.at[y & 7][x & 7]);
    }
    void ApplyToRow(DibImage&, int y, int left, int right, uint8_t* row, int step) {
        // A gather of matrix entries per word vectorises worse than this loop.
        const uint8_t* m = kMatrix.at[y & 7];
        int x = left;
        detail::ForRow(row, right - left, step, [&](uint8_t* p) { Apply(p, m[x++ & 7]); });
    }

private:
    static void Apply(uint8_t* p, uint32_t t) {
        const uint8_t v = t < GreyLevel(p) / 4 ? 255 : 0;
        p[0] = v;
        p[1] = v;
        p[2] = v;
    }
};

class FCPixelBrightness final : public FCPixelLUTRoutine {
public:
    FCPixelBrightness(int percentage, int channelFlags)
        : FCPixelLUTRoutine(channelFlags), percent(percentage > 0 ? percentage : 0) {}
    void BuildTable() override;

    int32_t percent;
};

class FCPixelContrast final : public FCPixelLUTRoutine {
public:
    FCPixelContrast(int percentage, int channelFlags)
        : FCPixelLUTRoutine(channelFlags), percent(percentage > 0 ? percentage : 0) {}
    void BuildTable() override;

    int32_t percent;
};

class FCPixelGamma final : public FCPixelLUTRoutine {
public:
    // gamma must be above 0.
    FCPixelGamma(double gamma, int channelFlags);
    void BuildTable() override;

    double exponent;
    double normaliser;
};

// The picture in the hue and saturation of a tone colour, lightness by grey level.
class FCPixelColorTone final : public FCSinglePixelProcessBase {
public:
    // Colour bytes in memory order: blue, green, red, and an ignored fourth.
    explicit FCPixelColorTone(const uint8_t toneColour[4]);
    void ApplyToPixel(DibImage&, int, int, uint8_t* p) override {
        const uint32_t g = GreyLevel(p);
        p[0] = static_cast<uint8_t>(blueTable[g]);
        p[1] = static_cast<uint8_t>(greenTable[g]);
        p[2] = static_cast<uint8_t>(redTable[g]);
    }

    int32_t redTable[256];
    int32_t greenTable[256];
    int32_t blueTable[256];
};

// Scales each pixel's hue and saturation by percentages (100 keeps them).
class FCPixelHueSaturation final : public FCSinglePixelProcessBase {
public:
    FCPixelHueSaturation(int hue, int saturation)
        : huePercent(hue > 0 ? hue : 0), saturationPercent(saturation > 0 ? saturation : 0) {}
    void ApplyToPixel(DibImage&, int, int, uint8_t* p) override;
    // The row kernel of the best level (HueSaturationRows.h).
    void ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int step);

    int32_t huePercent;
    int32_t saturationPercent;
};

}  // namespace kelto
