// libFuzzer target: any bytes through every decoder that accepts them, in the
// picture's own format and as Argb32, and through the packed-bitmap reader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "image/CheckedSize.h"
#include "image/DibImage.h"
#include "io/ImageLoader.h"
#include "platform/linux/LinuxBitmap.h"

using namespace kelto::platform;

namespace {

const Decoder* const kDecoders[] = {&kBmpDecoder, &kPngDecoder,  &kJpegDecoder,
                                    &kGifDecoder, &kTiffDecoder, &kWebpDecoder};

// Small pictures only, so that the fuzzer spends its time on the parsers.
constexpr int64_t kMaxFuzzPixels = 1 << 22;

void ReadAs(const Decoder& decoder, const uint8_t* data, size_t size, const PictureInfo& info,
            PixelFormat format) {
    const int bits = format == PixelFormat::Argb32 ? 32 : BitsPerPixel(format);
    const size_t stride = (static_cast<size_t>(info.width) * bits + 31) / 32 * 4;
    std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[stride * info.height]);
    if (!rows) return;
    // Bottom-up, as the loaders hand the image's rows to the decoders.
    decoder.read(data, size, info, format, rows.get() + stride * (info.height - 1),
                 -static_cast<ptrdiff_t>(stride));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const Decoder* decoder : kDecoders) {
        if (!decoder->matches(data, size)) continue;
        PictureInfo info;
        if (!decoder->probe(data, size, &info) ||
            !kelto::IsAcceptedPictureSize(info.width, info.height) ||
            int64_t{info.width} * info.height > kMaxFuzzPixels)
            continue;
        if (BitsPerPixel(info.format) <= 32) ReadAs(*decoder, data, size, info, info.format);
        ReadAs(*decoder, data, size, info, PixelFormat::Argb32);
    }
    DibImage image;
    kelto::LoadPackedBitmap(image, data, size);
    return 0;
}
