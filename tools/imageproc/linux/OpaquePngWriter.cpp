// The opaque PNG writer over libpng.
#include "OpaquePng.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "Image.h"

namespace imageproc {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Members are created in order, info from png. The destructor also runs when a creation failed, so
// it passes info only if there is one.
struct WriteStructs {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool Encode(WriteStructs& s, std::FILE* file, DibImage* image) {
    // libpng reports an error by jumping back here, and setjmp then returns nonzero. The jump runs
    // no destructors, so the structs and the file belong to the caller and this function holds
    // nothing that needs one.
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_init_io(s.png, file);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(DIGetWidth(image)),
                 static_cast<png_uint_32>(DIGetHeight(image)), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    // The rows hold blue first, PNG red first.
    png_set_bgr(s.png);
    png_set_filler(s.png, 0, PNG_FILLER_AFTER);  // drops the fourth byte of each pixel
    for (int y = 0; y < DIGetHeight(image); ++y)
        png_write_row(s.png, RowFromTop(image, y));
    png_write_end(s.png, nullptr);
    return true;
}

}  // namespace

bool WriteOpaquePng(DibImage* image, const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    WriteStructs s;
    if (!s.png || !s.info || !Encode(s, file.get(), image)) return false;
    // Buffered data may fail to reach the disk as late as fclose, so its result counts too.
    // release() gives up ownership first, or the deleter would close the file a second time.
    return std::fflush(file.get()) == 0 && !std::ferror(file.get()) &&
           std::fclose(file.release()) == 0;
}

}  // namespace imageproc
