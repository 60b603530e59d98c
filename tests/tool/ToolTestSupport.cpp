/*
 * Supplies the pictures that tests feed to the program and the means to check what comes back.
 * Pictures loaded or filtered directly through the library are flattened into Pixels, whose rows
 * run from the top without padding, four bytes each in blue, green, red, alpha order. Library
 * bitmaps store the bottom row first, so PixelsOf and WritePng both flip the rows. A failed load
 * gives an empty Pixels, which SamePicture never accepts as the expected picture. ToolTest
 * surrounds each test with a temporary folder, made in SetUp and removed in TearDown.
 */
#include "ToolTestSupport.h"

#include "Utf16Text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace tooltest {
namespace fs = std::filesystem;

KeltoString Wide(const std::string& utf8) { return ToKelto(Utf16FromUtf8(utf8)); }

Pixels PixelsOf(DibImage* image) {
    Pixels p;
    // Anything but 32 bits gives an empty picture, as the copying below relies on four bytes a
    // pixel.
    if (!image || DIGetBitCount(image) != 32) return p;
    p.width = DIGetWidth(image);
    p.height = DIGetHeight(image);
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(image));
    const int pitch = DIGetPitch(image);
    p.bytes.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y) {
        // Rows are stepped by the pitch, the bitmap's own distance between rows, and taken in
        // reverse: in a picture 36 high, y = 0 reads stored row 35.
        const uint8_t* row = bits + static_cast<size_t>(p.height - 1 - y) * pitch;
        std::copy(row, row + 4 * p.width, p.bytes.begin() + static_cast<size_t>(y) * p.width * 4);
    }
    return p;
}

Image LoadImage32(const std::string& path) {
    Image image(DICreate());
    // A null image tells callers that loading failed; PixelsOf and FilterDirectly both check for
    // it.
    if (!DILoadImage32B(image.get(), Wide(path).c_str())) image.reset();
    return image;
}

Pixels Load32(const std::string& path) {
    Image image = LoadImage32(path);
    return image ? PixelsOf(image.get()) : Pixels{};
}

Pixels FilterDirectly(const std::string& inputPath, const FilterRequest& request) {
    Image source = LoadImage32(inputPath);
    Image destination(DICreate());
    // The destination starts as a copy of the source, so it already has the right size and format
    // when the filter writes to it.
    if (!source || !DICopyImage(destination.get(), source.get()) ||
        !IRImageFitler(destination.get(), source.get(), &request, nullptr, nullptr))
        return {};
    return PixelsOf(destination.get());
}

::testing::AssertionResult SamePicture(const Pixels& expected, const Pixels& actual) {
    // Without this, two failed loads would count as equal and the test would pass.
    if (expected.width == 0 || expected.height == 0)
        return ::testing::AssertionFailure() << "the expected picture is empty";
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure()
               << "size " << actual.width << "x" << actual.height << ", expected "
               << expected.width << "x" << expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const uint8_t* e = expected.At(x, y);
            const uint8_t* a = actual.At(x, y);
            // The colour of a fully transparent pixel is invisible, so it may differ. Once either
            // alpha is above 0, all four bytes must match exactly.
            const bool bothClear = e[3] == 0 && a[3] == 0;
            if (bothClear || std::equal(e, e + 4, a)) continue;
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << int(a[0]) << "," << int(a[1])
                   << "," << int(a[2]) << "," << int(a[3]) << ", expected " << int(e[0]) << ","
                   << int(e[1]) << "," << int(e[2]) << "," << int(e[3]);
        }
    return ::testing::AssertionSuccess();
}

Pixels AsLoadedFromBmp(Pixels picture) {
    // Alpha is the fourth byte of each pixel, hence indices 3, 7, 11 and so on.
    if (!kBmpKeepsAlpha)
        for (size_t i = 3; i < picture.bytes.size(); i += 4) picture.bytes[i] = 255;
    return picture;
}

void WritePng(const std::string& path, int width, int height,
              const std::function<uint32_t(int, int)>& argb) {
    Image image(DICreate());
    // A failed ASSERT returns from this function only. The calling test carries on, though it is
    // marked as failed.
    ASSERT_TRUE(DISetContent(image.get(), width, height, 32));
    auto* bits = static_cast<uint8_t*>(DIGetBits(image.get()));
    const int pitch = DIGetPitch(image.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t v = argb(x, y);
            // The callback counts y from the top, so row 0 is written to the last stored row. Its
            // 0xAARRGGBB value is then split from the low end into blue, green, red and alpha.
            uint8_t* p = bits + static_cast<size_t>(height - 1 - y) * pitch + 4 * x;
            p[0] = v & 0xFF;
            p[1] = (v >> 8) & 0xFF;
            p[2] = (v >> 16) & 0xFF;
            p[3] = v >> 24;
        }
    ASSERT_TRUE(DISaveEx(image.get(), Wide(path).c_str(), u"image/png"_k.c_str())) << path;
}

// Walks over the output and looks up where each pixel comes from, so every output pixel is filled
// exactly once. Orientations 5 to 8 swap the sides. For 6 and a stored 12 x 8 picture the output
// is 8 x 12, its pixel (0, 0) comes from (0, 7) and (7, 0) from (0, 0): a clockwise quarter turn.
// Orientation 1, like any value without a case, copies the picture as it is.
Pixels Oriented(const Pixels& stored, int orientation) {
    const int w = stored.width, h = stored.height;
    const bool swaps = orientation >= 5;
    Pixels out;
    out.width = swaps ? h : w;
    out.height = swaps ? w : h;
    out.bytes.resize(stored.bytes.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
                default: break;
            }
            const uint8_t* from = stored.At(sx, sy);
            std::copy(from, from + 4, out.bytes.begin() + (static_cast<size_t>(y) * out.width + x) * 4);
        }
    return out;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(fs::u8path(path), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the program can
    // read the complete file straight away.
    std::ofstream(fs::u8path(path), std::ios::binary) << bytes;
}

// Lists one level only, and folders inside it count as names too. A folder that does not exist
// makes the iterator throw, which fails the test.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
        names.insert(entry.path().filename().u8string());
    return names;
}

std::string Describe(const std::vector<std::string>& args, const ToolResult& result) {
    std::string text = "imageproc";
    for (const std::string& a : args) text += " '" + a + "'";
    return text + "\n  exit " + std::to_string(result.exitCode) + "\n  stdout: " + result.out +
           "\n  stderr: " + result.err;
}

std::string SamplePath() {
    // The environment variable lets the tests run against a source tree in another place than the
    // one compiled in.
    const char* root = std::getenv("KELTO_TEST_SOURCE_DIR");
    return std::string(root ? root : KELTO_SOURCE_DIR) + "/samples/astronaut.jpg";
}

// Open to everyone: the unprivileged runs must reach the inputs, and folders
// a test made read-only must open again to be removed.
constexpr fs::perms kOpenFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;

void ToolTest::SetUp() {
    std::random_device seed;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    ASSERT_FALSE(ec) << ec.message();
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
        const fs::path candidate = base / ("imageproc-test-" + std::to_string(seed()));
        // create_directory returns false when the name is already taken, so a folder is used only
        // if this call made it. That matters because TearDown deletes it with everything inside.
        if (fs::create_directory(candidate, ec)) folder_ = candidate.u8string();
    }
    ASSERT_FALSE(folder_.empty());
    fs::permissions(fs::u8path(folder_), kOpenFolder, ec);
}

void ToolTest::TearDown() {
    std::error_code ec;
    // TearDown also runs after a failed SetUp, when there is no folder to remove.
    if (!folder_.empty()) {
        // Each folder is opened up as it is visited, before the iterator steps down into it, so
        // nested read-only folders can be entered and emptied.
        for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(folder_), ec))
            if (entry.is_directory()) fs::permissions(entry.path(), kOpenFolder, ec);
        fs::remove_all(fs::u8path(folder_), ec);
    }
}

// Written on first use and then shared by later calls in the same test, so a test that changes the
// file changes it for them too.
std::string ToolTest::SmallPicture() {
    const std::string path = Path("small.png");
    if (!fs::exists(fs::u8path(path)))
        WritePng(path, 48, 36, [](int x, int y) {
            // The top left 8 x 8 corner runs from alpha 0 at (0, 0) to 7 * 32 + 7 = 231, so that
            // transparency is tested as well; the rest is opaque. Red and green stay within a
            // byte, at most 235 and 245, and together identify each pixel's position, so a shifted
            // or mirrored picture shows up.
            const uint32_t alpha = (x < 8 && y < 8) ? static_cast<uint32_t>(x * 32 + y) : 255;
            const uint32_t red = (x * 5) & 0xFF, green = (y * 7) & 0xFF,
                           blue = ((x ^ y) * 9) & 0xFF;
            return (alpha << 24) | (red << 16) | (green << 8) | blue;
        });
    return path;
}

}  // namespace tooltest
