// The opaque PNG writer of the Windows build, over zlib: 8-bit RGB rows, each
// with the Paeth filter, deflated into IDAT chunks as they come.
#include "OpaquePng.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Image.h"

namespace imageproc {
namespace {

// Turns BGRA rows into an RGB PNG, dropping the fourth byte of each pixel. After the signature and
// header, each row is filtered against the one above and fed to a single zlib stream, whose output
// leaves as IDAT chunks. Rows must go in from top to bottom with the last one flagged, since only
// that call finishes the stream. Chunk numbers are big-endian, hence the shift from the highest
// byte down.
void PutU32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void WriteChunk(std::ofstream& file, const char type[4], const std::string& data) {
    std::string chunk;
    PutU32(chunk, static_cast<uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk += data;
    // The checksum covers the type and the data but not the length, so it starts four bytes in.
    const auto* typed = reinterpret_cast<const Bytef*>(chunk.data() + 4);
    PutU32(chunk, static_cast<uint32_t>(crc32(0, typed, static_cast<uInt>(data.size() + 4))));
    file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

int Paeth(int left, int up, int upLeft) {
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
    // Ties must favour left, then up, as decoders repeat the same choice. For left 10, up 20 and
    // upLeft 18, p is 12, the distances are 2, 8 and 6, and left wins.
    return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
}

class Deflater {
public:
    Deflater() { ok_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~Deflater() {
        if (ok_) deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    bool ok() const { return ok_; }

    // Deflates the bytes and writes every full buffer as an IDAT chunk; with
    // last, the rest too.
    bool Add(std::ofstream& file, std::vector<Bytef>& bytes, bool last) {
        stream_.next_in = bytes.data();
        stream_.avail_in = static_cast<uInt>(bytes.size());
        int result = Z_OK;
        // A full buffer may mean more output is waiting, so the loop goes round again. If nothing
        // was left, deflate produces no bytes and reports a buffer error, which is harmless; hence
        // only Z_STREAM_ERROR fails and no empty chunk is written.
        do {
            stream_.next_out = buffer_;
            stream_.avail_out = sizeof buffer_;
            result = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR) return false;
            const std::size_t produced = sizeof buffer_ - stream_.avail_out;
            if (produced > 0)
                WriteChunk(file, "IDAT", std::string(reinterpret_cast<char*>(buffer_), produced));
        } while (stream_.avail_out == 0 || (last && result != Z_STREAM_END));
        return true;
    }

private:
    z_stream stream_{};
    bool ok_ = false;
    Bytef buffer_[1 << 16];
};

}  // namespace

bool WriteOpaquePng(DibImage* image, const std::string& path) {
    const int width = DIGetWidth(image), height = DIGetHeight(image);
    // A PNG has at least one pixel (and its last row ends the compressed data).
    if (width <= 0 || height <= 0) return false;
    std::ofstream file(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, which would otherwise end the string.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, filters, no interlace
    WriteChunk(file, "IHDR", header);

    // On the heap, because the object carries a 64 KiB buffer.
    auto deflater = std::make_unique<Deflater>();
    if (!deflater->ok()) return false;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    // The filter takes the row above the first one as zeros.
    std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes);
    std::vector<Bytef> filtered(rowBytes + 1);
    for (int y = 0; y < height; ++y) {
        const uint8_t* bgra = RowFromTop(image, y);
        for (int x = 0; x < width; ++x) {
            current[3 * x] = bgra[4 * x + 2];
            current[3 * x + 1] = bgra[4 * x + 1];
            current[3 * x + 2] = bgra[4 * x];
        }
        filtered[0] = 4;  // Paeth
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= 3 ? current[i - 3] : 0, upLeft = i >= 3 ? previous[i - 3] : 0;
            // The difference wraps modulo 256: 5 less a prediction of 10 is stored as 251, and a
            // decoder's 251 + 10 gives 5 again.
            filtered[i + 1] = static_cast<Bytef>(current[i] - Paeth(left, previous[i], upLeft));
        }
        if (!deflater->Add(file, filtered, y + 1 == height)) return false;
        // Prediction uses unfiltered bytes, so the raw row is kept; the old one is fully
        // overwritten next time.
        previous.swap(current);
    }
    WriteChunk(file, "IEND", {});
    file.close();
    // Write errors stay set in the stream, and closing flushes what is still buffered, so one
    // check after it covers all the writes.
    return !file.fail();
}

}  // namespace imageproc
