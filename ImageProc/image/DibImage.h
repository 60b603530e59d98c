// DibImage: an uncompressed device-independent bitmap held in memory, a
// BITMAPINFOHEADER with its colour table plus a buffer of rows stored bottom-up.
//
// Width, height and bit count are always read from the header block. Every
// coordinate counts from the top-left corner: row y lives at byte offset
// (height - 1 - y) * pitch, so the row below y is one pitch lower in memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Kelto_ImageProc.h"
#include "image/PaletteSlot.h"

namespace kelto {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace kelto

class DibImage {
public:
    DibImage() = default;
    // From a packed description (header, colour table, pixels); bits null means
    // the pixels follow the colour table. Refused descriptions leave it empty.
    DibImage(const BITMAPINFO* info, const void* bits);
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    // Gives the image a shape with a zeroed buffer; the same shape is a no-op.
    // Refuses (0, nothing changed) shapes outside the data model or too large;
    // when memory runs out after the old blocks were released, 0 and empty.
    virtual int SetContent(int width, int height, int bitCount);
    virtual ~DibImage();

    void Release();
    // Gives an image with pixels the header SetContent writes for its shape,
    // undoing a host's edits of the other fields; pixels and colours are kept.
    void RestoreFreshHeader();
    // Exchanges every block and cached value with other: an operation that
    // builds its result in a fresh image hands it over without a copy, and the
    // original stays whole until the result is complete.
    void Swap(DibImage& other) noexcept;
    // Makes this image a copy of source; false (and empty) when allocation fails.
    bool CopyFrom(const DibImage& source);

    bool IsEmpty() const { return !info_; }
    // True when the header describes rows that lie inside the allocated buffer,
    // which every pixel operation requires before it addresses pixels.
    bool HasPixels() const;

    int Width() const { return info_ ? info_->bmiHeader.biWidth : 0; }
    int Height() const { return info_ ? info_->bmiHeader.biHeight : 0; }
    int BitCount() const { return info_ ? info_->bmiHeader.biBitCount : 0; }
    int Pitch() const;
    uint32_t DataSize() const { return info_ ? info_->bmiHeader.biSizeImage : 0; }
    // Header plus colour table by the colour-table size rule.
    int64_t InfoSize() const;

    BITMAPINFO* Info() { return info_.get(); }
    const BITMAPINFO* Info() const { return info_.get(); }
    BITMAPINFOHEADER* Header() { return info_ ? &info_->bmiHeader : nullptr; }
    const BITMAPINFOHEADER* Header() const { return info_ ? &info_->bmiHeader : nullptr; }
    uint8_t* Bits() { return bits_.get(); }
    const uint8_t* Bits() const { return bits_.get(); }
    RGBQUAD* ColourTable() { return info_ ? info_->bmiColors : nullptr; }
    const RGBQUAD* ColourTable() const { return info_ ? info_->bmiColors : nullptr; }
    // Entries the header block holds room for (2^bitCount up to 8 bits).
    int ColourTableCapacity() const;

    size_t BitsCapacity() const { return bitsBytes_; }
    size_t InfoCapacity() const { return infoBytes_; }

    // Address of pixel (x, y), y from the top. No bounds tests.
    uint8_t* PixelAddress(int x, int y) {
        return bits_.get() + RowOffset(y) + (static_cast<ptrdiff_t>(x) * BitCount()) / 8;
    }
    const uint8_t* PixelAddress(int x, int y) const {
        return bits_.get() + RowOffset(y) + (static_cast<ptrdiff_t>(x) * BitCount()) / 8;
    }
    uint8_t* Row(int y) { return bits_.get() + RowOffset(y); }
    const uint8_t* Row(int y) const { return bits_.get() + RowOffset(y); }
    // Byte distance from row y to row y + 1 (rows are stored bottom-up).
    ptrdiff_t RowStep() const { return -static_cast<ptrdiff_t>(Pitch()); }

    kelto::PlatformPalette* Palette() const { return palette_.Get(); }
    // The palette, made by make() on first use; safe while other threads
    // draw or convert the same image (see PaletteSlot).
    template <class Make>
    kelto::PlatformPalette* PaletteOrMake(Make make) {
        return palette_.GetOrMake(make);
    }

private:
    ptrdiff_t RowOffset(int y) const {
        return static_cast<ptrdiff_t>(Height() - 1 - y) * Pitch();
    }

    // Filled in by the first query when still 0; readers on several threads
    // may do that at once, hence atomic (relaxed: every writer stores the same).
    mutable std::atomic<int32_t> pitch_{0};
    std::unique_ptr<uint8_t, kelto::FreeDeleter> bits_;
    std::unique_ptr<BITMAPINFO, kelto::FreeDeleter> info_;
    kelto::PaletteSlot palette_;
    size_t bitsBytes_ = 0;
    size_t infoBytes_ = 0;
};
