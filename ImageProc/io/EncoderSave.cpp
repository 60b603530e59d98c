#include "io/EncoderSave.h"

#include <cstring>

#include "image/CheckedSize.h"
#include "io/OverWhite.h"
#include "platform/FileName.h"
#include "platform/ImagingPlatform.h"
#include "platform/OutputFile.h"

namespace kelto {
namespace {

// UTF-16 code units compared one by one: letter case matters.
bool SameMimeType(const platform::MimeType& listed, const KeltoChar* wanted) {
    size_t i = 0;
    for (; i < listed.size(); ++i)
        if (wanted[i] != listed[i]) return false;
    return wanted[i] == 0;
}

bool FindEncoder(const KeltoChar* mimeType, platform::EncoderId* id) {
    for (const platform::EncoderInfo& encoder : platform::ListEncoders()) {
        if (SameMimeType(encoder.mimeType, mimeType)) {
            *id = encoder.id;
            return true;
        }
    }
    return false;
}

// The image's straight alpha into the locked Argb32 pixels; fully transparent
// pixels become 0, 0, 0, 0.
bool CopyAlpha(platform::Bitmap& bitmap, const DibImage& image) {
    const auto lock = platform::LockArgb32(bitmap);
    if (!lock) return false;
    const int width = image.Width();
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* src = image.Row(y);
        uint8_t* dst = lock->Row(y);
        for (int x = 0; x < width; ++x) {
            const uint8_t a = src[4 * x + 3];
            uint32_t v;
            std::memcpy(&v, dst + 4 * x, 4);
            v = a == 0 ? 0u : (v & 0x00FFFFFFu) | (uint32_t{a} << 24);
            std::memcpy(dst + 4 * x, &v, 4);
        }
    }
    return true;
}

bool SaveToFile(const platform::Bitmap& bitmap, const platform::EncoderId& id,
                const FileName& name) {
    auto out = platform::OutputFile::CreateReplacing(name.c_str());
    return out && platform::SaveBitmap(bitmap, id, *out) && out->Commit();
}

bool SaveWithAlpha(const DibImage& image, const platform::EncoderId& id, const FileName& name) {
    const platform::BitmapPtr wrapper = platform::WrapImage(image);
    if (!wrapper) return false;
    const platform::BitmapPtr clone = platform::CloneToArgb32(*wrapper);
    if (!clone) return false;
    if (image.BitCount() == 32 && !CopyAlpha(*clone, image)) return false;
    return SaveToFile(*clone, id, name);
}

// Over opaque white: the bytes of a white fill with the image blended over it
// at opacity 100, made in one pass. Images of other depths than 32 bits hold
// no alpha, so they are only converted to 32 bits (alpha 255), which the blend
// would leave as it is.
bool SaveOverWhite(const DibImage& image, const platform::EncoderId& id, const FileName& name) {
    DibImage white;
    if (image.BitCount() == 32) {
        if (!CompositeOverWhite(image, &white)) return false;
    } else {
        if (!white.SetContent(image.Width(), image.Height(), 32)) return false;
        const platform::BitmapPtr source = platform::WrapImage(image);
        if (!source || !platform::ReadPixels(*source, platform::PixelFormat::Argb32,
                                             white.Row(0), white.RowStep()))
            return false;
    }
    const platform::BitmapPtr bitmap = platform::WrapImage(white);
    return bitmap && SaveToFile(*bitmap, id, name);
}

}  // namespace

int SaveWithEncoder(const DibImage& image, const KeltoChar* path, const KeltoChar* mimeType) {
    if (path == nullptr || mimeType == nullptr) return 0;
    platform::EncoderId id{};
    if (!FindEncoder(mimeType, &id)) return 0;
    // Every route makes or reads a 32-bit copy of the picture.
    if (!image.HasPixels() || image.Header()->biCompression != 0 ||
        !IsAcceptedPictureSize(image.Width(), image.Height()))
        return 0;
    FileName name;
    if (!ToFileName(path, &name)) return 0;
    static const KeltoChar kPng[] = {'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0};
    const bool alphaRoute = SameMimeType(platform::MimeType(kPng), mimeType);
    const bool saved =
        alphaRoute ? SaveWithAlpha(image, id, name) : SaveOverWhite(image, id, name);
    return saved ? 1 : 0;
}

}  // namespace kelto
