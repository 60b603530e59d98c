// Bitmap files built byte by byte and loaded through both entries.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "IoTestSupport.h"

// Fixture that turns a BmpDescription into a file in its scratch folder and loads it into one
// image. The image lives as long as the test, so a later Load in the same test works on what the
// earlier one left.
class BmpReader : public ::testing::Test {
protected:
    ScratchFolder folder;
    ImagePtr image = NewImage();
    // Each load a file of its own: under Wine a file that GDI+ failed to
    // decode stays open, and could not be written again.
    int Load(const BmpDescription& description, bool argb = false) {
        const std::string name = "f" + std::to_string(loads_++) + ".bmp";
        WriteFileBytes(folder.Path(name), MakeBmp(description));
        // Both loaders take the same arguments, so the flag just picks the function, and its
        // result is returned unchanged for the test to judge.
        return (argb ? DILoadImage32B : DILoadImage)(image.get(), folder.Path16(name).c_str());
    }

private:
    int loads_ = 0;
};

// Damaged files, each made from a small valid RLE8 file.
struct Damage {
    // Label of the case; DamageName also makes the test name from it, so labels must stay distinct
    // once punctuation and spaces become underscores.
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything.
    void (*apply)(BmpDescription&);
};

// One row of 4 pixels with a 2-colour table. The data reads as a run of 4 pixels of index 1, then
// 0, 1 for the end of the bitmap; index 2 or a fifth pixel would already be out of range.
inline BmpDescription Rle8Base() {
    BmpDescription s;
    s.bitCount = 8;
    s.compression = 1;
    s.width = 4;
    s.height = 1;
    s.clrUsed = 2;
    s.table = std::vector<uint8_t>(8, 0);
    s.pixels = {4, 1, 0, 1};
    return s;
}

inline const std::vector<Damage>& DamagedBitmaps() {
    static const std::vector<Damage> damages = {
        Damage{"run past the last row", [](BmpDescription& s) { s.pixels = {4, 1, 0, 0, 4, 1, 0, 1}; }},
        Damage{"run index outside table", [](BmpDescription& s) { s.pixels = {4, 2, 0, 1}; }},
        Damage{"absolute index outside table", [](BmpDescription& s) { s.pixels = {0, 4, 1, 1, 1, 7, 0, 1}; }},
        Damage{"absolute run past data", [](BmpDescription& s) { s.pixels = {0, 4, 1, 1}; }},
        Damage{"move outside", [](BmpDescription& s) { s.pixels = {0, 2, 9, 0, 0, 1}; }},
        Damage{"no end", [](BmpDescription& s) { s.pixels = {2, 1}; }},
        Damage{"top-down RLE", [](BmpDescription& s) { s.height = -1; }},
        Damage{"palette beyond depth", [](BmpDescription& s) { s.clrUsed = 257; }},
        Damage{"table past end of file", [](BmpDescription& s) {
                   // Without compression a colour count of 0 means 256 entries, or 1024 bytes, but
                   // the table still has 8 and no pixels follow.
                   s.compression = 0;
                   s.clrUsed = 0;
                   s.pixels.clear();
               }},
        Damage{"uncompressed index outside table", [](BmpDescription& s) {
                   s.compression = 0;
                   s.pixels = {0, 1, 1, 0};
                   // With one colour left, index 0 is the last valid one, and the row above uses
                   // 1.
                   s.clrUsed = 1;
                   s.table.resize(4);
               }},
        Damage{"rows missing", [](BmpDescription& s) {
                   s.compression = 0;
                   s.height = 2;
                   // Two rows of 4 bytes need 8; the second row stops after one byte.
                   s.pixels = {0, 1, 1, 0, 1};
               }},
        Damage{"width zero", [](BmpDescription& s) { s.width = 0; }},
        Damage{"height zero", [](BmpDescription& s) { s.height = 0; }},
        Damage{"unknown header", [](BmpDescription& s) { s.headerSize = 20; }},
        Damage{"os2 header with its fax compression", [](BmpDescription& s) {
                   s.headerSize = 64;
                   // Under a 40-byte header 3 would mean bit fields, so the header size must
                   // decide how it is read. The 8 pixel bytes fill the row of 4 pixels at 16 bits.
                   s.compression = 3;
                   s.bitCount = 16;
                   s.clrUsed = 0;
                   s.table.clear();
                   s.pixels = std::vector<uint8_t>(8, 0);
               }},
        Damage{"unknown compression", [](BmpDescription& s) { s.compression = 4; }},
        Damage{"depth 2", [](BmpDescription& s) {
                   // RLE8 needs 8 bits per pixel, so compression is switched off to leave the
                   // depth as the fault.
                   s.compression = 0;
                   s.bitCount = 2;
               }},
        Damage{"bit fields with gaps", [](BmpDescription& s) {
                   s.compression = 3;
                   s.bitCount = 16;
                   // 0xF00F has a hole at bits 4 to 11, while the second mask is contiguous and
                   // does not overlap it.
                   s.masks = {0xF00F, 0x0F0, 0};
                   s.pixels = std::vector<uint8_t>(8, 0);
               }},
        Damage{"pixels offset beyond file", [](BmpDescription& s) { s.offBitsDelta = 1000; }},
        Damage{"huge picture in a small file", [](BmpDescription& s) {
                   s.compression = 0;
                   s.bitCount = 24;
                   s.clrUsed = 0;
                   s.table.clear();
                   // Rows of 300000 bytes times 100000 make 30,000,000,000 bytes, beyond 32 bits,
                   // against the 4 pixel bytes of the base.
                   s.width = 100000;
                   s.height = 100000;
               }},
    };
    return damages;
}

inline std::string DamageName(const ::testing::TestParamInfo<Damage>& info) {
    std::string name = info.param.what;
    // GoogleTest accepts just letters, digits and underscores in parameter names, so "top-down
    // RLE" becomes "top_down_RLE". The cast matters because isalnum is undefined for negative char
    // values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}
