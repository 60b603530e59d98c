// Reads a fuzzer's bytes as a stream of choices. Past the end every read gives
// 0, so any input is a complete program of calls.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelto_fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return offset_ >= size_; }
    size_t Remaining() const { return size_ - offset_; }
    const uint8_t* Here() const { return data_ + offset_; }
    void Skip(size_t n) { offset_ += n < Remaining() ? n : Remaining(); }

    uint8_t U8() { return Empty() ? 0 : data_[offset_++]; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
    uint32_t U32() { return uint32_t{U16()} | uint32_t{U16()} << 16; }
    bool Bit() { return (U8() & 1) != 0; }

    // An int of any size, weighted towards the small ones and the ends of the
    // range where arithmetic goes wrong.
    int Value() {
        static const int kSpecial[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -1, 0, 1, 2,
                                       255, 256, 4096, 65535, 65536, 1 << 20, 1 << 30,
                                       -(1 << 30), 46341, -46341};
        switch (U8() % 8) {
            case 0:
            case 1:
            case 2:
                return U8() % 64;
            case 3:
                return -static_cast<int>(U8() % 16);
            case 4:
                return kSpecial[U8() % (sizeof kSpecial / sizeof kSpecial[0])];
            case 5:
                return static_cast<int16_t>(U16());
            default:
                return static_cast<int>(U32());
        }
    }

    // A width or height for an image the fuzzer makes: small ones, and sizes
    // the library must refuse without allocating. Pictures that it would
    // accept but that take long to process are left out, so that the time
    // goes into many calls rather than into a few large ones.
    int Size() {
        static const int kSpecial[] = {-1, 0, INT_MIN, INT_MAX, 1 << 12, 1 << 30, 0x7FFFFFF0};
        const uint8_t kind = U8();
        if (kind % 8 == 7) return kSpecial[U8() % (sizeof kSpecial / sizeof kSpecial[0])];
        return U8() % 48;
    }

    // One of the stored depths, or now and then any number.
    int BitCount() {
        static const int kDepths[] = {1, 4, 8, 16, 24, 32, 32, 24};
        const uint8_t kind = U8();
        if (kind >= 240) return static_cast<int>(U8()) - 8;
        return kDepths[kind % 8];
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

}  // namespace kelto_fuzz
