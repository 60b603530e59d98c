/*
 * Gives the loading and saving tests a private folder on disk, pictures with known pixels, bitmap
 * files put together byte by byte, and a check that a file is refused. Paths stay UTF-8 here and
 * pass through fs::u8path on their way to the file system. A ScratchFolder lists its own entries
 * again when it is destroyed, to unlock them before removal. ExpectRefused takes an ImageSnapshot
 * before the loads and compares it afterwards.
 */
#include "IoTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

KeltoString U16(const std::string& utf8) { return ToKelto(Utf16FromUtf8(utf8)); }

ScratchFolder::ScratchFolder() {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    // create_directory gives false for a name already taken as well as for an error, so either one
    // draws another random number, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = base / ("kelto-io-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(folder, error)) {
            fs::permissions(folder, fs::perms::owner_all, error);
            folder_ = folder.u8string();
            return;
        }
    }
    throw std::runtime_error("no scratch folder");
}

ScratchFolder::~ScratchFolder() {
    // Folders the tests made read-only are opened up first.
    std::error_code error;
    for (const std::string& name : Entries()) {
        const fs::path path = fs::u8path(Path(name));
        // symlink_status does not follow links, so a link to a directory is not taken for one and
        // its target outside the folder keeps its permissions.
        if (fs::is_directory(fs::symlink_status(path, error)))
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(fs::u8path(folder_), error);
}

std::string ScratchFolder::Path(const std::string& name) const {
    return (fs::u8path(folder_) / fs::u8path(name)).u8string();
}

std::vector<std::string> ScratchFolder::Entries() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder_), error))
        names.push_back(entry.path().filename().u8string());
    // Directory iteration has no fixed order, so the names are sorted to let tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty vector, the same as an empty file.
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(fs::u8path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A fixture that did not reach the disk would let a test read stale bytes.
    if (!out.flush()) ADD_FAILURE() << "cannot write " << path;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::u8path(path), error);
}

int IndexAt(DibImage* image, int x, int y) {
    const int bits = DIGetBitCount(image);
    const uint8_t* row = PixelAt(image, 0, y);
    const int perByte = 8 / bits;
    // The leftmost pixel sits in the highest bits. With 4 bits a pixel, x = 3 is in byte 1 with a
    // shift of 0, the low half.
    return (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
}

Bgra TableEntry(DibImage* image, int i) {
    const RGBQUAD& q = DIGetBitmapInfo(image)->bmiColors[i];
    return {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved};
}

ImagePtr AlphaPicture() {
    ImagePtr image = NewImage(4, 2, 32);
    SetBgra(image.get(), 0, 0, {10, 20, 30, 128});
    SetBgra(image.get(), 1, 0, {10, 20, 30, 0});
    SetBgra(image.get(), 2, 0, {0, 0, 0, 128});
    SetBgra(image.get(), 3, 0, {200, 100, 50, 255});
    SetBgra(image.get(), 0, 1, {255, 0, 0, 1});
    SetBgra(image.get(), 1, 1, {0, 255, 0, 254});
    SetBgra(image.get(), 2, 1, {9, 9, 9, 77});
    SetBgra(image.get(), 3, 1, {1, 2, 3, 0});
    return image;
}

Bgra OverWhite(Bgra p) {
    // For c = 10 and a = 128 this is (1280 + 32385) / 255 = 132.
    auto mix = [&](int c) { return static_cast<uint8_t>((c * p.a + 255 * (255 - p.a)) / 255); };
    return {mix(p.b), mix(p.g), mix(p.r), 255};
}

std::vector<uint8_t> MakeBmp(const BmpDescription& s) {
    Bytes info;
    if (s.headerSize == 12) {
        info.u32(12).u16(s.width).u16(s.height).u16(1).u16(s.bitCount);
    } else if (s.headerSize == 16) {
        info.u32(16).u32(s.width).u32(s.height).u16(1).u16(s.bitCount);
    } else {
        // A negative height goes out in two's complement: -2 is stored as 0xFFFFFFFE.
        info.u32(s.headerSize).u32(s.width).u32(s.height).u16(1).u16(s.bitCount).u32(s.compression)
            .u32(0).u32(0).u32(0).u32(s.clrUsed).u32(0);
        size_t used = 40;
        if (s.headerSize > 40) {
            // Larger headers hold the masks from byte 40 on, as many of four as fit and zero where
            // none is given. A 108-byte header then gets 52 more zero bytes.
            for (size_t i = 0; i < 4 && used + 4 <= s.headerSize; ++i, used += 4)
                info.u32(i < s.masks.size() ? s.masks[i] : 0);
            while (used < s.headerSize) info.u8(0), ++used;
        } else {
            for (uint32_t m : s.masks) info.u32(m);
        }
    }
    info.raw(s.table);
    // The 14 bytes are the file header, so a plain 40-byte header without a table gives 54. A
    // delta changes the claimed offset but not where the pixels really lie.
    const uint32_t offBits = static_cast<uint32_t>(14 + info.data.size() + s.offBitsDelta);
    Bytes file;
    file.u8('B').u8('M').u32(static_cast<uint32_t>(offBits + s.pixels.size())).u32(0).u32(offBits);
    file.raw(info.data).raw(s.pixels);
    return file.data;
}

void ExpectRefused(const KeltoString& path, const std::string& what) {
    ImagePtr shaped = NewImage(3, 2, 32);
    FillRandom(shaped.get(), 17);
    const ImageSnapshot before(shaped.get());
    ImagePtr empty = NewImage();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int results[] = {DILoadImage(shaped.get(), path.c_str()),
                           DILoadImage32B(shaped.get(), path.c_str()),
                           DILoadImage(empty.get(), path.c_str()),
                           DILoadImage32B(empty.get(), path.c_str())};
    // Both captures end before the first expectation, or its failure message would land in the
    // captured text.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    for (int result : results) EXPECT_EQ(0, result) << what;
    EXPECT_EQ(nullptr, DIGetBitmapInfo(empty.get())) << what;
    EXPECT_EQ("", out) << what;
    EXPECT_EQ("", err) << what;
    EXPECT_TRUE(before.Matches(shaped.get())) << what;
}

ImageSnapshot::ImageSnapshot(DibImage* image)
    : infoAddress(DIGetBitmapInfo(image)), bitsAddress(DIGetBits(image)) {
    if (infoAddress) {
        const auto* p = static_cast<const uint8_t*>(infoAddress);
        info.assign(p, p + DIGetBitmapInfoSize(image));
    }
    if (bitsAddress) {
        const auto* p = static_cast<const uint8_t*>(bitsAddress);
        bits.assign(p, p + DIGetDataSize(image));
    }
}

// Addresses count too, so a block reallocated elsewhere with equal bytes does not match.
bool ImageSnapshot::Matches(DibImage* image) const {
    ImageSnapshot now(image);
    return now.infoAddress == infoAddress && now.bitsAddress == bitsAddress && now.info == info &&
           now.bits == bits;
}
