// `imageproc apply`: filters by name and by id, parameters by their catalogue
// names, ranges, several inputs.
#include <filesystem>

#include "ToolTestSupport.h"

namespace tooltest {
namespace {

FilterRequest Request(int id, std::initializer_list<std::pair<int, int32_t>> values) {
    FilterRequest request{};
    request.id = id;
    for (const auto& [index, value] : values) request.value[index] = value;
    return request;
}

class ApplyCommand : public ToolTest {};

TEST_F(ApplyCommand, ByNameAndByIdGiveTheLibraryResult) {
    const std::string input = SmallPicture();
    const Pixels expected = FilterDirectly(input, Request(3, {{0, 5}}));
    struct Case {
        std::vector<std::string> filterAndValues;
    } cases[] = {
        {{"GaussBlur", "--Radius", "5"}},
        {{"gaussBLUR", "--radius=5"}},  // names in any letter case
        {{"3", "--value", "0=5"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string output = Path("blur" + std::to_string(n++) + ".png");
        std::vector<std::string> args = {"apply", c.filterAndValues[0], input, "-o", output};
        args.insert(args.end(), c.filterAndValues.begin() + 1, c.filterAndValues.end());
        const ToolResult run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
        // Nothing is printed on success.
        EXPECT_EQ(run.out + run.err, "") << Describe(args, run);
        EXPECT_TRUE(SamePicture(expected, Load32(output))) << Describe(args, run);
    }
}

TEST_F(ApplyCommand, ReachesEffectsThatHaveOnlyAnId) {
    const std::string input = SmallPicture();
    const Pixels source = Load32(input);

    const ToolResult flip = RunTool({"apply", "304", input, "-o", Path("flip.png")});
    ASSERT_EQ(flip.exitCode, 0) << flip.err;
    const Pixels flipped = Load32(Path("flip.png"));
    ASSERT_EQ(flipped.width, source.width);
    ASSERT_EQ(flipped.height, source.height);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const uint8_t* s = source.At(source.width - 1 - x, y);
            const uint8_t* f = flipped.At(x, y);
            ASSERT_EQ(f[3], s[3]) << x << "," << y;
            if (s[3]) {
                ASSERT_TRUE(std::equal(s, s + 4, f)) << x << "," << y;
            }
        }

    const ToolResult whirl = RunTool(
        {"apply", "310", input, "-o", Path("whirl.png"), "--value", "3=90", "--value", "4=-30"});
    ASSERT_EQ(whirl.exitCode, 0) << whirl.err;
    EXPECT_TRUE(SamePicture(FilterDirectly(input, Request(310, {{3, 90}, {4, -30}})),
                            Load32(Path("whirl.png"))));
}

TEST_F(ApplyCommand, RefusesValuesOutsideTheRangeUnlessForced) {
    const std::string input = SmallPicture();
    for (const std::vector<std::string>& value :
         {std::vector<std::string>{"--Radius", "61"}, {"--value", "0=0"}}) {
        std::vector<std::string> args = {"apply", "GaussBlur", input, "-o", Path("out.png")};
        args.insert(args.end(), value.begin(), value.end());
        const ToolResult run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << Describe(args, run);
        EXPECT_NE(run.err.find("1..60"), std::string::npos) << run.err;
        // The message names the option as it was typed.
        EXPECT_EQ(run.err.rfind("imageproc: " + value[0] + " ", 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(Path("out.png")));
    }
    const std::vector<std::string> forced = {"apply", "GaussBlur", input, "-o", Path("out.png"),
                                             "--Radius", "61", "--force"};
    const ToolResult run = RunTool(forced);
    ASSERT_EQ(run.exitCode, 0) << Describe(forced, run);
    EXPECT_TRUE(SamePicture(FilterDirectly(input, Request(3, {{0, 61}})), Load32(Path("out.png"))));
}

TEST_F(ApplyCommand, SeveralInputsGoOnAndReportTheOneThatFailed) {
    const std::string first = SmallPicture();
    WritePng(Path("second.png"), 20, 10, [](int x, int y) { return 0xFF000000u | (x * 10 << 8) | y; });
    const std::vector<std::string> args = {"apply",           "Invert",  first,
                                           Path("gone.png"),  Path("second.png"),
                                           "--out-dir",       Path("results")};
    const ToolResult run = RunTool(args);
    EXPECT_EQ(run.exitCode, 1) << Describe(args, run);
    EXPECT_EQ(FilesIn(Path("results")), (std::set<std::string>{"small.png", "second.png"}));
    // One line, naming the file and the reason.
    EXPECT_EQ(run.err, "imageproc: " + Path("gone.png") + ": no such file\n");
    EXPECT_TRUE(SamePicture(FilterDirectly(Path("second.png"), Request(300, {})),
                            Load32(Path("results/second.png"))));
}

TEST_F(ApplyCommand, ProgressLineOnlyOnATerminal) {
    const std::string first = SmallPicture();
    WritePng(Path("second.png"), 8, 8, [](int x, int y) { return 0xFF000000u | (x << 4) | y; });
    const std::vector<std::string> args = {"apply", "Invert", first, Path("second.png"),
                                           "--out-dir", Path("results")};
    RunOptions onTerminal;
    onTerminal.errorOnTerminal = true;
    const ToolResult shown = RunTool(args, onTerminal);
    ASSERT_EQ(shown.exitCode, 0) << Describe(args, shown);
    EXPECT_NE(shown.err.find("[1/2] " + first), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("[2/2] " + Path("second.png")), std::string::npos) << shown.err;
    EXPECT_EQ(FilesIn(Path("results")), (std::set<std::string>{"small.png", "second.png"}));

    // Piped, or with -v reporting each file, there is no progress line.
    const ToolResult piped = RunTool(args);
    ASSERT_EQ(piped.exitCode, 0) << Describe(args, piped);
    EXPECT_EQ(piped.err, "");
    std::vector<std::string> verbose = args;
    verbose.push_back("-v");
    const ToolResult reported = RunTool(verbose, onTerminal);
    ASSERT_EQ(reported.exitCode, 0) << Describe(verbose, reported);
    EXPECT_EQ(reported.err.find("[1/2]"), std::string::npos) << reported.err;
    EXPECT_NE(reported.err.find("wrote " + Path("results/second.png")), std::string::npos)
        << reported.err;
}

TEST_F(ApplyCommand, VerboseReportsWhatItDid) {
    const std::vector<std::string> args = {"-v", "apply", "Mosaic", SmallPicture(),
                                           "-o", Path("m.png"), "--Depth", "4"};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Depth=4"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(Path("m.png")), std::string::npos) << run.err;
}

TEST_F(ApplyCommand, PathsCrossTheInterfaceAsUtf16) {
    // A letter outside the Basic Multilingual Plane needs a surrogate pair.
    const std::string input = Path("Bild-\xC3\xA4\xE5\x9B\xBE-\xF0\x9F\x99\x82.png");
    const std::string output = Path("r\xC3\xA9sultat-\xF0\x9F\x8C\x8D.png");
    std::filesystem::copy_file(SmallPicture(), input);
    const ToolResult run = RunTool({"apply", "Invert", input, "-o", output});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(output));
    EXPECT_TRUE(SamePicture(FilterDirectly(input, Request(300, {})), Load32(output)));
}

}  // namespace
}  // namespace tooltest
