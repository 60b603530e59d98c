// `imageproc resize`, `thumbnail` and `rotate` give what the library's
// geometry functions give.
#include <algorithm>
#include <cstdlib>

#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// ToolTest makes a fresh folder for each test, so output names such as r.png and turned.png cannot
// collide between tests.
class GeometryCommands : public ToolTest {};

// Gives the picture the program's resize must match. The result gets its 32-bit size before
// DIImageResize, because that call is passed no size and scales to the bitmap it receives. Any
// failure gives an empty picture, which SamePicture refuses as an expected one, so a broken
// reference cannot pass.
Pixels ResizedDirectly(const std::string& input, int width, int height, int mode) {
    Image source = LoadImage32(input);
    Image result(DICreate());
    if (!source || !DISetContent(result.get(), width, height, 32) ||
        !DIImageResize(result.get(), source.get(), mode))
        return {};
    return PixelsOf(result.get());
}

TEST_F(GeometryCommands, ResizeModesAndFit) {
    const std::string input = SmallPicture();  // 48 x 36
    // The width and height are what the program must work out from the options, and libraryMode is
    // the kernel it must choose: 0 for bilinear, 1 for nearest, 3 for bicubic. With a 48 x 36
    // input, 20x gives a height of 20 * 36 / 48 = 15, x9 a width of 9 * 48 / 36 = 12, and 200x45
    // with --fit is bound by the height, 45 / 36 = 1.25, so the width is 60. The cases below half
    // size name a mode, since without one the program averages first.
    struct Case {
        std::vector<std::string> options;
        int width, height, libraryMode;
    } cases[] = {
        {{"30x20"}, 30, 20, 0},  // not below half: the library's bilinear kernel alone
        {{"30x20", "--mode", "nearest"}, 30, 20, 1},
        {{"20x", "--mode", "bilinear"}, 20, 15, 0},  // the other side keeps the proportions
        {{"x9", "--mode", "bilinear"}, 12, 9, 0},
        {{"50%", "--mode", "bicubic"}, 24, 18, 3},
        {{"250%"}, 120, 90, 0},
        {{"30x", "--fit"}, 30, 23, 0},
        {{"100x90", "--mode", "BICUBIC"}, 100, 90, 3},
        {{"30x30", "--fit"}, 30, 23, 0},   // 36 * 30 / 48 = 22.5, rounded
        {{"200x45", "--fit", "--mode", "bicubic"}, 60, 45, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"resize", input, Path("r.png")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolResult run = RunTool(args);
        SCOPED_TRACE(Describe(args, run));
        // All cases write the same r.png, so a failed run must end the test here, or the
        // comparison would read the picture left by the case before.
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out + run.err, "");
        EXPECT_TRUE(SamePicture(ResizedDirectly(input, c.width, c.height, c.libraryMode),
                                Load32(Path("r.png"))));
    }
}

TEST_F(GeometryCommands, ThumbnailsOfSeveralInputsKeepTheirProportions) {
    const std::string wide = SmallPicture();  // 48 x 36
    // Red reaches 9 * 20 = 180 and blue 39 * 6 = 234, so neither spills into the next channel and
    // no two pixels are alike.
    WritePng(Path("tall.png"), 10, 40, [](int x, int y) { return 0xFF000000u | (x * 20 << 16) | (y * 6); });
    const std::vector<std::string> args = {"thumbnail", wide,  Path("tall.png"), "--out-dir",
                                           Path("thumbs"), "--size", "24x24", "--format", "bmp",
                                           "--mode", "nearest"};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    // Comparing whole sets also catches extra files. Each output keeps the stem of its input and
    // takes its extension from --format.
    EXPECT_EQ(FilesIn(Path("thumbs")), (std::set<std::string>{"small.bmp", "tall.bmp"}));

    // Each picture fits inside 24 x 24 by its longer side: 48 x 36 is halved to 24 x 18, and 10 x
    // 40 is scaled by 24 / 40 to 6 x 24.
    struct Expect {
        std::string input, output;
        int width, height;
    } expected[] = {{wide, "thumbs/small.bmp", 24, 18}, {Path("tall.png"), "thumbs/tall.bmp", 6, 24}};
    for (const Expect& e : expected) {
        Image source = LoadImage32(e.input);
        Image direct(DICreateThumbnail(source.get(), e.width, e.height));
        // The small picture has a partly transparent corner, so the directly made thumbnail must
        // first lose whatever alpha a BMP would lose before the two can be compared.
        EXPECT_TRUE(SamePicture(AsLoadedFromBmp(PixelsOf(direct.get())), Load32(Path(e.output))))
            << e.output;
    }
}

TEST_F(GeometryCommands, MultiplesOfNinetyDegreesTurnExactly) {
    const std::string input = SmallPicture();
    const Pixels source = Load32(input);
    // Positive angles turn clockwise, which is orientation 6 for 90. Whole turns drop out, so 720
    // is the stored picture, and 270 and -90 are the same move.
    struct Case {
        std::string degrees;
        int orientation;  // the same move as an EXIF orientation
    } cases[] = {{"90", 6}, {"-90", 8}, {"180", 3}, {"270", 8}, {"720", 1}, {"-270", 6},
                 {"0", 1}};
    for (const Case& c : cases) {
        // Right angles only move pixels, so --smooth must make no difference to the result.
        for (const char* smooth : {"", "--smooth"}) {
            std::vector<std::string> args = {"rotate", input, Path("turned.png"), "--", c.degrees};
            // The option goes in at index 3, just before the "--", because words after that marker
            // are read as operands. The result is: rotate, input, output, --smooth, --, degrees.
            if (*smooth) args.insert(args.begin() + 3, smooth);
            const ToolResult run = RunTool(args);
            SCOPED_TRACE(Describe(args, run));
            ASSERT_EQ(run.exitCode, 0);
            // For 90 degrees the 48 x 36 source becomes 36 x 48, and its top left pixel comes from
            // (0, 35), the bottom left of the source.
            EXPECT_TRUE(SamePicture(Oriented(source, c.orientation), Load32(Path("turned.png"))));
        }
    }
}

TEST_F(GeometryCommands, OtherAnglesGiveTheLibraryRotation) {
    const std::string input = SmallPicture();
    // Negative angles appear both after "--" and bare, so the program must not take -30 for an
    // option.
    struct Case {
        std::vector<std::string> options;
        int angle;
        bool smooth;
    } cases[] = {{{"30"}, 30, false}, {{"--", "-100"}, -100, false}, {{"-30", "--smooth"}, -30, true},
                 {{"45", "--smooth"}, 45, true}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"rotate", input, Path("turned.png")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolResult run = RunTool(args);
        SCOPED_TRACE(Describe(args, run));
        ASSERT_EQ(run.exitCode, 0);
        Image source = LoadImage32(input);
        // This bitmap is left without a size, unlike the one in ResizedDirectly: the turned
        // picture's size comes from the rotation, and SamePicture then checks that the program
        // arrived at the same one.
        Image direct(DICreate());
        ASSERT_TRUE(c.smooth ? DIRotateSmooth(direct.get(), source.get(), c.angle)
                             : DIRotate(direct.get(), source.get(), c.angle));
        EXPECT_TRUE(SamePicture(PixelsOf(direct.get()), Load32(Path("turned.png"))));
    }
}

// Shrinking to less than half averages blocks first: a pattern finer than
// the result's pixels becomes its mean, where resampling alone keeps samples
// of it; a transparent pixel's colour never shows.
TEST_F(GeometryCommands, ShrinkingAveragesFinePatterns) {
    // At 8 x 6 each result pixel covers an 8 x 8 block with 32 white and 32 black pixels, so its
    // mean is 127.5.
    WritePng(Path("checks.png"), 64, 48,
             [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    // Opaque blue columns alternate with fully transparent red ones. The mean alpha is 127.5, but
    // the colour must stay pure blue: averaging the channels without weighting them by alpha would
    // mix in red.
    WritePng(Path("stripes.png"), 64, 48,
             [](int x, int) { return x % 2 ? 0xFF0000FFu : 0x00FF0000u; });
    // The sizes cover whole and uneven ratios: 64 to 8 is exactly 8 source pixels each, while 64
    // to 10 is 6.4, where blocks alone cannot land on the result's pixels. IN and OUT are
    // placeholders, replaced by real paths before each run.
    struct Case {
        std::string input;
        std::vector<std::string> command;
        uint8_t blue, green, red;  // every pixel of the result
    } cases[] = {
        {"checks.png", {"resize", "IN", "OUT", "8x6"}, 128, 128, 128},
        {"checks.png", {"resize", "IN", "OUT", "10x"}, 128, 128, 128},
        {"checks.png", {"thumbnail", "IN", "-o", "OUT", "--size", "9x9"}, 128, 128, 128},
        {"stripes.png", {"resize", "IN", "OUT", "8x6"}, 255, 0, 0},
        {"stripes.png", {"thumbnail", "IN", "-o", "OUT", "--size", "16x16"}, 255, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.command;
        std::replace(args.begin(), args.end(), std::string("IN"), Path(c.input));
        std::replace(args.begin(), args.end(), std::string("OUT"), Path("small.png"));
        const ToolResult run = RunTool(args);
        SCOPED_TRACE(Describe(args, run));
        ASSERT_EQ(run.exitCode, 0);
        const Pixels small = Load32(Path("small.png"));
        // A picture that failed to load has no width, and the loops below would then pass without
        // checking a single pixel.
        ASSERT_GT(small.width, 0);
        const uint8_t alpha = c.input == "checks.png" ? 255 : 128;
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x) {
                const uint8_t* p = small.At(x, y);
                // The tolerance of 1 accepts 127.5 rounded either way, as well as small rounding
                // errors in the resampling that follows the averaging.
                ASSERT_NEAR(p[0], c.blue, 1) << x << "," << y;
                ASSERT_NEAR(p[1], c.green, 1) << x << "," << y;
                ASSERT_NEAR(p[2], c.red, 1) << x << "," << y;
                ASSERT_NEAR(p[3], alpha, 1) << x << "," << y;
            }
    }
    // The library's kernels alone, as --mode asks, keep the pattern's samples.
    const ToolResult alone = RunTool({"resize", Path("checks.png"), Path("b.png"), "8x6", "--mode", "bilinear"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    const Pixels sampled = Load32(Path("b.png"));
    EXPECT_TRUE(SamePicture(ResizedDirectly(Path("checks.png"), 8, 6, 0), sampled));
    // A sample of the checks is near 0 or 255, about 128 away from the mean, so a distance above
    // 100 shows that no averaging took place.
    EXPECT_GT(std::abs(sampled.At(0, 0)[0] - 128), 100);
}

}  // namespace
}  // namespace tooltest
