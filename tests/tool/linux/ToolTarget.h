// What the library's codecs give on Linux (the reference codec libraries),
// where the Windows platform's differ.
#pragma once

namespace tooltest {

// A WebP encoder.
constexpr bool kWritesWebp = true;
// GIF files the library writes load back.
constexpr bool kReadsBackGif = true;
// The alpha bytes of a 32-bit BMP load back as stored.
constexpr bool kBmpKeepsAlpha = true;
// Palette PNGs with a tRNS chunk or palette entries no pixel uses load as
// 8-bit pictures with a colour table.
constexpr bool kAnyPalettePngLoadsIndexed = true;
// The TIFF decoder turns pictures with an EXIF orientation upright itself.
constexpr bool kTiffDecoderTurnsUpright = true;

}  // namespace tooltest
