// Palette PNG files written chunk by chunk, their rows deflated by zlib.
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// PNG stores its numbers with the highest byte first: 1200 (0x4B0) becomes 00 00 04 B0.
std::string U32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers the type and the data. Empty data is
// valid and gives the 12 bytes that IEND needs.
std::string Chunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return U32(static_cast<uint32_t>(data.size())) + typed + U32(static_cast<uint32_t>(crc));
}

}  // namespace

void WritePalettePng(const std::string& path, int width, int height,
                     const std::vector<uint32_t>& palette,
                     const std::function<int(int x, int y)>& index) {
    std::string colours, alphas, rows;
    bool translucent = false;
    for (uint32_t c : palette) {
        colours += {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
        alphas += static_cast<char>(c >> 24);
        translucent |= (c >> 24) != 255;
    }
    // Each row is one filter byte followed by one index byte per pixel, so a 3 x 2 picture gives 2
    // * (1 + 3) = 8 bytes before compression.
    for (int y = 0; y < height; ++y) {
        rows += '\0';  // no filter
        for (int x = 0; x < width; ++x) rows += static_cast<char>(index(x, y));
    }
    std::string deflated(compressBound(static_cast<uLong>(rows.size())), '\0');
    // compress takes the buffer's capacity in size and leaves the length it used there, hence the
    // resize below; compressBound makes the buffer large enough for the worst case.
    uLongf size = static_cast<uLongf>(deflated.size());
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(deflated.data()), &size,
                       reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size())),
              Z_OK);
    deflated.resize(size);
    std::string png = "\x89PNG\r\n\x1a\n";
    // The explicit length 5 is needed because the literal holds zero bytes, at the first of which
    // the string would otherwise end. The first two bytes are the bit depth, 8, and the colour
    // type, 3 for palette.
    png += Chunk("IHDR", U32(width) + U32(height) + std::string("\x08\x03\x00\x00\x00", 5));
    png += Chunk("PLTE", colours);
    if (translucent) png += Chunk("tRNS", alphas);
    png += Chunk("IDAT", deflated) + Chunk("IEND", "");
    // The path is UTF-8; a plain narrow string would be read in the system's code page on Windows.
    std::ofstream file(std::filesystem::u8path(path), std::ios::binary);
    file << png;
    ASSERT_TRUE(file.good()) << path;
}

}  // namespace tooltest
