// `imageproc convert`, `info` and `shadow`: formats by extension, what a file
// holds as decoded, and the drop shadow request.
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

class FileCommands : public ToolTest {};

TEST_F(FileCommands, ConvertWritesTheFormatOfTheExtension) {
    const std::string input = SmallPicture();
    const Pixels source = Load32(input);
    struct Case {
        std::string name;
        std::string signature;  // first bytes of the file; '?' matches any byte
        bool lossless;
    } cases[] = {
        {"c.bmp", "BM", true},
        {"c.png", "\x89PNG", true},
        {"c.PNG", "\x89PNG", true},
        {"c.jpg", "\xFF\xD8\xFF", false},
        {"c.jpeg", "\xFF\xD8\xFF", false},
        {"c.gif", "GIF8", false},
        {"c.tif", "II*", false},
        {"c.tiff", "II*", false},
        {"c.webp", "RIFF????WEBP", false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> args = {"convert", input, Path(c.name)};
        const ToolResult run = RunTool(args);
        SCOPED_TRACE(Describe(args, run));
        ASSERT_EQ(run.exitCode, 0);
        const std::string bytes = ReadBytes(Path(c.name));
        ASSERT_GE(bytes.size(), c.signature.size());
        for (size_t i = 0; i < c.signature.size(); ++i)
            if (c.signature[i] != '?') {
                EXPECT_EQ(bytes[i], c.signature[i]) << "byte " << i;
            }
        const Pixels written = Load32(Path(c.name));
        EXPECT_EQ(written.width, source.width);
        EXPECT_EQ(written.height, source.height);
        if (c.lossless) {
            EXPECT_TRUE(SamePicture(source, written));
        }
    }
}

// The line for a file, with its size, depth and table as the library decodes it.
std::string InfoLine(const std::string& path, const char* alpha) {
    Image image(DICreate());
    if (!DILoadImage(image.get(), Wide(path).c_str())) return "(cannot load " + path + ")";
    const int entries = (DIGetBitmapInfoSize(image.get()) - 40) / 4;
    return path + ": " + std::to_string(DIGetWidth(image.get())) + "x" +
           std::to_string(DIGetHeight(image.get())) + ", " +
           std::to_string(DIGetBitCount(image.get())) + " bits, " +
           (entries ? std::to_string(entries) + " colour table entries" : "no colour table") +
           ", " + alpha + "\n";
}

TEST_F(FileCommands, InfoReportsTheDecodedDepthTableAndAlpha) {
    const std::string withAlpha = SmallPicture();
    WritePng(Path("opaque.png"), 5, 4, [](int x, int y) { return 0xFF000000u | (x * 40 << 8) | y; });
    ASSERT_EQ(RunTool({"convert", withAlpha, Path("indexed.gif")}).exitCode, 0);

    const std::vector<std::string> args = {"info", SamplePath(), withAlpha, Path("opaque.png"),
                                           Path("indexed.gif")};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    EXPECT_EQ(run.err, "");
    const std::string gif = InfoLine(Path("indexed.gif"), "no alpha");
    EXPECT_NE(gif.find(": 48x36, 8 bits, "), std::string::npos) << gif;
    EXPECT_EQ(run.out, SamplePath() + ": 512x512, 24 bits, no colour table, no alpha\n" +
                           InfoLine(withAlpha, "alpha") + InfoLine(Path("opaque.png"), "no alpha") +
                           gif);
}

TEST_F(FileCommands, ShadowSendsTheDropShadowRequest) {
    const std::string input = SmallPicture();  // 48 x 36
    const std::vector<std::string> args = {"shadow",    input, Path("s.png"), "--blur", "10",
                                           "--color",   "#102030", "--opacity", "50",
                                           "--offset",  "-3,4"};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    FilterRequest request{};
    request.id = 4;
    request.value[0] = 50;
    request.value[3] = 0x302010;  // red in the low byte
    request.value[4] = 10;
    request.value[5] = -3;
    request.value[6] = 4;
    const Pixels expected = FilterDirectly(input, request);
    EXPECT_EQ(expected.width, 48 + 3 + 5);
    EXPECT_EQ(expected.height, 36 + 4 + 5);
    EXPECT_TRUE(SamePicture(expected, Load32(Path("s.png"))));
}

}  // namespace
}  // namespace tooltest
