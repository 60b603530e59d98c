// `imageproc resize`, `thumbnail` and `rotate` give what the library's
// geometry functions give.
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

class GeometryCommands : public ToolTest {};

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
    struct Case {
        std::vector<std::string> options;
        int width, height, libraryMode;
    } cases[] = {
        {{"30x20"}, 30, 20, 0},
        {{"30x20", "--mode", "nearest"}, 30, 20, 1},
        {{"100x90", "--mode", "BICUBIC"}, 100, 90, 3},
        {{"30x30", "--fit"}, 30, 23, 0},   // 36 * 30 / 48 = 22.5, rounded
        {{"200x45", "--fit", "--mode", "bicubic"}, 60, 45, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"resize", input, Path("r.png")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolResult run = RunTool(args);
        SCOPED_TRACE(Describe(args, run));
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out + run.err, "");
        EXPECT_TRUE(SamePicture(ResizedDirectly(input, c.width, c.height, c.libraryMode),
                                Load32(Path("r.png"))));
    }
}

TEST_F(GeometryCommands, ThumbnailsOfSeveralInputsKeepTheirProportions) {
    const std::string wide = SmallPicture();  // 48 x 36
    WritePng(Path("tall.png"), 10, 40, [](int x, int y) { return 0xFF000000u | (x * 20 << 16) | (y * 6); });
    const std::vector<std::string> args = {"thumbnail", wide,  Path("tall.png"), "--out-dir",
                                           Path("thumbs"), "--size", "24x24", "--format", "bmp"};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    EXPECT_EQ(FilesIn(Path("thumbs")), (std::set<std::string>{"small.bmp", "tall.bmp"}));

    struct Expect {
        std::string input, output;
        int width, height;
    } expected[] = {{wide, "thumbs/small.bmp", 24, 18}, {Path("tall.png"), "thumbs/tall.bmp", 6, 24}};
    for (const Expect& e : expected) {
        Image source = LoadImage32(e.input);
        Image direct(DICreateThumbnail(source.get(), e.width, e.height));
        EXPECT_TRUE(SamePicture(PixelsOf(direct.get()), Load32(Path(e.output)))) << e.output;
    }
}

TEST_F(GeometryCommands, RotateBothWaysAndSmooth) {
    const std::string input = SmallPicture();
    struct Case {
        std::vector<std::string> options;
        int angle;
        bool smooth;
    } cases[] = {{{"90"}, 90, false}, {{"--", "-90"}, -90, false}, {{"-30", "--smooth"}, -30, true},
                 {{"45", "--smooth"}, 45, true}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"rotate", input, Path("turned.png")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolResult run = RunTool(args);
        SCOPED_TRACE(Describe(args, run));
        ASSERT_EQ(run.exitCode, 0);
        Image source = LoadImage32(input);
        Image direct(DICreate());
        ASSERT_TRUE(c.smooth ? DIRotateSmooth(direct.get(), source.get(), c.angle)
                             : DIRotate(direct.get(), source.get(), c.angle));
        EXPECT_TRUE(SamePicture(PixelsOf(direct.get()), Load32(Path("turned.png"))));
    }
}

}  // namespace
}  // namespace tooltest
