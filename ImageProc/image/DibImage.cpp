/*
 * Owns the memory behind a bitmap: one block for the header and colour table, another for the
 * rows, and a cached pitch and palette that depend on them. SetContent allocates both blocks; the
 * packed constructor and CopyFrom go through it and then copy over what it made. Since the header
 * can be edited through Info() or Header(), HasPixels and CopyFrom measure its claims against the
 * block sizes recorded at allocation.
 */
#include "image/DibImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "image/CheckedSize.h"
#include "image/PackedDescription.h"

using kelto::ColourTableRuleSize;
using kelto::ComputeImageBytes;
using kelto::ComputePitch;
using kelto::IsStoredBitCount;

namespace {

// Header block bytes for a shape made by SetContent: 40 above 8 bits, else room
// for 2^bitCount colour entries.
size_t HeaderBlockBytes(int bitCount) {
    // For 8 bits this is 40 + 4 * 256 = 1064 bytes; for the empty shape's bit count 0, 44.
    return bitCount > 8 ? 40 : 40 + 4 * (size_t{1} << bitCount);
}

// Non-negative sizes and a stored bit depth, or 0 for the empty shape.
bool IsShapeValue(int width, int height, int bitCount) {
    return width >= 0 && height >= 0 &&
           (IsStoredBitCount(bitCount) || (bitCount == 0 && width == 0 && height == 0));
}

// A shape SetContent gives an image: valid values whose rows fit the pixel limit.
bool ComputeShape(int width, int height, int bitCount, int32_t* pitch, int64_t* imageBytes) {
    // The pitch must come first: ComputeImageBytes reads what ComputePitch stored.
    return IsShapeValue(width, height, bitCount) && ComputePitch(width, bitCount, pitch) &&
           ComputeImageBytes(*pitch, height, imageBytes);
}

// The header SetContent writes for a shape: every other field 0.
void WriteFreshHeader(int width, int height, int bitCount, int64_t imageBytes,
                      BITMAPINFOHEADER* h) {
    *h = BITMAPINFOHEADER{};
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<uint16_t>(bitCount);
    h->biSizeImage = static_cast<uint32_t>(imageBytes);
}

}  // namespace

DibImage::DibImage(const BITMAPINFO* info, const void* bits) {
    kelto::PackedLayout layout;
    // biSizeImage bytes of pixels are taken, which may be fewer than the rows.
    if (info == nullptr || !kelto::CheckPackedDescription(
                               info->bmiHeader, kelto::StatedPixelBytes::AtMostRows, &layout))
        return;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const size_t infoSize = static_cast<size_t>(layout.infoBytes);
    if (bits == nullptr) bits = reinterpret_cast<const uint8_t*>(info) + infoSize;
    if (!SetContent(h.biWidth, h.biHeight, h.biBitCount)) return;
    // Overwrites the fresh header too, so biSizeImage and biClrUsed are now the caller's. Rows
    // beyond biSizeImage stay zero from the allocation.
    std::memcpy(info_.get(), info, infoSize);
    std::memcpy(bits_.get(), bits, h.biSizeImage);
}

DibImage::~DibImage() = default;

int DibImage::SetContent(int width, int height, int bitCount) {
    if (!IsShapeValue(width, height, bitCount)) return 0;
    // An image without blocks reports 0 x 0 x 0, so asking it for the empty shape succeeds here
    // and allocates nothing.
    if (width == Width() && height == Height() && bitCount == BitCount()) return 1;
    int32_t pitch = 0;
    int64_t imageBytes = 0;
    if (!ComputeShape(width, height, bitCount, &pitch, &imageBytes)) return 0;

    // Freeing first keeps the old and new buffers from existing together, at the price of the old
    // content if an allocation below fails.
    Release();
    const size_t infoBytes = HeaderBlockBytes(bitCount);
    // A 5 x 2 image at 24 bits has a pitch of 16, so 32 bytes of rows and 36 allocated. The spare
    // bytes also keep the request above zero when there are no rows.
    const size_t bitsBytes = static_cast<size_t>(imageBytes) + 4;
    std::unique_ptr<BITMAPINFO, kelto::FreeDeleter> info(
        static_cast<BITMAPINFO*>(std::calloc(1, infoBytes)));
    std::unique_ptr<uint8_t, kelto::FreeDeleter> bits(
        static_cast<uint8_t*>(std::calloc(1, bitsBytes)));
    if (!info || !bits) return 0;

    WriteFreshHeader(width, height, bitCount, imageBytes, &info->bmiHeader);

    pitch_ = pitch;
    info_ = std::move(info);
    bits_ = std::move(bits);
    infoBytes_ = infoBytes;
    bitsBytes_ = bitsBytes;
    return 1;
}

void DibImage::RestoreFreshHeader() {
    if (!HasPixels()) return;
    const BITMAPINFOHEADER& h = info_->bmiHeader;
    // h refers to the header being cleared; this works because the sizes are passed by value
    // before the clearing starts.
    WriteFreshHeader(h.biWidth, h.biHeight, h.biBitCount, int64_t{Pitch()} * h.biHeight,
                     &info_->bmiHeader);
    palette_.Reset();
}

void DibImage::Release() {
    palette_.Reset();
    bits_.reset();
    info_.reset();
    // Zero makes the next Pitch() compute afresh instead of returning the old shape's value.
    pitch_ = 0;
    bitsBytes_ = 0;
    infoBytes_ = 0;
}

// Each pitch access is atomic but the exchange as a whole is not, so no other thread may be using
// either image meanwhile.
void DibImage::Swap(DibImage& other) noexcept {
    const int32_t pitch = pitch_.load(std::memory_order_relaxed);
    pitch_.store(other.pitch_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.pitch_.store(pitch, std::memory_order_relaxed);
    bits_.swap(other.bits_);
    info_.swap(other.info_);
    palette_.Swap(other.palette_);
    std::swap(bitsBytes_, other.bitsBytes_);
    std::swap(infoBytes_, other.infoBytes_);
}

bool DibImage::CopyFrom(const DibImage& source) {
    if (&source == this) return true;
    // A source whose header the host edited into a shape no image can have
    // is refused before anything of this image is released.
    int32_t pitch = 0;
    int64_t imageBytes = 0;
    if (!ComputeShape(source.Width(), source.Height(), source.BitCount(), &pitch, &imageBytes))
        return false;
    if (!SetContent(source.Width(), source.Height(), source.BitCount())) {
        Release();
        return false;
    }
    // Headers that a host edited may claim more than either block holds.
    const size_t pixelBytes =
        std::min({size_t{DataSize()}, bitsBytes_, source.bitsBytes_});
    if (pixelBytes != 0) std::memcpy(bits_.get(), source.bits_.get(), pixelBytes);
    if (BitCount() > 8) return true;

    // Clamped in 64 bits before the cast, as a huge biClrUsed would not fit a 32-bit size_t. An
    // 8-bit source with biClrUsed 16 gives 40 + 64 = 104 bytes.
    const size_t infoBytes = std::min(
        {static_cast<size_t>(std::min<int64_t>(source.InfoSize(), INT32_MAX)), source.infoBytes_,
         infoBytes_});
    if (infoBytes != 0) std::memcpy(info_.get(), source.info_.get(), infoBytes);
    palette_.Reset();
    return true;
}

bool DibImage::HasPixels() const {
    if (!bits_ || !info_) return false;
    const BITMAPINFOHEADER& h = info_->bmiHeader;
    if (h.biWidth < 0 || h.biHeight < 0 || !IsStoredBitCount(h.biBitCount)) return false;
    int32_t rowBytes = 0;
    if (!ComputePitch(h.biWidth, h.biBitCount, &rowBytes)) return false;
    const int64_t pitch = Pitch();
    // The cached pitch does not follow header edits: widening a 32-bit image from 10 to 20 pixels
    // needs 80 bytes a row against a cached 40, and is refused.
    return rowBytes <= pitch && pitch * h.biHeight <= static_cast<int64_t>(bitsBytes_);
}

int DibImage::Pitch() const {
    int32_t cached = pitch_.load(std::memory_order_relaxed);
    if (cached == 0 && info_) {
        int32_t pitch = 0;
        if (ComputePitch(info_->bmiHeader.biWidth, info_->bmiHeader.biBitCount, &pitch) &&
            pitch != 0) {
            pitch_.store(pitch, std::memory_order_relaxed);
            cached = pitch;
        }
    }
    return cached;
}

int64_t DibImage::InfoSize() const {
    if (!info_) return 0;
    return ColourTableRuleSize(info_->bmiHeader.biBitCount, info_->bmiHeader.biClrUsed);
}

int DibImage::ColourTableCapacity() const {
    // Taken from the allocated size, not biClrUsed, so header edits cannot raise it.
    return infoBytes_ > 40 ? static_cast<int>((infoBytes_ - 40) / 4) : 0;
}
