#include "ImageFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "AtomicOutput.h"
#include "ToolError.h"
#include "Utf.h"

namespace imageproc {
namespace fs = std::filesystem;

namespace {

struct FormatEntry {
    const char* extension;
    OutputFormat format;
};

constexpr FormatEntry kFormats[] = {
    {".bmp", OutputFormat::Bmp},  {".png", OutputFormat::Png},   {".jpg", OutputFormat::Jpeg},
    {".jpeg", OutputFormat::Jpeg}, {".gif", OutputFormat::Gif},  {".tif", OutputFormat::Tiff},
    {".tiff", OutputFormat::Tiff}, {".webp", OutputFormat::Webp},
};

const char16_t* MimeType(OutputFormat format) {
    switch (format) {
        case OutputFormat::Png: return u"image/png";
        case OutputFormat::Jpeg: return u"image/jpeg";
        case OutputFormat::Gif: return u"image/gif";
        case OutputFormat::Tiff: return u"image/tiff";
        case OutputFormat::Webp: return u"image/webp";
        case OutputFormat::Bmp: break;
    }
    return nullptr;
}

std::u16string PathForLibrary(const std::string& path) {
    auto wide = Utf8ToUtf16(path);
    if (!wide) throw ToolError(path + ": the file name is not valid UTF-8");
    return *wide;
}

// Says why a file cannot be read before the decoder is asked, so that a
// missing file is not reported as a damaged one.
void CheckReadable(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) throw ToolError(path + ": no such file");
    if (fs::is_directory(status)) throw ToolError(path + ": is a folder, not an image file");
    std::ifstream probe(path, std::ios::binary);
    if (!probe) throw ToolError(path + ": cannot open: " + std::strerror(errno));
}

using Loader = int(KELTO_CALL*)(DibImage*, const KeltoChar*);

Image Load(const std::string& path, Loader loader) {
    const std::u16string wide = PathForLibrary(path);
    CheckReadable(path);
    Image image = NewImage();
    if (!loader(image.get(), wide.c_str()))
        throw ToolError(path + ": not a readable image (unsupported or damaged format)");
    if (DIGetWidth(image.get()) <= 0 || DIGetHeight(image.get()) <= 0)
        throw ToolError(path + ": the image is empty");
    return image;
}

}  // namespace

Image NewImage() {
    Image image(DICreate());
    if (!image) throw ToolError("out of memory");
    return image;
}

std::optional<OutputFormat> FormatForPath(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const FormatEntry& entry : kFormats)
        if (extension == entry.extension) return entry.format;
    return std::nullopt;
}

const char* FormatName(OutputFormat format) {
    switch (format) {
        case OutputFormat::Bmp: return "BMP";
        case OutputFormat::Png: return "PNG";
        case OutputFormat::Jpeg: return "JPEG";
        case OutputFormat::Gif: return "GIF";
        case OutputFormat::Tiff: return "TIFF";
        case OutputFormat::Webp: return "WebP";
    }
    return "?";
}

const char* SupportedExtensions() { return "bmp, png, jpg, jpeg, gif, tif, tiff, webp"; }

void CheckOutputPath(const std::string& path) {
    if (!FormatForPath(path)) {
        const std::string extension = fs::path(path).extension().string();
        throw ToolError(path + ": unsupported output format '" +
                        (extension.empty() ? std::string("(no extension)") : extension) +
                        "' (use " + SupportedExtensions() + ")");
    }
    PathForLibrary(path);
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw ToolError(path + ": the folder '" + folder.string() + "' does not exist");
    if (fs::is_directory(path, ec)) throw ToolError(path + ": is a folder");
}

Image LoadImage32(const std::string& path) { return Load(path, DILoadImage32B); }

Image LoadImageNative(const std::string& path) { return Load(path, DILoadImage); }

void SaveImage(DibImage* image, const std::string& path) {
    CheckOutputPath(path);
    const OutputFormat format = *FormatForPath(path);
    if (DIGetWidth(image) <= 0 || DIGetHeight(image) <= 0)
        throw ToolError(path + ": nothing to write: the result is an empty image");

    // The encoders take 32-bit pixels; a BMP keeps whatever depth the image has.
    Image converted;
    DibImage* toWrite = image;
    if (format != OutputFormat::Bmp && DIGetBitCount(image) != 32) {
        converted = NewImage();
        if (!DICopyImage(converted.get(), image) || !DIConvertFormat(converted.get(), 32))
            throw ToolError(path + ": cannot convert the image to 32 bits for " +
                            FormatName(format));
        toWrite = converted.get();
    }

    AtomicOutput output(path);
    const std::u16string wide = PathForLibrary(output.TemporaryPath());
    const int written = format == OutputFormat::Bmp
                            ? DISave(toWrite, wide.c_str())
                            : DISaveEx(toWrite, wide.c_str(), MimeType(format));
    if (!written)
        throw ToolError(path + ": the library could not write it as " + FormatName(format));
    output.Commit();
}

void SaveText(const std::string& text, const std::string& path) {
    AtomicOutput output(path);
    {
        std::ofstream file(output.TemporaryPath(), std::ios::binary | std::ios::trunc);
        file << text;
        file.flush();
        if (!file) throw ToolError(path + ": cannot write: " + std::strerror(errno));
    }
    output.Commit();
}

}  // namespace imageproc
