// `imageproc convert`, `info` and `shadow`: formats by extension, what a file
// holds as decoded, and the drop shadow request.
#include <iterator>

#include "JsonReader.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// Runs convert, info and shadow on small pictures and checks the files and text they produce.
// Expected pixels come from loading the source, or from calling the filter directly, and are
// compared with the written file loaded again. Where loading would hide the answer, the tests read
// the raw bytes: signatures show the real format, and ChannelsOf shows whether alpha was stored.
// TableEntries asks the library for the colour table size, so the info test does not fix that
// number itself.
class FileCommands : public ToolTest {};

TEST_F(FileCommands, ConvertWritesTheFormatOfTheExtension) {
    const std::string input = SmallPicture();
    const Pixels source = Load32(input);
    struct Case {
        std::string name;
        // The wildcard is needed for WebP, whose bytes 4 to 7 hold a size that depends on the
        // picture.
        std::string signature;  // first bytes of the file; '?' matches any byte
        // False drops only the pixel comparison; width and height must still match wherever the
        // file is loaded again.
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
        const bool webp = c.signature.find("WEBP") != std::string::npos;
        // A build that cannot write WebP must say so, with exit code 1, this exact line and no
        // file left under the output name.
        if (webp && !kWritesWebp) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "imageproc: " + Path(c.name) + ": the library could not write it as WebP\n");
            EXPECT_TRUE(FilesIn(folder_).count(c.name) == 0);
            continue;
        }
        ASSERT_EQ(run.exitCode, 0);
        const std::string bytes = ReadBytes(Path(c.name));
        // Stops the test before the loop below could index past the end of a short or empty file.
        ASSERT_GE(bytes.size(), c.signature.size());
        for (size_t i = 0; i < c.signature.size(); ++i)
            if (c.signature[i] != '?') {
                EXPECT_EQ(bytes[i], c.signature[i]) << "byte " << i;
            }
        // The signature has been checked by now; only the comparison by loading is skipped when
        // GIF files cannot be read back.
        if (c.signature == "GIF8" && !kReadsBackGif) continue;
        const Pixels written = Load32(Path(c.name));
        EXPECT_EQ(written.width, source.width);
        EXPECT_EQ(written.height, source.height);
        if (c.lossless) {
            // A BMP is compared with AsLoadedFromBmp of the source, and the other lossless rows
            // with the source as it is.
            EXPECT_TRUE(SamePicture(c.signature == "BM" ? AsLoadedFromBmp(source) : source, written));
        }
    }
}

// The size of the colour table the library decodes for a file.
int TableEntries(const std::string& path) {
    Image image(DICreate());
    // A failed load gives -1, which no real table size equals, so it cannot pass for a picture
    // without a table.
    if (!DILoadImage(image.get(), Wide(path).c_str())) return -1;
    // The size covers a 40-byte header and then 4 bytes for each table entry, so 1064 bytes mean
    // (1064 - 40) / 4 = 256 entries.
    return (DIGetBitmapInfoSize(image.get()) - 40) / 4;
}

TEST_F(FileCommands, InfoCountsTheColoursUsedAndSaysWhetherAnyIsTransparent) {
    std::vector<uint32_t> palette;
    // Sixteen opaque greys. The last is 15 * 0x0F = 0xE1 in each channel, so no channel carries
    // into the next and all sixteen differ.
    for (uint32_t i = 0; i < 16; ++i) palette.push_back(0xFF000000u | i * 0x0F0F0Fu);
    // A row is 20 pixels wide and the index rises by one per pixel, so each row uses all 16
    // entries.
    auto sixteen = [](int x, int y) { return (x + 3 * y) % 16; };
    WritePalettePng(Path("sixteen.png"), 20, 10, palette, sixteen);
    std::vector<uint32_t> spare = palette;
    spare.push_back(0x00FFFFFFu);  // transparent, and no pixel uses it
    WritePalettePng(Path("spare.png"), 20, 10, spare, sixteen);
    std::vector<uint32_t> clear = palette;
    // Entry 5 is used by pixels, unlike the spare entry above, so this picture really is
    // transparent while its colour count stays 16.
    clear[5] = 0x00123456u;
    WritePalettePng(Path("clear.png"), 20, 10, clear, sixteen);
    WritePng(Path("three.png"), 5, 4, [](int x, int) { return 0xFF000000u | (x % 3) * 0x404040u; });
    // Two opaque colours, one half-transparent, and invisible pixels of two colours.
    WritePng(Path("mixed.png"), 4, 4, [](int x, int y) {
        // The column picks the colour, and the last pixel gets a second invisible one. Pixels with
        // zero alpha count as one colour whatever their RGB, so the total is 2 opaque + 1
        // half-transparent + 1 invisible = 4.
        const uint32_t colours[] = {0xFF102030u, 0xFF405060u, 0x80102030u, 0x00FF0000u};
        return y == 3 && x == 3 ? 0x0000FF00u : colours[x];
    });

    struct Case {
        std::string file;
        std::string line;  // after "<path>: "
        // The zero for the table is final only in rows whose line has no TABLE mark; the loop
        // below fills in the others.
        int colours, table;
        bool transparent;
    } cases[] = {
        {"sixteen.png", "20x10, 8 bits, 16 colours (colour table of TABLE), opaque", 16, 0, false},
        {"spare.png", kAnyPalettePngLoadsIndexed ? "20x10, 8 bits, 16 colours (colour table of TABLE), opaque"
                                                 : "20x10, 32 bits, 16 colours, opaque",
         16, 0, false},
        {"clear.png", kAnyPalettePngLoadsIndexed ? "20x10, 8 bits, 16 colours (colour table of TABLE), transparent"
                                                 : "20x10, 32 bits, 16 colours, transparent",
         16, 0, true},
        {"three.png", "5x4, 32 bits, 3 colours, opaque", 3, 0, false},
        {"mixed.png", "4x4, 32 bits, 4 colours, transparent", 4, 0, true},
    };
    std::vector<std::string> args = {"info"};
    std::string expected;
    // Taken by reference without const because the loop stores the table size in the row, and the
    // JSON checks read it later.
    for (Case& c : cases) {
        args.push_back(Path(c.file));
        const size_t at = c.line.find("TABLE");
        if (at != std::string::npos) {
            c.table = TableEntries(Path(c.file));
            // Replaces the 5 letters of the mark with the number, so a table of 256 entries reads
            // "colour table of 256". The search is case-sensitive and passes over the words
            // "colour table".
            c.line.replace(at, 5, std::to_string(c.table));
        }
        expected += Path(c.file) + ": " + c.line + "\n";
    }
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);

    // The same files in the same order are asked for again, which lets the JSON entries be matched
    // to the rows by index.
    args.push_back("--json");
    const ToolResult json = RunTool(args);
    ASSERT_EQ(json.exitCode, 0) << Describe(args, json);
    const auto parsed = ParseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;
    ASSERT_EQ(parsed->items.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Json& entry = parsed->items[i];
        EXPECT_EQ(entry["file"].text, Path(cases[i].file));
        EXPECT_EQ(entry["colours"].Int(), cases[i].colours) << cases[i].file;
        EXPECT_EQ(entry["colourTable"].Int(), cases[i].table) << cases[i].file;
        EXPECT_EQ(entry["transparent"].boolean, cases[i].transparent) << cases[i].file;
        EXPECT_EQ(entry["orientation"].Int(), 1);
    }
}

// Channels a file stores per pixel: PNG by its colour type, TIFF by its
// SamplesPerPixel tag (little-endian files, as the library writes them).
int ChannelsOf(const std::string& bytes) {
    // The colour type sits at byte 25: 8 of signature, 4 of chunk length, 4 of chunk name, 4 of
    // width, 4 of height and 1 of bit depth come before it. The size test keeps that index within
    // the data.
    if (bytes.rfind("\x89PNG", 0) == 0 && bytes.size() > 25) {
        switch (bytes[25]) {
            case 2: return 3;
            case 6: return 4;
            default: return -1;
        }
    }
    // Each byte goes through uint8_t first, because a plain char may be signed and 0xFF would then
    // spread ones over the higher bits.
    auto u16 = [&bytes](size_t at) { return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | uint32_t(u16(at + 2)) << 16; };
    if (bytes.rfind("II*", 0) != 0) return -1;
    // Bytes 4 to 7 of a TIFF header hold the offset of its first directory.
    const size_t ifd = u32(4);
    // A directory is a 2-byte entry count followed by 12-byte entries, each starting with its tag
    // and holding its value from byte 8. Tag 277 is SamplesPerPixel, a 16-bit value, so reading
    // two bytes there is enough.
    for (size_t i = 0; i < u16(ifd); ++i)
        if (u16(ifd + 2 + 12 * i) == 277) return u16(ifd + 2 + 12 * i + 8);
    return 1;  // the tag's default
}

TEST_F(FileCommands, OpaquePicturesAreWrittenWithoutAnAlphaChannel) {
    // The largest values are 29 * 8 = 232 and 19 * 12 = 228, so neither channel spills over and
    // alpha stays 0xFF throughout.
    WritePng(Path("opaque.png"), 30, 20, [](int x, int y) { return 0xFF000000u | (x * 8) << 8 | y * 12; });
    const std::string translucent = SmallPicture();
    struct Case {
        std::string input, output;
        int channels;
    } cases[] = {
        {Path("opaque.png"), "o.png", 3},  {Path("opaque.png"), "o.tif", 3},
        {SamplePath(), "s.png", 3},        {SamplePath(), "s.tiff", 3},
        {translucent, "t.png", 4},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> args = {"convert", c.input, Path(c.output)};
        const ToolResult run = RunTool(args);
        SCOPED_TRACE(Describe(args, run));
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(ChannelsOf(ReadBytes(Path(c.output))), c.channels);
        // Leaving out the alpha channel must not alter the picture: loaded again, it has to equal
        // the source.
        EXPECT_TRUE(SamePicture(Load32(c.input), Load32(Path(c.output))));
    }
}

TEST_F(FileCommands, ShadowSendsTheDropShadowRequest) {
    const std::string input = SmallPicture();  // 48 x 36
    const std::vector<std::string> args = {"shadow",    input, Path("s.png"), "--blur", "10",
                                           "--color",   "#102030", "--opacity", "50",
                                           "--offset",  "-3,4"};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    // Starts from zero so that values 1 and 2, which no option here sets, are zero in the expected
    // request as well.
    FilterRequest request{};
    request.id = 4;
    request.value[0] = 50;
    // The option is written RRGGBB while the request holds the bytes the other way round, so
    // #102030 becomes 0x302010.
    request.value[3] = 0x302010;  // red in the low byte
    request.value[4] = 10;
    request.value[5] = -3;
    request.value[6] = 4;
    const Pixels expected = FilterDirectly(input, request);
    // The result grows by the size of the offset, whatever its sign, plus 5 more: 56 x 45 here.
    // Checking this on the expected picture makes sure the direct call really added a shadow.
    EXPECT_EQ(expected.width, 48 + 3 + 5);
    EXPECT_EQ(expected.height, 36 + 4 + 5);
    EXPECT_TRUE(SamePicture(expected, Load32(Path("s.png"))));
}

}  // namespace
}  // namespace tooltest
