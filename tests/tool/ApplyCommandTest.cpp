// `imageproc apply`: filters by name and by id, parameters by their catalogue
// names, ranges, several inputs.
#include <filesystem>

#include "ToolTestSupport.h"
#include "filters/engine/EffectTable.h"

namespace tooltest {
namespace {

// Runs the tool's apply command on small pictures and checks exit code, messages and output files.
// The expected picture mostly comes from the library itself: a request built here goes through
// FilterDirectly, and SamePicture compares its result with the file the tool wrote. Requests
// address values by slot index, so the tests also fix which option name belongs to which slot.
FilterRequest Request(int id, std::initializer_list<std::pair<int, int32_t>> values) {
    FilterRequest request{};
    request.id = id;
    for (const auto& [index, value] : values) request.value[index] = value;
    return request;
}

class ApplyCommand : public ToolTest {};

TEST_F(ApplyCommand, ByNameAndByIdGiveTheLibraryResult) {
    const std::string input = SmallPicture();
    // Filter 3 is GaussBlur and its slot 0 the radius, so the three spellings below must all lead
    // to this one request.
    const Pixels expected = FilterDirectly(input, Request(3, {{0, 5}}));
    struct Case {
        std::vector<std::string> filterAndValues;
    } cases[] = {
        {{"GaussBlur", "--Radius", "5", "--raw"}},
        {{"gaussBLUR", "--radius=5", "--raw"}},  // names in any letter case
        {{"3", "--value", "0=5", "--raw"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string output = Path("blur" + std::to_string(n++) + ".png");
        // The filter comes before the input; its values are appended after the output path.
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
            // Effect 304 mirrors left to right: in a picture 48 wide, column 0 of the result comes
            // from column 47.
            const uint8_t* s = source.At(source.width - 1 - x, y);
            const uint8_t* f = flipped.At(x, y);
            ASSERT_EQ(f[3], s[3]) << x << "," << y;
            // Where alpha is 0 the colour is invisible and may be lost on the way through the
            // file, so alpha alone is compared there.
            if (s[3]) {
                ASSERT_TRUE(std::equal(s, s + 4, f)) << x << "," << y;
            }
        }

    // Slots 3 and 4 are set by index, one of them negative, which shows that "-30" after the
    // equals sign is read as a value and not as an option.
    const ToolResult whirl = RunTool(
        {"apply", "310", input, "-o", Path("whirl.png"), "--value", "3=90", "--value", "4=-30"});
    ASSERT_EQ(whirl.exitCode, 0) << whirl.err;
    EXPECT_TRUE(SamePicture(FilterDirectly(input, Request(310, {{3, 90}, {4, -30}})),
                            Load32(Path("whirl.png"))));
}

TEST_F(ApplyCommand, RefusesValuesOutsideTheRangeUnlessForced) {
    const std::string input = SmallPicture();
    // One value just above the range 1..60 and one just below it, given once by name and once by
    // slot index.
    for (const std::vector<std::string>& value :
         {std::vector<std::string>{"--Radius", "61"}, {"--value", "0=0"}}) {
        std::vector<std::string> args = {"apply", "GaussBlur", input, "-o", Path("out.png")};
        args.insert(args.end(), value.begin(), value.end());
        const ToolResult run = RunTool(args);
        // Exit code 2 stands for a refused command line; the tests with a missing input expect 1.
        EXPECT_EQ(run.exitCode, 2) << Describe(args, run);
        EXPECT_NE(run.err.find("1..60"), std::string::npos) << run.err;
        // The message names the option as it was typed.
        EXPECT_EQ(run.err.rfind("imageproc: " + value[0] + " ", 0), 0u) << run.err;
        // The refusal has to come before anything is written.
        EXPECT_FALSE(std::filesystem::exists(Path("out.png")));
    }
    const std::vector<std::string> forced = {"apply", "GaussBlur", input, "-o", Path("out.png"),
                                             "--Radius", "61", "--force", "--raw"};
    const ToolResult run = RunTool(forced);
    ASSERT_EQ(run.exitCode, 0) << Describe(forced, run);
    // With --force the 61 reaches the library as it is: the picture equals the one the library
    // makes for 61.
    EXPECT_TRUE(SamePicture(FilterDirectly(input, Request(3, {{0, 61}})), Load32(Path("out.png"))));
}

// A value left out takes its default from the effect table, and every
// default changes the picture.
TEST_F(ApplyCommand, ValuesLeftOutTakeDefaultsThatShowTheEffect) {
    const std::string input = SmallPicture();
    const Pixels source = Load32(input);
    for (const kelto::EffectInfo& effect : kelto::kEffectInfos) {
        // An effect whose first slot is unused takes no values, so it has no default to check.
        if (effect.slots[0].position == kelto::kNoValue) continue;
        SCOPED_TRACE(effect.name);
        FilterRequest request{};
        request.id = effect.id;
        // The position in the request comes from the slot, not from its place in the table, and
        // unused slots are passed over. The remaining values stay 0.
        for (const kelto::ValueSlot& slot : effect.slots)
            if (slot.position != kelto::kNoValue) request.value[slot.position] = slot.defaultValue;
        const std::vector<std::string> args = {"apply", std::to_string(effect.id), input,
                                               "-o", Path("d.png"), "--raw", "-j", "1"};
        const ToolResult run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
        const Pixels result = Load32(Path("d.png"));
        // This result has a size of its own, set by the radius: a radius of 5 would give 2 * 6 + 1
        // = 13 pixels.
        if (effect.id == 320) {
            // The halo is a map of levels, a square of 2 (radius + 1) + 1 pixels.
            EXPECT_EQ(result.width, 2 * (effect.slots[0].defaultValue + 1) + 1);
        } else {
            EXPECT_TRUE(SamePicture(FilterDirectly(input, request), result));
        }
        // Guards the table: a default that does nothing would make the command look as if it had
        // no effect.
        EXPECT_FALSE(SamePicture(source, result)) << "the default leaves the picture as it was";
    }
}

TEST_F(ApplyCommand, ColourValuesAreWrittenRedGreenBlue) {
    const std::string input = SmallPicture();
    FilterRequest shadow{};
    shadow.id = 4;
    for (const kelto::ValueSlot& slot : kelto::kEffectInfos[3].slots)
        if (slot.position != kelto::kNoValue) shadow.value[slot.position] = slot.defaultValue;
    // The request holds blue in the high byte, the reverse of what is typed: 906030 on the command
    // line becomes 0x306090.
    shadow.value[3] = 0x306090;  // red 0x90, green 0x60, blue 0x30, as the request holds it
    // The defaults above are taken by table index and the command goes by id, so this ties entry 3
    // to id 4.
    ASSERT_EQ(kelto::kEffectInfos[3].id, 4);
    // The plain form has digits only, yet it must be read as hexadecimal and not as a decimal
    // number.
    for (const char* colour : {"906030", "#906030", "0x906030"}) {
        const std::vector<std::string> args = {"apply", "4", input, "-o", Path("s.png"),
                                               "--value", std::string("3=") + colour};
        const ToolResult run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
        EXPECT_TRUE(SamePicture(FilterDirectly(input, shadow), Load32(Path("s.png")))) << colour;
    }
    const std::vector<std::string> verbose = {"apply", "4", input, "-o", Path("s.png"),
                                              "--value", "3=906030", "-v"};
    const ToolResult told = RunTool(verbose);
    // The report repeats the colour in the order it was typed, not in the request's order.
    EXPECT_NE(told.err.find("value 3=906030 (shadow colour)"), std::string::npos) << told.err;
}

TEST_F(ApplyCommand, BlurExtendsThePictureEdgesUnlessRaw) {
    // One colour throughout: a blur that sees the edges extended changes nothing.
    const uint32_t colour = 0xFF0AC83Cu;
    // The colour is fully opaque, so an edge that fades towards transparent shows up as a changed
    // alpha byte.
    WritePng(Path("flat.png"), 40, 30, [colour](int, int) { return colour; });
    const std::string textured = SmallPicture();  // 48 x 36
    const int radius = 7;
    for (const std::string& input : {Path("flat.png"), textured}) {
        SCOPED_TRACE(input);
        for (bool raw : {false, true}) {
            std::vector<std::string> args = {"apply", "GaussBlur", input, "-o", Path("b.png"),
                                             "--Radius", std::to_string(radius)};
            if (raw) args.push_back("--raw");
            const ToolResult run = RunTool(args);
            ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
            const Pixels blurred = Load32(Path("b.png"));
            const Pixels library = FilterDirectly(input, Request(3, {{0, radius}}));
            // Raw output has to match the library everywhere, edges included, so the region checks
            // below do not apply.
            if (raw) {
                EXPECT_TRUE(SamePicture(library, blurred));
                continue;
            }
            ASSERT_EQ(blurred.width, library.width);
            ASSERT_EQ(blurred.height, library.height);
            // Where the window stays inside the picture, the library's result;
            // towards the edges no frame fades in.
            const int reach = radius / 2;
            for (int y = 0; y < blurred.height; ++y)
                for (int x = 0; x < blurred.width; ++x) {
                    const bool inside = x >= reach && y >= reach && x < blurred.width - reach &&
                                        y < blurred.height - reach;
                    const uint8_t* b = blurred.At(x, y);
                    const uint8_t* l = library.At(x, y);
                    if (inside) {
                        ASSERT_TRUE(std::equal(b, b + 4, l)) << x << "," << y;
                    } else if (input == Path("flat.png")) {
                        // Near the edges there is no library result to compare with, but in the
                        // flat picture the answer is known: its bytes, blue first, must join up to
                        // the original colour. The textured picture is checked inside only.
                        ASSERT_EQ(b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24, colour)
                            << x << "," << y;
                    }
                }
        }
        // The library's own result does fade: its corner is not opaque.
        EXPECT_LT(FilterDirectly(input, Request(3, {{0, radius}})).At(0, 0)[3], 255);
    }
}

TEST_F(ApplyCommand, SeveralThreadsGiveWhatOneGives) {
    std::vector<std::string> inputs;
    for (int i = 0; i < 6; ++i) {
        inputs.push_back(Path("in" + std::to_string(i) + ".png"));
        // Sizes from 60 x 40 to 95 x 55 and a pattern that depends on i, so results swapped
        // between inputs would be noticed.
        WritePng(inputs.back(), 60 + 7 * i, 40 + 3 * i,
                 [i](int x, int y) { return 0xFF000000u | ((x * (i + 3)) & 0xFF) << 8 | ((y ^ x) & 0xFF); });
    }
    // The missing file sits third, with good inputs after it, so the run has to continue past the
    // failure with one thread and with four.
    inputs.insert(inputs.begin() + 2, Path("missing.png"));
    for (const char* jobs : {"1", "4"}) {
        std::vector<std::string> args = {"apply", "Mosaic"};
        args.insert(args.end(), inputs.begin(), inputs.end());
        const std::string folder = Path(std::string("jobs") + jobs);
        args.insert(args.end(), {"--out-dir", folder, "--Depth", "5", "-j", jobs});
        const ToolResult run = RunTool(args);
        EXPECT_EQ(run.exitCode, 1) << Describe(args, run);
        // The whole error text is compared, so the good inputs must print nothing and the failure
        // must appear exactly once.
        EXPECT_EQ(run.err, "imageproc: " + Path("missing.png") + ": no such file\n");
        for (int i = 0; i < 6; ++i) {
            const std::string name = "/in" + std::to_string(i) + ".png";
            // The name starts with a slash for joining to the folder; substr(1) removes it for
            // Path. Mosaic is effect 307 and Depth its slot 0.
            EXPECT_TRUE(SamePicture(FilterDirectly(Path(name.substr(1)), Request(307, {{0, 5}})),
                                    Load32(folder + name)))
                << jobs << name;
        }
    }
    for (int i = 0; i < 6; ++i) {
        const std::string name = "/in" + std::to_string(i) + ".png";
        // Compares the files themselves, not just their pixels, so the encoded output must not
        // depend on the number of threads either.
        EXPECT_EQ(ReadBytes(Path("jobs1") + name), ReadBytes(Path("jobs4") + name)) << name;
    }
}

TEST_F(ApplyCommand, SeveralInputsGoOnAndReportTheOneThatFailed) {
    const std::string first = SmallPicture();
    // With x up to 19, x * 10 stays at or below 190 and fits the green byte.
    WritePng(Path("second.png"), 20, 10, [](int x, int y) { return 0xFF000000u | (x * 10 << 8) | y; });
    const std::vector<std::string> args = {"apply",           "Invert",  first,
                                           Path("gone.png"),  Path("second.png"),
                                           "--out-dir",       Path("results")};
    const ToolResult run = RunTool(args);
    EXPECT_EQ(run.exitCode, 1) << Describe(args, run);
    // Outputs keep the names of their inputs, and the failed one leaves no file behind.
    EXPECT_EQ(FilesIn(Path("results")), (std::set<std::string>{"small.png", "second.png"}));
    // One line, naming the file and the reason.
    EXPECT_EQ(run.err, "imageproc: " + Path("gone.png") + ": no such file\n");
    // Checks the input after the missing one. Invert is effect 300 and takes no values.
    EXPECT_TRUE(SamePicture(FilterDirectly(Path("second.png"), Request(300, {})),
                            Load32(Path("results/second.png"))));
}

TEST_F(ApplyCommand, VerboseReportsWhatItDid) {
    // Here -v stands before the command, while the colour test puts it last; both places have to
    // work.
    const std::vector<std::string> args = {"-v", "apply", "Mosaic", SmallPicture(),
                                           "-o", Path("m.png"), "--Depth", "4"};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    // Reports go to the error stream even on success, so standard output stays empty.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Depth=4"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(Path("m.png")), std::string::npos) << run.err;
}

TEST_F(ApplyCommand, PathsCrossTheInterfaceAsUtf16) {
    // A letter outside the Basic Multilingual Plane needs a surrogate pair.
    const std::string input = Path("Bild-\xC3\xA4\xE5\x9B\xBE-\xF0\x9F\x99\x82.png");
    const std::string output = Path("r\xC3\xA9sultat-\xF0\x9F\x8C\x8D.png");
    // u8path reads the bytes as UTF-8 on every platform; a plain path would use the local narrow
    // encoding on Windows.
    std::filesystem::copy_file(std::filesystem::u8path(SmallPicture()), std::filesystem::u8path(input));
    const ToolResult run = RunTool({"apply", "Invert", input, "-o", output});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Looks the file up independently of the tool, so a name garbled on writing is caught before
    // the picture is loaded.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(output)));
    EXPECT_TRUE(SamePicture(FilterDirectly(input, Request(300, {})), Load32(output)));
}

}  // namespace
}  // namespace tooltest
