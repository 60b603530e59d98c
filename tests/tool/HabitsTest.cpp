// Habits of image tools that imageproc follows: '-' for standard input and
// output, pictures turned upright by their EXIF orientation, --version, and
// Ctrl-C leaving every output whole or absent and no temporary file behind.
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
    piped.environment = {"TMPDIR=" + Path("tmp")};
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

// The library writes TIFF files with the Orientation tag set to 1 in their
// little-endian first directory; this sets another value in its place.
std::string TiffWithOrientation(std::string tiff, int orientation) {
    auto u16 = [&tiff](size_t at) { return size_t(uint8_t(tiff[at])) | size_t(uint8_t(tiff[at + 1])) << 8; };
    const size_t ifd = u16(4) | size_t(u16(6)) << 16;
    for (size_t i = 0; i < u16(ifd); ++i)
        if (u16(ifd + 2 + 12 * i) == 274) tiff[ifd + 2 + 12 * i + 8] = static_cast<char>(orientation);
    return tiff;
}

TEST_F(Habits, ExifOrientationTurnsPicturesUprightUnlessNoRotate) {
    // Wider than tall, and no two pixels alike, so every move shows.
    const int width = 12, height = 8;
    WritePng(Path("picture.png"), width, height,
             [](int x, int y) { return 0xFF000000u | (x * 20) << 16 | (y * 30) << 8 | (x ^ y) * 9; });
    for (const char* format : {"jpg", "webp", "tif"})
        ASSERT_EQ(RunTool({"convert", Path("picture.png"), Path(std::string("stored.") + format)})
                      .exitCode, 0);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string o = std::to_string(orientation);
        WriteBytes(Path("o" + o + ".jpg"), JpegWithOrientation(ReadBytes(Path("stored.jpg")), orientation));
        WriteBytes(Path("o" + o + ".webp"),
                   WebpWithOrientation(ReadBytes(Path("stored.webp")), width, height, orientation));
        WriteBytes(Path("o" + o + ".tif"), TiffWithOrientation(ReadBytes(Path("stored.tif")), orientation));
        for (const char* format : {"jpg", "webp", "tif"}) {
            const std::string file = Path("o" + o + "." + format);
            // As stored: what the decoder gives for the lossy formats; the
            // original pixels for TIFF, whose decoder turns pictures upright itself.
            const Pixels stored =
                std::string(format) == "tif" ? Load32(Path("picture.png"))
                                             : Load32(Path(std::string("stored.") + format));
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
    for (const char* codec : {"libjpeg-turbo ", "giflib "})
        EXPECT_NE(run.out.find(std::string("\n") + codec), std::string::npos) << codec;
}

// Noise compresses badly, so each save takes long enough to be interrupted;
// translucent, so that the library's own PNG encoder writes it.
void WriteNoise(const std::string& path, int side, uint32_t seed) {
    WritePng(path, side, side, [seed](int x, int y) {
        uint32_t v = (x * 73856093u) ^ (y * 19349663u) ^ seed;
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        return (200 + (v >> 24) % 56) << 24 | (v & 0xFFFFFF);
    });
}

TEST_F(Habits, InterruptLeavesWholeOutputsAndNoTemporaryFiles) {
    const int side = 700;
    std::vector<std::string> inputs;
    for (int i = 0; i < 6; ++i) {
        inputs.push_back(Path("in" + std::to_string(i) + ".png"));
        WriteNoise(inputs.back(), side, i);
    }
    for (int delay : {30, 90, 160, 240, 330, 450}) {
        for (const char* jobs : {"1", "3"}) {
            const std::string results = Path("results");
            fs::remove_all(results);
            fs::create_directory(results);
            WriteBytes(results + "/in0.png", "the previous result");
            std::vector<std::string> args = {"apply", "Invert"};
            args.insert(args.end(), inputs.begin(), inputs.end());
            args.insert(args.end(), {"--out-dir", results, "-j", jobs});
            RunOptions options;
            options.interruptAfterMs = delay;
            const ToolResult run = RunTool(args, options);
            SCOPED_TRACE(Describe(args, run) + "\n  after " + std::to_string(delay) + " ms");
            if (run.exitCode != 0) {
                EXPECT_EQ(run.exitCode, 130);
                // Nothing at all when the signal came before the program began.
                if (!run.err.empty()) {
                    EXPECT_EQ(run.err, "imageproc: interrupted\n");
                }
            }
            for (const std::string& name : FilesIn(results)) {
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
                const std::string bytes = ReadBytes(results + "/" + name);
                if (name == "in0.png" && bytes == "the previous result") continue;
                const Pixels written = Load32(results + "/" + name);
                EXPECT_EQ(written.width, side) << name << " is not whole";
            }
            EXPECT_EQ(FilesIn(folder_).size(), inputs.size() + 1);
        }
    }
    // Standard input waits in a temporary file while it is worked on.
    fs::create_directory(Path("tmp"));
    RunOptions piped;
    WriteNoise(Path("large.png"), 1200, 7);  // long enough to be worked on when the signal comes
    piped.input = ReadBytes(Path("large.png"));
    piped.environment = {"TMPDIR=" + Path("tmp")};
    piped.interruptAfterMs = 60;
    const std::vector<std::string> slow = {"apply", "GaussBlur", "-", "-o", Path("blurred.png"),
                                           "--Radius", "60"};
    const ToolResult run = RunTool(slow, piped);
    EXPECT_EQ(run.exitCode, 130) << Describe(slow, run);
    EXPECT_TRUE(FilesIn(Path("tmp")).empty());
    EXPECT_FALSE(fs::exists(Path("blurred.png")));
}

}  // namespace
}  // namespace tooltest
