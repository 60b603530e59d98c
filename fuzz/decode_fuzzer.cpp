// libFuzzer target: any bytes as an image file, through both exported loaders
// (the file's own depth into an empty image, 32 bits into a shaped one), and
// as a packed bitmap through the resource reader. The loaders choose the
// decoder by the file's content, so one target reaches every format.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Kelto_ImageProc.h"
#include "ScratchFile.h"
#include "image/DibImage.h"
#include "io/ImageLoader.h"

namespace {

struct Scratch {
    std::string path = kelto_fuzz::ScratchFolder() + ".image";
    std::u16string path16 = kelto_fuzz::Utf16Path(path);
    ~Scratch() { unlink(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    if (!kelto_fuzz::WriteWholeFile(scratch.path, data, size)) return 0;
    DibImage empty;
    DILoadImage(&empty, scratch.path16.c_str());
    DibImage shaped;
    shaped.SetContent(3, 2, 32);
    DILoadImage32B(&shaped, scratch.path16.c_str());
    DibImage packed;
    kelto::LoadPackedBitmap(packed, data, size);
    return 0;
}
