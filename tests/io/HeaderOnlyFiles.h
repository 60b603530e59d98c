// Hand-made files whose headers claim a picture of any size, with nothing
// useful behind them.
#pragma once

#include <cstdint>
#include <vector>

#include "IoTestSupport.h"

// The CRC of PNG chunks (the reflected polynomial 0xEDB88320).
inline uint32_t Crc32(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline std::vector<uint8_t> PngChunk(const char* type, const std::vector<uint8_t>& data) {
    Bytes b;
    const uint32_t n = static_cast<uint32_t>(data.size());
    b.u8(n >> 24).u8(n >> 16).u8(n >> 8).u8(n);
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    b.raw(body);
    const uint32_t crc = Crc32(body);
    b.u8(crc >> 24).u8(crc >> 16).u8(crc >> 8).u8(crc);
    return b.data;
}

// A PNG signature and a valid header chunk claiming width x height.
inline std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
    Bytes b;
    b.raw({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    Bytes ihdr;
    ihdr.u8(width >> 24).u8(width >> 16).u8(width >> 8).u8(width);
    ihdr.u8(height >> 24).u8(height >> 16).u8(height >> 8).u8(height);
    ihdr.u8(8).u8(6).u8(0).u8(0).u8(0);
    b.raw(PngChunk("IHDR", ihdr.data));
    b.raw(PngChunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    b.raw(PngChunk("IEND", {}));
    return b.data;
}

// A JPEG start-of-frame claiming a huge picture, followed by nothing useful.
inline std::vector<uint8_t> JpegHeaderOnly(uint16_t width, uint16_t height) {
    Bytes b;
    b.u8(0xFF).u8(0xD8);
    b.u8(0xFF).u8(0xC0).u8(0).u8(11).u8(8).u8(height >> 8).u8(height).u8(width >> 8).u8(width);
    b.u8(1).u8(1).u8(0x11).u8(0);
    b.u8(0xFF).u8(0xD9);
    return b.data;
}

inline std::vector<uint8_t> GifHeaderOnly(uint16_t width, uint16_t height) {
    Bytes b;
    b.raw({'G', 'I', 'F', '8', '9', 'a'}).u16(width).u16(height).u8(0x80).u8(0).u8(0);
    b.raw({0, 0, 0, 255, 255, 255});
    b.u8(0x2C).u16(0).u16(0).u16(width).u16(height).u8(0).u8(2).u8(0).u8(0x3B);
    return b.data;
}
