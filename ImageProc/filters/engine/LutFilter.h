// Base of the filters that map each colour channel through one 256-entry table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/engine/PixelFilter.h"

namespace kelto {

class FCPixelLUTRoutine : public FCSinglePixelProcessBase {
public:
    // Bit 0 selects red, bit 1 green, bit 2 blue.
    explicit FCPixelLUTRoutine(int channelFlags)
        : redSwitch(channelFlags & 1), greenSwitch(channelFlags & 2), blueSwitch(channelFlags & 4) {}

    // Builds the table once per pass, before the first pixel.
    void BeginPass(DibImage& image, RECT& pass) override;
    void ApplyToPixel(DibImage&, int, int, uint8_t* pixel) override {
        if (blueSwitch) pixel[0] = static_cast<uint8_t>(table[pixel[0]]);
        if (greenSwitch) pixel[1] = static_cast<uint8_t>(table[pixel[1]]);
        if (redSwitch) pixel[2] = static_cast<uint8_t>(table[pixel[2]]);
    }
    // Fills table; called by BeginPass.
    virtual void BuildTable() = 0;

    // A row at once, for the driver: the same mapping as ApplyToPixel on every
    // pixel of the row. Alpha (a fourth byte) is never touched.
    void ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int step);
    // The same mapping over count 4-byte pixels read from in and written from
    // out on (in may be out), once BeginPass has made the tables.
    void ApplyToWords(uint8_t* out, const uint8_t* in, size_t count) const;

    // New value of each channel value; only the low byte is written.
    int32_t table[256] = {};
    int32_t redSwitch, greenSwitch, blueSwitch;

private:
    // The low bytes of table per channel, the identity for channels switched
    // off, so the row loop needs no tests. Made with the table in BeginPass.
    uint8_t blueBytes_[256] = {}, greenBytes_[256] = {}, redBytes_[256] = {};
};

}  // namespace kelto
