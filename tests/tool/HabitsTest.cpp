// Habits of image tools that imageproc follows: '-' for standard input and
// output, pictures turned upright by their EXIF orientation, --version.
// Ctrl-C is tested in linux/PosixHabitsTest.cpp.
#include <filesystem>
#include <sstream>

#include "ToolTestSupport.h"

namespace tooltest {
namespace {

namespace fs = std::filesystem;

class Habits : public ToolTest {};

TEST_F(Habits, DashReadsStandardInputAndWritesStandardOutput) {
    const std::string input = SmallPicture();
    fs::create_directory(Path("tmp"));
    RunOptions piped;
    piped.input = ReadBytes(SamplePath());
    piped.environment = {TemporaryFolderSetting(Path("tmp"))};
    FilterRequest invert{};
    invert.id = 300;
    struct Case {
        std::vector<std::string> args;
        std::string source;  // the picture the output must show
        std::string signature;
    } cases[] = {
        {{"apply", "Invert", "-", "-o", "-", "--format", "png"}, SamplePath(), "\x89PNG"},
        {{"convert", "-", "-", "--format", "bmp"}, SamplePath(), "BM"},
        {{"rotate", "-", "-", "0", "--format", ".png"}, SamplePath(), "\x89PNG"},
    };
    for (const Case& c : cases) {
        const ToolResult run = RunTool(c.args, piped);
        SCOPED_TRACE(Describe(c.args, run));
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        ASSERT_EQ(run.out.rfind(c.signature, 0), 0u);
        WriteBytes(Path("piped.out"), run.out);
        const bool inverted = c.args[0] == "apply";
        EXPECT_TRUE(SamePicture(inverted ? FilterDirectly(c.source, invert) : Load32(c.source),
                                Load32(Path("piped.out"))));
    }
    // A file in, standard output out, and standard input to a file.
    const ToolResult toPipe = RunTool({"convert", input, "-", "--format", "png"});
    ASSERT_EQ(toPipe.exitCode, 0) << toPipe.err;
    WriteBytes(Path("piped.png"), toPipe.out);
    EXPECT_TRUE(SamePicture(Load32(input), Load32(Path("piped.png"))));
    const ToolResult fromPipe = RunTool({"info", "-"}, piped);
    EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out.rfind("-: 512x512, 24 bits, ", 0), 0u) << fromPipe.out;
    EXPECT_TRUE(FilesIn(Path("tmp")).empty()) << "temporary files were left";
}

// The smallest EXIF block: a big-endian TIFF structure whose first directory
// holds only the Orientation tag.
std::string ExifTiff(int orientation) {
    return std::string("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 19) +
           static_cast<char>(orientation) + std::string(6, '\0');
}

std::string Le32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// A JPEG with an APP1 segment right after its start marker.
std::string JpegWithOrientation(const std::string& jpeg, int orientation) {
    const std::string payload = std::string("Exif\0\0", 6) + ExifTiff(orientation);
    const size_t length = payload.size() + 2;
    return jpeg.substr(0, 2) + "\xFF\xE1" + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + payload + jpeg.substr(2);
}

// The extended WebP layout: a VP8X header announcing EXIF, the picture's own
// chunks, then the EXIF chunk.
std::string WebpWithOrientation(const std::string& webp, int width, int height, int orientation) {
    auto le24 = [](uint32_t v) { return Le32(v).substr(0, 3); };
    const std::string header = "VP8X" + Le32(10) + std::string("\x08\0\0\0", 4) +
                               le24(width - 1) + le24(height - 1);
    const std::string exif = "EXIF" + Le32(static_cast<uint32_t>(ExifTiff(1).size())) +
                             ExifTiff(orientation);
    const std::string body = "WEBP" + header + webp.substr(12) + exif;
    return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

// A little-endian TIFF file as the library writes it, with its first
// directory's Orientation tag set to the value: a copy of the directory with
// the tag set or put in its place among the others (directories are sorted
// by tag) goes to the end of the file, and the header points to it. The
// entries keep their values and the offsets to them.
std::string TiffWithOrientation(std::string tiff, int orientation) {
    auto u16 = [&tiff](size_t at) { return size_t(uint8_t(tiff[at])) | size_t(uint8_t(tiff[at + 1])) << 8; };
    auto le16 = [](size_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const size_t ifd = u16(4) | size_t(u16(6)) << 16;
    const size_t count = u16(ifd);
    const std::string tag = le16(274) + le16(3) + Le32(1) + le16(static_cast<size_t>(orientation)) + le16(0);
    std::vector<std::string> entries;
    bool placed = false;
    for (size_t i = 0; i < count; ++i) {
        const std::string entry = tiff.substr(ifd + 2 + 12 * i, 12);
        const size_t id = u16(ifd + 2 + 12 * i);
        if (!placed && id >= 274) {
            entries.push_back(tag);
            placed = true;
            if (id == 274) continue;
        }
        entries.push_back(entry);
    }
    if (!placed) entries.push_back(tag);
    const std::string next = tiff.substr(ifd + 2 + 12 * count, 4);
    if (tiff.size() % 2) tiff += '\0';
    const size_t at = tiff.size();
    tiff += le16(entries.size());
    for (const std::string& entry : entries) tiff += entry;
    tiff += next;
    tiff.replace(4, 4, Le32(static_cast<uint32_t>(at)));
    return tiff;
}

TEST_F(Habits, ExifOrientationTurnsPicturesUprightUnlessNoRotate) {
    // Wider than tall, and no two pixels alike, so every move shows.
    const int width = 12, height = 8;
    WritePng(Path("picture.png"), width, height,
             [](int x, int y) { return 0xFF000000u | (x * 20) << 16 | (y * 30) << 8 | (x ^ y) * 9; });
    // WebP only where the library can write it.
    std::vector<std::string> formats = {"jpg", "tif"};
    if (kWritesWebp) formats.push_back("webp");
    for (const std::string& format : formats)
        ASSERT_EQ(RunTool({"convert", Path("picture.png"), Path("stored." + format)}).exitCode, 0);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string o = std::to_string(orientation);
        WriteBytes(Path("o" + o + ".jpg"), JpegWithOrientation(ReadBytes(Path("stored.jpg")), orientation));
        if (kWritesWebp)
            WriteBytes(Path("o" + o + ".webp"),
                       WebpWithOrientation(ReadBytes(Path("stored.webp")), width, height, orientation));
        WriteBytes(Path("o" + o + ".tif"), TiffWithOrientation(ReadBytes(Path("stored.tif")), orientation));
        for (const std::string& format : formats) {
            const std::string file = Path("o" + o + "." + format);
            // As stored: what the decoder gives for the lossy formats; the
            // original pixels for TIFF (whose decoder may turn pictures
            // upright itself: then the program turns them back).
            const Pixels stored =
                format == "tif" ? Load32(Path("picture.png")) : Load32(Path("stored." + format));
            for (bool keep : {false, true}) {
                std::vector<std::string> args = {"convert", file, Path("upright.png")};
                if (keep) args.push_back("--no-rotate");
                const ToolResult run = RunTool(args);
                SCOPED_TRACE(Describe(args, run));
                ASSERT_EQ(run.exitCode, 0);
                EXPECT_TRUE(SamePicture(keep ? stored : Oriented(stored, orientation),
                                        Load32(Path("upright.png"))));
            }
        }
    }
    // info reports the size as stored and the size upright.
    for (const char* name : {"o6.jpg", "o6.tif"}) {
        const ToolResult info = RunTool({"info", Path(name)});
        SCOPED_TRACE(info.out + info.err);
        EXPECT_EQ(info.out.rfind(Path(name) + ": 12x8, ", 0), 0u);
        const std::string end = ", opaque, EXIF orientation 6 (turned upright on load: 8x12)\n";
        ASSERT_GE(info.out.size(), end.size());
        EXPECT_EQ(info.out.substr(info.out.size() - end.size()), end);
    }
}

TEST(ToolVersion, NamesTheLibraryAndEveryCodec) {
    const ToolResult run = RunTool({"--version"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string version = std::to_string(KELTO_IMAGEPROC_VERSION_MAJOR) + "." +
                                std::to_string(KELTO_IMAGEPROC_VERSION_MINOR);
    std::vector<std::string> lines;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "imageproc " + version);
    std::vector<std::string> expected = {"Kelto_ImageProc library " + version};
    std::istringstream codecs(EXPECTED_VERSIONS);
    for (std::string codec; std::getline(codecs, codec, '|');) expected.push_back(codec);
    for (const std::string& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << run.out;
    // Codecs whose versions are known only to the program (from their headers).
    std::istringstream names(EXPECTED_VERSION_NAMES);
    for (std::string codec; std::getline(names, codec, '|');)
        EXPECT_NE(run.out.find("\n" + codec), std::string::npos) << codec;
}

}  // namespace
}  // namespace tooltest
