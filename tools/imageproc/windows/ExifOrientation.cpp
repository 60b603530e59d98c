// EXIF orientations read by the tool itself: the tag lies in the first image
// directory of a TIFF structure, which a JPEG file holds in an APP1 segment.
#include "ExifOrientation.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace imageproc {
namespace {

// Finds an orientation from 1 to 8 in a JPEG file or in a TIFF structure already in memory. The
// JPEG path walks the segments to the Exif one and hands its payload to the TIFF path, which
// settles the byte order and then searches the first directory. Whatever is missing or malformed
// gives 1, so a caller cannot tell it from a stored 1.
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;

class TiffBytes {
public:
    TiffBytes(const unsigned char* bytes, std::size_t size, bool bigEndian)
        : bytes_(bytes), size_(size), bigEndian_(bigEndian) {}
    // Subtracting from size_ instead of adding to at avoids wraparound: with size 20, at 10 and
    // length 12, the test is 12 <= 10. U16 and U32 check nothing, so offsets taken from the data
    // must pass here first.
    bool Has(std::size_t at, std::size_t length) const { return at <= size_ && length <= size_ - at; }
    uint16_t U16(std::size_t at) const {
        return bigEndian_ ? static_cast<uint16_t>(bytes_[at] << 8 | bytes_[at + 1])
                          : static_cast<uint16_t>(bytes_[at + 1] << 8 | bytes_[at]);
    }
    uint32_t U32(std::size_t at) const {
        return bigEndian_ ? static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2)
                          : static_cast<uint32_t>(U16(at + 2)) << 16 | U16(at);
    }

private:
    const unsigned char* bytes_;
    std::size_t size_;
    bool bigEndian_;
};

}  // namespace

int TiffStructureOrientation(const unsigned char* bytes, std::size_t size) {
    // Directory offsets count from the TIFF header, so the prefix has to go before any is used.
    if (size >= 6 && !std::memcmp(bytes, "Exif\0\0", 6)) bytes += 6, size -= 6;
    if (size < 8) return 1;
    const bool bigEndian = !std::memcmp(bytes, "MM", 2);
    if (!bigEndian && std::memcmp(bytes, "II", 2)) return 1;
    const TiffBytes tiff(bytes, size, bigEndian);
    if (tiff.U16(2) != 42) return 1;
    const std::size_t directory = tiff.U32(4);
    if (!tiff.Has(directory, 2)) return 1;
    const std::size_t entries = tiff.U16(directory);
    for (std::size_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: for a directory at 8, entry 1 starts at
        // 22.
        const std::size_t entry = directory + 2 + 12 * i;
        if (!tiff.Has(entry, 12)) return 1;
        if (tiff.U16(entry) != kOrientationTag) continue;
        if (tiff.U16(entry + 2) != kShortType || tiff.U32(entry + 4) < 1) return 1;
        // A single short fills the first two bytes of the four-byte value field in either byte
        // order; U32 would misread big-endian data.
        const int value = tiff.U16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

int JpegOrientation(const std::string& path) {
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(file), {});
    // Segments from the start of the image to the start of the scan.
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        const std::size_t length = static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        // The length counts its own two bytes but not the marker. The loop condition leaves at
        // least four bytes, so the subtraction cannot wrap.
        if (length < 2 || length > bytes.size() - at - 2) break;
        if (marker == 0xE1 && length >= 8 && !std::memcmp(&bytes[at + 4], "Exif\0\0", 6))
            return TiffStructureOrientation(&bytes[at + 4], length - 2);
        at += 2 + length;
    }
    return 1;
}

// GDI+ decodes TIFF pixels as stored.
const bool kTiffDecoderTurnsUpright = false;

}  // namespace imageproc
