/*
 * Tells a file's container from its first twelve bytes, reads the EXIF orientation by the route
 * for that container, and turns the number into a list of moves that ApplyMoves carries out on the
 * decoded picture. ApplyOrientation opens the file again by its path, so the file must still hold
 * what was decoded. An unrecognised file counts as orientation 1, which needs no move.
 */
#include "Orientation.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "ExactTurn.h"
#include "ExifOrientation.h"

namespace imageproc {
namespace {

enum class Container { Jpeg, Webp, Tiff, Other };

std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

Container Sniff(const std::string& path) {
    unsigned char head[12] = {};
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    file.read(reinterpret_cast<char*>(head), sizeof head);
    // Also covers a file that cannot be opened: nothing is read then and gcount is 0.
    if (file.gcount() < 12) return Container::Other;
    if (head[0] == 0xFF && head[1] == 0xD8) return Container::Jpeg;
    if (!std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WEBP", 4)) return Container::Webp;
    if (!std::memcmp(head, "II*\0", 4) || !std::memcmp(head, "MM\0*", 4)) return Container::Tiff;
    return Container::Other;
}

int WebpOrientation(const std::string& path) {
    const std::vector<unsigned char> file = ReadAll(path);
    // The chunks start after "RIFF", the four-byte size and "WEBP".
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        // Little-endian length. The top byte is widened before its shift because a value of 0x80
        // or more, shifted by 24, does not fit an int.
        const std::size_t length = file[at + 4] | (file[at + 5] << 8) | (file[at + 6] << 16) |
                                   (static_cast<std::size_t>(file[at + 7]) << 24);
        // The loop condition keeps at + 8 within the file, so the subtraction cannot wrap. A chunk
        // that claims more bytes than are left ends the search.
        if (length > file.size() - at - 8) return 1;
        if (!std::memcmp(&file[at], "EXIF", 4))
            return TiffStructureOrientation(&file[at + 8], length);
        // Chunks are padded to an even size: a length of 5 advances by 8 + 5 + 1 = 14.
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
        // Both mirrors together make a half turn, which after the clockwise quarter turn leaves a
        // counterclockwise one.
        case 8: return {M::QuarterTurnClockwise, M::MirrorLeftRight, M::MirrorTopBottom};
        default: return {};
    }
}

}  // namespace

int ReadOrientation(const std::string& path) {
    switch (Sniff(path)) {
        case Container::Jpeg:
            return JpegOrientation(path);
        case Container::Webp: return WebpOrientation(path);
        case Container::Tiff: {
            const std::vector<unsigned char> file = ReadAll(path);
            return TiffStructureOrientation(file.data(), file.size());
        }
        case Container::Other: break;
    }
    return 1;
}

bool DecodedUpright(const std::string& path) {
    return kTiffDecoderTurnsUpright && Sniff(path) == Container::Tiff;
}

Image ApplyOrientation(Image decoded, const std::string& path, bool keepStored) {
    const Container container = Sniff(path);
    if (container == Container::Other) return decoded;
    const int orientation = ReadOrientation(path);
    if (orientation == 1) return decoded;
    // A TIFF decoder that turns pictures upright itself: kept as stored, they
    // are turned back. Of the eight, only the two quarter turns are not their
    // own inverse.
    if (container == Container::Tiff && kTiffDecoderTurnsUpright) {
        // The decoder has already turned the picture; applying the moves here would turn it twice.
        if (!keepStored) return decoded;
        // Orientation 6 was turned clockwise by the decoder, so the moves for 8, a
        // counterclockwise turn, take it back.
        const int back = orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
        return ApplyMoves(decoded.get(), MovesToUpright(back), path);
    }
    if (keepStored) return decoded;
    return ApplyMoves(decoded.get(), MovesToUpright(orientation), path);
}

}  // namespace imageproc
