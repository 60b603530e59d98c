// What the library's codecs give on Windows (GDI+, here under Wine), where
// they differ from the Linux codec libraries.
#pragma once

namespace tooltest {

// GDI+ has no WebP encoder.
constexpr bool kWritesWebp = false;
// Wine's GIF encoder writes a header without a picture (and reports
// success), which no decoder reads.
constexpr bool kReadsBackGif = false;
// GDI+ reads a 32-bit BMP as opaque.
constexpr bool kBmpKeepsAlpha = false;
// GDI+ gives 32-bit pixels for palette PNGs with a tRNS chunk or with
// palette entries no pixel uses.
constexpr bool kAnyPalettePngLoadsIndexed = false;
// GDI+ decodes TIFF pixels as stored.
constexpr bool kTiffDecoderTurnsUpright = false;

}  // namespace tooltest
