// Shared pieces of the end-to-end tests: a scratch folder per test, pictures
// made and read through the real library, and comparisons of their pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Kelto_ImageProc.h"
#include "ToolRunner.h"
#include "ToolTarget.h"
#include "Utf16Text.h"

namespace tooltest {

struct ImageDeleter {
    void operator()(DibImage* image) const { DIDestroy(image); }
};
using Image = std::unique_ptr<DibImage, ImageDeleter>;

// A 32-bit picture, rows from the top, 4 bytes per pixel (blue, green, red, alpha).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
    const uint8_t* At(int x, int y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A text as the library takes it.
KeltoString Wide(const std::string& utf8);
Pixels PixelsOf(DibImage* image);  // 32-bit images only
Image LoadImage32(const std::string& path);
// Fails the test through an empty result when the file cannot be loaded.
Pixels Load32(const std::string& path);
// The filtered picture as a host gets it from the library directly.
Pixels FilterDirectly(const std::string& inputPath, const FilterRequest& request);
// Equal pixels; where both are fully transparent only the alpha counts,
// since a PNG stores such pixels as 0, 0, 0, 0.
::testing::AssertionResult SamePicture(const Pixels& expected, const Pixels& actual);

// The picture as it loads back from a 32-bit BMP the library wrote: opaque
// where the decoder drops the alpha bytes (kBmpKeepsAlpha).
Pixels AsLoadedFromBmp(Pixels picture);

// Writes a 32-bit picture through the library's PNG encoder.
void WritePng(const std::string& path, int width, int height,
              const std::function<uint32_t(int x, int y)>& argb);

// The picture as it looks upright when stored with an EXIF orientation
// (1 to 8); orientations 5 to 8 exchange width and height. Quarter turns
// clockwise are orientations 6 (90), 3 (180) and 8 (270).
Pixels Oriented(const Pixels& stored, int orientation);

// A PNG with a palette of the given colours (0xAARRGGBB; a tRNS chunk when
// any is not opaque) and one palette index per pixel. Each target has its
// own PalettePng.cpp (linux/: libpng; windows/: zlib).
void WritePalettePng(const std::string& path, int width, int height,
                     const std::vector<uint32_t>& palette,
                     const std::function<int(int x, int y)>& index);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
std::set<std::string> FilesIn(const std::string& folder);
std::string SamplePath();

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    // A small picture with colour detail and an alpha ramp in one corner.
    std::string SmallPicture();

    std::string folder_;
};

}  // namespace tooltest
