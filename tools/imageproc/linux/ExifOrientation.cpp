// EXIF orientations read with libexif.
#include "ExifOrientation.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <memory>
#include <vector>

namespace imageproc {
namespace {

// Gives back the loader's reference; unique_ptr does not call this for null.
struct ExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataDeleter>;

int OrientationOf(ExifData* data) {
    // A failed load arrives as null and counts as orientation 1, like a missing or malformed tag.
    if (!data) return 1;
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return 1;
    // The entry keeps the file's byte order: read in the wrong one, 6 would become 1536 and fail
    // the range check.
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
    return value >= 1 && value <= 8 ? value : 1;
}

}  // namespace

// The loader takes a TIFF structure behind the header of a JPEG segment.
int TiffStructureOrientation(const unsigned char* bytes, std::size_t size) {
    static const unsigned char kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    std::vector<unsigned char> data(kHeader, kHeader + 6);
    // The bytes may already begin with this header, and a second copy would stand where the loader
    // expects the TIFF structure.
    if (size >= 6 && !std::memcmp(bytes, kHeader, 6)) data.clear();
    data.insert(data.end(), bytes, bytes + size);
    // The cast below would cut a larger size to its low 32 bits.
    if (data.size() > 0xFFFFFFFFu) return 1;
    // The temporary pointer lives until the whole expression ends, so the data outlasts
    // OrientationOf.
    return OrientationOf(ExifDataPtr(exif_data_new_from_data(
                                         data.data(), static_cast<unsigned int>(data.size())))
                             .get());
}

int JpegOrientation(const std::string& path) {
    return OrientationOf(ExifDataPtr(exif_data_new_from_file(path.c_str())).get());
}

// libtiff's RGBA reading gives the picture upright.
const bool kTiffDecoderTurnsUpright = true;

}  // namespace imageproc
