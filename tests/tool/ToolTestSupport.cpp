#include "ToolTestSupport.h"

#include "Utf16Text.h"

#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tooltest {
namespace fs = std::filesystem;

std::u16string Wide(const std::string& utf8) { return Utf16FromUtf8(utf8); }

Pixels PixelsOf(DibImage* image) {
    Pixels p;
    if (!image || DIGetBitCount(image) != 32) return p;
    p.width = DIGetWidth(image);
    p.height = DIGetHeight(image);
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(image));
    const int pitch = DIGetPitch(image);
    p.bytes.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = bits + static_cast<size_t>(p.height - 1 - y) * pitch;
        std::copy(row, row + 4 * p.width, p.bytes.begin() + static_cast<size_t>(y) * p.width * 4);
    }
    return p;
}

Image LoadImage32(const std::string& path) {
    Image image(DICreate());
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
    if (!source || !DICopyImage(destination.get(), source.get()) ||
        !IRImageFitler(destination.get(), source.get(), &request, nullptr, nullptr))
        return {};
    return PixelsOf(destination.get());
}

::testing::AssertionResult SamePicture(const Pixels& expected, const Pixels& actual) {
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
            const bool bothClear = e[3] == 0 && a[3] == 0;
            if (bothClear || std::equal(e, e + 4, a)) continue;
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << int(a[0]) << "," << int(a[1])
                   << "," << int(a[2]) << "," << int(a[3]) << ", expected " << int(e[0]) << ","
                   << int(e[1]) << "," << int(e[2]) << "," << int(e[3]);
        }
    return ::testing::AssertionSuccess();
}

void WritePng(const std::string& path, int width, int height,
              const std::function<uint32_t(int, int)>& argb) {
    Image image(DICreate());
    ASSERT_TRUE(DISetContent(image.get(), width, height, 32));
    auto* bits = static_cast<uint8_t*>(DIGetBits(image.get()));
    const int pitch = DIGetPitch(image.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t v = argb(x, y);
            uint8_t* p = bits + static_cast<size_t>(height - 1 - y) * pitch + 4 * x;
            p[0] = v & 0xFF;
            p[1] = (v >> 8) & 0xFF;
            p[2] = (v >> 16) & 0xFF;
            p[3] = v >> 24;
        }
    ASSERT_TRUE(DISaveEx(image.get(), Wide(path).c_str(), u"image/png")) << path;
}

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

void WritePalettePng(const std::string& path, int width, int height,
                     const std::vector<uint32_t>& palette,
                     const std::function<int(int x, int y)>& index) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    bool translucent = false;
    for (uint32_t c : palette) {
        colours.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                           static_cast<png_byte>(c)});
        alphas.push_back(static_cast<png_byte>(c >> 24));
        translucent |= (c >> 24) != 255;
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (translucent) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_byte> row(width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) row[x] = static_cast<png_byte>(index(x, y));
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

std::string SamplePath() {
    const char* root = std::getenv("KELTO_TEST_SOURCE_DIR");
    return std::string(root ? root : KELTO_SOURCE_DIR) + "/samples/astronaut.jpg";
}

void ToolTest::SetUp() {
    char name[] = "/tmp/imageproc-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    // The unprivileged runs must reach the inputs.
    chmod(name, 0755);
}

void ToolTest::TearDown() {
    std::error_code ec;
    if (!folder_.empty()) {
        // Folders made read-only by a test are opened up so they can go.
        for (const auto& entry : fs::recursive_directory_iterator(folder_, ec))
            if (entry.is_directory()) chmod(entry.path().c_str(), 0755);
        fs::remove_all(folder_, ec);
    }
}

std::string ToolTest::SmallPicture() {
    const std::string path = Path("small.png");
    if (!fs::exists(path))
        WritePng(path, 48, 36, [](int x, int y) {
            const uint32_t alpha = (x < 8 && y < 8) ? static_cast<uint32_t>(x * 32 + y) : 255;
            const uint32_t red = (x * 5) & 0xFF, green = (y * 7) & 0xFF,
                           blue = ((x ^ y) * 9) & 0xFF;
            return (alpha << 24) | (red << 16) | (green << 8) | blue;
        });
    return path;
}

}  // namespace tooltest
