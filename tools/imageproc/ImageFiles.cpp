/*
 * Moves pictures between files or the standard streams and the library's image objects. A load
 * goes through Load to LoadFile, by way of a temporary copy for standard input, and is checked,
 * decoded and, where asked, turned upright. A save settles the format in CheckOutputPath, converts
 * the pixels if the encoder needs it, and has Encode write a temporary file that is then committed
 * or copied to standard output. Problems are reported by throwing. The orientation switch is
 * shared by the whole file and read during a load, so it must be set before the loads it should
 * affect.
 */
#include "ImageFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "AtomicOutput.h"
#include "LetterCase.h"
#include "OpaquePng.h"
#include "Orientation.h"
#include "System.h"
#include "ToolError.h"
#include "Utf.h"

namespace imageproc {
namespace fs = std::filesystem;

namespace {

struct FormatEntry {
    const char* extension;
    OutputFormat format;
};

// Extensions stand here in lower case with their dot, because FormatForPath lowers the typed one
// before comparing. SupportedExtensions repeats this list by hand, so change both together.
constexpr FormatEntry kFormats[] = {
    {".bmp", OutputFormat::Bmp},  {".png", OutputFormat::Png},   {".jpg", OutputFormat::Jpeg},
    {".jpeg", OutputFormat::Jpeg}, {".gif", OutputFormat::Gif},  {".tif", OutputFormat::Tiff},
    {".tiff", OutputFormat::Tiff}, {".webp", OutputFormat::Webp},
};

// BMP has no entry and gives an empty text; Encode asks for a type only on the DISaveEx branch,
// which BMP never takes.
LibraryText MimeType(OutputFormat format) {
    switch (format) {
        case OutputFormat::Png: return AsLibraryText(u"image/png");
        case OutputFormat::Jpeg: return AsLibraryText(u"image/jpeg");
        case OutputFormat::Gif: return AsLibraryText(u"image/gif");
        case OutputFormat::Tiff: return AsLibraryText(u"image/tiff");
        case OutputFormat::Webp: return AsLibraryText(u"image/webp");
        case OutputFormat::Bmp: break;
    }
    return {};
}

LibraryText PathForLibrary(const std::string& path) {
    auto wide = Utf8ToUtf16(path);
    if (!wide) throw ToolError(path + ": the file name is not valid UTF-8");
    return AsLibraryText(*wide);
}

// Says why a file cannot be read before the decoder is asked, so that a
// missing file is not reported as a damaged one.
void CheckReadable(const std::string& path) {
    // The error_code overload keeps the filesystem library from throwing its own exception, so the
    // user sees the messages below instead.
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(path), ec);
    if (!fs::exists(status)) throw ToolError(path + ": no such file");
    if (fs::is_directory(status)) throw ToolError(path + ": is a folder, not an image file");
    // Opening the file also catches one that exists but may not be read. The probe closes on
    // return, before the loader opens the file by name.
    std::ifstream probe(fs::u8path(path), std::ios::binary);
    if (!probe) throw ToolError(path + ": cannot open: " + std::strerror(errno));
}

using Loader = int(KELTO_CALL*)(DibImage*, const KeltoChar*);

bool g_keepStoredOrientation = false;

// The file is opened by path, while shownAs is the name used when decoding fails; they differ for
// standard input, whose temporary name would mean nothing to the user.
Image LoadFile(const std::string& path, const std::string& shownAs, Loader loader, bool orient) {
    const LibraryText wide = PathForLibrary(path);
    CheckReadable(path);
    Image image = NewImage();
    if (!loader(image.get(), wide.c_str()))
        throw ToolError(shownAs + ": not a readable image (unsupported or damaged format)");
    if (DIGetWidth(image.get()) <= 0 || DIGetHeight(image.get()) <= 0)
        throw ToolError(shownAs + ": the image is empty");
    if (!orient) return image;
    return ApplyOrientation(std::move(image), path, g_keepStoredOrientation);
}

// The library reads files by name, so standard input is copied into a
// temporary file first.
Image LoadStandardInput(Loader loader, bool orient) {
    // The stream cannot be rewound, so the flag is set before anything is read and a failed first
    // attempt counts as the one reading.
    static bool consumed = false;
    if (consumed) throw UsageError("standard input ('-') can be read only once");
    consumed = true;
    if (IsTerminal(StandardStream::Input))
        throw UsageError("standard input is a terminal: pipe a picture into '-'");
    TemporaryFile copy(TemporaryFolder(), "imageproc-stdin", "", "standard input");
    {
        // The inner block closes the stream before the library opens the copy by name. Inserting a
        // stream buffer that yields no characters sets failbit, so empty input ends in this error
        // just as a full disk does.
        std::ofstream out(fs::u8path(copy.Path()), std::ios::binary | std::ios::trunc);
        out << std::cin.rdbuf();
        out.flush();
        if (!out) throw ToolError("standard input: cannot copy it to a temporary file");
    }
    // The call runs while copy is still in scope, so the temporary file is there for decoding and
    // for the orientation step.
    return LoadFile(copy.Path(), "standard input", loader, orient);
}

Image Load(const std::string& path, Loader loader, bool orient) {
    if (IsStandardStream(path)) return LoadStandardInput(loader, orient);
    return LoadFile(path, path, loader, orient);
}

void Encode(DibImage* image, OutputFormat format, const std::string& file,
            const std::string& shownAs) {
    // Opaque pictures go to PNG with three channels; the library's encoder
    // keeps a fourth one that says nothing.
    if (format == OutputFormat::Png && IsOpaque(image)) {
        // Only opaque PNG output takes this route; a PNG with transparency goes on to the
        // library's encoder below.
        if (!WriteOpaquePng(image, file))
            throw ToolError(shownAs + ": cannot write it as PNG: " + std::strerror(errno));
        return;
    }
    const LibraryText wide = PathForLibrary(file);
    const int written = format == OutputFormat::Bmp ? DISave(image, wide.c_str())
                                                    : DISaveEx(image, wide.c_str(), MimeType(format).c_str());
    if (!written)
        throw ToolError(shownAs + ": the library could not write it as " + FormatName(format));
}

// The file goes out only after it was encoded in full, so an encoding failure sends nothing down
// the pipe.
void CopyToStandardOutput(const std::string& file) {
    std::ifstream in(fs::u8path(file), std::ios::binary);
    std::cout << in.rdbuf();
    std::cout.flush();
    if (!in || !std::cout) throw ToolError("standard output: cannot write the picture");
}

}  // namespace

Image NewImage() {
    Image image(DICreate());
    if (!image) throw ToolError("out of memory");
    return image;
}

std::optional<OutputFormat> FormatForPath(const std::string& path) {
    const std::string extension = ToLower(fs::u8path(path).extension().u8string());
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

bool IsStandardStream(const std::string& path) { return path == "-"; }

// The added "x" matters because the filesystem library treats a name such as ".png" as having no
// extension. "JPG" becomes "x.JPG" and gives Jpeg; ".png" becomes "x.png" and gives Png.
std::optional<OutputFormat> FormatForName(const std::string& name) {
    return FormatForPath("x" + (name.rfind('.', 0) == 0 ? name : "." + name));
}

OutputFormat CheckOutputPath(const std::string& path, std::optional<OutputFormat> format) {
    if (IsStandardStream(path)) {
        if (!format) throw UsageError("-: writing to standard output needs --format, e.g. --format png");
        if (IsTerminal(StandardStream::Output))
            throw UsageError("-: standard output is a terminal; redirect it to a file or a pipe");
        return *format;
    }
    std::error_code ec;
    if (fs::is_directory(fs::u8path(path), ec))
        throw ToolError(path + ": is a folder; name a file (or give a folder with --out-dir)");
    const auto byExtension = FormatForPath(path);
    if (!byExtension) {
        const std::string extension = fs::u8path(path).extension().u8string();
        throw ToolError(path + ": unsupported output format '" +
                        (extension.empty() ? std::string("(no extension)") : extension) +
                        "' (use " + SupportedExtensions() + ")");
    }
    // Called for its check alone: a name that cannot be turned into UTF-16 fails here, before any
    // work, rather than in Encode.
    PathForLibrary(path);
    fs::path folder = fs::u8path(path).parent_path();
    // A bare name such as "out.png" has an empty parent path, which is_directory would reject; it
    // means the current folder.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec))
        throw ToolError(path + ": the folder '" + folder.u8string() + "' does not exist");
    return *byExtension;
}

void SetKeepStoredOrientation(bool keep) { g_keepStoredOrientation = keep; }

Image LoadImage32(const std::string& path) { return Load(path, DILoadImage32B, true); }

// Passing false skips ApplyOrientation altogether, so SetKeepStoredOrientation has no effect on
// these loads.
Image LoadImageAsStored(const std::string& path) { return Load(path, DILoadImage, false); }

void SaveImage(DibImage* image, const std::string& path, std::optional<OutputFormat> format) {
    // Runs even if the caller checked the path earlier, since it supplies the format and the
    // folder may have gone in the meantime.
    const OutputFormat chosen = CheckOutputPath(path, format);
    if (DIGetWidth(image) <= 0 || DIGetHeight(image) <= 0)
        throw ToolError(path + ": nothing to write: the result is an empty image");

    // The encoders take 32-bit pixels; a BMP keeps whatever depth the image has.
    Image converted;
    // Points at the caller's image or at the copy owned by converted, which is declared outside
    // the block so that it outlives the encoding.
    DibImage* toWrite = image;
    if (chosen != OutputFormat::Bmp && DIGetBitCount(image) != 32) {
        // The conversion changes its image in place, so it is done on a copy and the caller's
        // image keeps its depth.
        converted = NewImage();
        if (!DICopyImage(converted.get(), image) || !DIConvertFormat(converted.get(), 32))
            throw ToolError(path + ": cannot convert the image to 32 bits for " +
                            FormatName(chosen));
        toWrite = converted.get();
    }

    if (IsStandardStream(path)) {
        // The format name in lower case doubles as the extension: WebP gives ".webp", JPEG gives
        // ".jpeg".
        const std::string extension = std::string(".") + ToLower(FormatName(chosen));
        TemporaryFile staged(TemporaryFolder(), "imageproc-stdout", extension, "standard output");
        Encode(toWrite, chosen, staged.Path(), "standard output");
        CopyToStandardOutput(staged.Path());
        return;
    }
    AtomicOutput output(path);
    Encode(toWrite, chosen, output.TemporaryPath(), path);
    // Reached only when Encode returned without throwing, so an incomplete file is never
    // committed.
    output.Commit();
}

void SaveText(const std::string& text, const std::string& path) {
    AtomicOutput output(path);
    {
        // Binary mode keeps line ends as given. Flushing before the test brings out errors of
        // buffered writes, and the block closes the stream before Commit.
        std::ofstream file(fs::u8path(output.TemporaryPath()), std::ios::binary | std::ios::trunc);
        file << text;
        file.flush();
        if (!file) throw ToolError(path + ": cannot write: " + std::strerror(errno));
    }
    output.Commit();
}

}  // namespace imageproc
