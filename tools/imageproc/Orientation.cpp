#include "Orientation.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "ExactTurn.h"

namespace imageproc {
namespace {

enum class Container { Jpeg, Webp, Tiff, Other };

std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

Container Sniff(const std::string& path) {
    unsigned char head[12] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(head), sizeof head);
    if (file.gcount() < 12) return Container::Other;
    if (head[0] == 0xFF && head[1] == 0xD8) return Container::Jpeg;
    if (!std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WEBP", 4)) return Container::Webp;
    if (!std::memcmp(head, "II*\0", 4) || !std::memcmp(head, "MM\0*", 4)) return Container::Tiff;
    return Container::Other;
}

struct ExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataDeleter>;

int OrientationOf(ExifData* data) {
    if (!data) return 1;
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return 1;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
    return value >= 1 && value <= 8 ? value : 1;
}

// EXIF held as a TIFF structure (a WebP "EXIF" chunk, a TIFF file itself):
// the loader takes it behind the header of a JPEG segment.
int OrientationOfTiffStructure(const unsigned char* bytes, std::size_t size) {
    static const unsigned char kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    std::vector<unsigned char> data(kHeader, kHeader + 6);
    if (size >= 6 && !std::memcmp(bytes, kHeader, 6)) data.clear();
    data.insert(data.end(), bytes, bytes + size);
    if (data.size() > 0xFFFFFFFFu) return 1;
    return OrientationOf(ExifDataPtr(exif_data_new_from_data(
                                         data.data(), static_cast<unsigned int>(data.size())))
                             .get());
}

int WebpOrientation(const std::string& path) {
    const std::vector<unsigned char> file = ReadAll(path);
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::size_t length = file[at + 4] | (file[at + 5] << 8) | (file[at + 6] << 16) |
                                   (static_cast<std::size_t>(file[at + 7]) << 24);
        if (length > file.size() - at - 8) return 1;
        if (!std::memcmp(&file[at], "EXIF", 4))
            return OrientationOfTiffStructure(&file[at + 8], length);
        at += 8 + length + (length & 1);
    }
    return 1;
}

// From the pixels as stored to the picture upright.
std::vector<PixelMove> MovesToUpright(int orientation) {
    using M = PixelMove;
    switch (orientation) {
        case 2: return {M::MirrorLeftRight};
        case 3: return {M::MirrorLeftRight, M::MirrorTopBottom};
        case 4: return {M::MirrorTopBottom};
        case 5: return {M::QuarterTurnClockwise, M::MirrorLeftRight};
        case 6: return {M::QuarterTurnClockwise};
        case 7: return {M::QuarterTurnClockwise, M::MirrorTopBottom};
        case 8: return {M::QuarterTurnClockwise, M::MirrorLeftRight, M::MirrorTopBottom};
        default: return {};
    }
}

}  // namespace

int ReadOrientation(const std::string& path) {
    switch (Sniff(path)) {
        case Container::Jpeg:
            return OrientationOf(ExifDataPtr(exif_data_new_from_file(path.c_str())).get());
        case Container::Webp: return WebpOrientation(path);
        case Container::Tiff: {
            const std::vector<unsigned char> file = ReadAll(path);
            return OrientationOfTiffStructure(file.data(), file.size());
        }
        case Container::Other: break;
    }
    return 1;
}

bool DecodedUpright(const std::string& path) { return Sniff(path) == Container::Tiff; }

Image ApplyOrientation(Image decoded, const std::string& path, bool keepStored) {
    const Container container = Sniff(path);
    if (container == Container::Other) return decoded;
    const int orientation = ReadOrientation(path);
    if (orientation == 1) return decoded;
    // The TIFF decoder itself turns pictures upright; kept as stored, they
    // are turned back. Of the eight, only the two quarter turns are not their
    // own inverse.
    if (container == Container::Tiff) {
        if (!keepStored) return decoded;
        const int back = orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
        return ApplyMoves(decoded.get(), MovesToUpright(back), path);
    }
    if (keepStored) return decoded;
    return ApplyMoves(decoded.get(), MovesToUpright(orientation), path);
}

}  // namespace imageproc
