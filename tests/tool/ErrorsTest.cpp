// Bad input gets one clear line naming the file or argument and the reason, a
// non-zero exit, and no output; a failure never touches an existing output.
#include <filesystem>

#include "ToolTestSupport.h"

namespace tooltest {
namespace {

namespace fs = std::filesystem;

// Runs the tool with arguments or files it must refuse and checks the exit code, both output
// streams and the files left behind. Each test builds its inputs in the fixture's folder, passes
// an argument list to RunTool and compares the result with what was there before. One table covers
// most refusals, and the later tests cover in-place output, gallery folders, a failed result over
// an old file, and help. Several tests compare the whole folder listing, so they depend on that
// folder holding nothing but what the test itself put there.
class ToolErrors : public ToolTest {};

TEST_F(ToolErrors, OneLineAndNoOutput) {
    const std::string input = SmallPicture();
    WriteBytes(Path("notes.png"), "these are not pixels\n");
    // Most rows name this one path as their output. It must not exist before the loop, because its
    // absence is the proof that a refused command wrote nothing.
    const std::string out = Path("out.png");
    const std::string inputBytes = ReadBytes(input);
    struct Case {
        std::vector<std::string> args;
        // In this table 2 goes with a command line that is wrong in itself and 1 with a file or
        // folder that cannot be used. An unknown extension on the output path gives 1, while an
        // unknown value for --format gives 2.
        int exitCode;
        // A part of the message, not all of it, so a row pins the reason without fixing the full
        // wording.
        std::string says;
    } cases[] = {
        {{"convert", Path("missing.jpg"), out}, 1, Path("missing.jpg") + ": no such file"},
        {{"info", Path("missing.jpg")}, 1, Path("missing.jpg") + ": no such file"},
        {{"convert", Path("notes.png"), out}, 1, "notes.png: not a readable image"},
        {{"convert", folder_, out}, 1, "is a folder"},
        {{"convert", input, Path("out.xyz")}, 1, "unsupported output format '.xyz'"},
        {{"convert", input, Path("no/such/folder/out.png")}, 1, "does not exist"},
        {{"apply", "NoSuchFilter", input, "-o", out}, 2, "unknown filter 'NoSuchFilter'"},
        {{"apply", "999", input, "-o", out}, 2, "unknown filter '999'"},
        {{"apply", "halo", input, "-o", out}, 2,
         "unknown filter 'halo': Halo is reached by its id, 320"},
        {{"apply", "Mosaic", input, "-o", out, "--Radius", "3"}, 2,
         "unknown parameter --Radius for Mosaic (its parameters: --Depth)"},
        {{"apply", "Invert", input, "-o", out, "--Bogus", "3"}, 2, "unknown parameter --Bogus"},
        {{"apply", "Mosaic", input, "-o", out, "--Depth", "many"}, 2, "'many' is not a whole number"},
        {{"apply", "Mosaic", input, "-o", out, "--value", "7=1"}, 2, "N from 0 to 6"},
        {{"apply", "Mosaic", input, "-o", out, "--Depth", "3", "--value", "0=4"}, 2,
         "already set by --Depth"},
        {{"apply", "Invert", input, input, "-o", out}, 2, "-o takes a single input"},
        {{"apply", "Invert", input, "--out-dir", folder_}, 2, "would replace its own input"},
        {{"resize", input, out, "10"}, 2, "bad size '10'"},
        {{"resize", input, out, "1x40"}, 2, "bad size '1x40'"},
        {{"resize", input, out, "40x-3"}, 2, "bad size '40x-3'"},
        {{"thumbnail", input, "-o", out, "--size", "0x0"}, 2, "bad size '0x0'"},
        {{"shadow", input, out, "--color", "red"}, 2, "--color 'red'"},
        {{"shadow", input, out, "--opacity", "101"}, 2, "0..100"},
        {{"shadow", input, out, "--offset", "3"}, 2, "--offset '3'"},
        {{"rotate", input, out, "quarter"}, 2, "DEGREES"},
        {{"aply", "Invert", input, "-o", out}, 2, "unknown command 'aply' (did you mean 'apply'?)"},
        {{"apply", "GausBlur", input, "-o", out}, 2,
         "unknown filter 'GausBlur' (did you mean 'GaussBlur'?)"},
        {{"apply", "4", input, "-o", out, "--value", "3=red"}, 2,
         "--value '3=red': 'red' is not a colour RRGGBB"},
        {{"thumbnale", input, "-o", out}, 2, "(did you mean 'thumbnail'?)"},
        {{"frobnicate", input}, 2, "unknown command 'frobnicate'; see 'imageproc --help'"},
        {{"apply", "Invert", input, "-o", folder_}, 1, folder_ + ": is a folder; name a file"},
        {{"convert", input, folder_}, 1, folder_ + ": is a folder"},
        {{"apply", "Invert", input, "--out-dir", Path("made"), "--format", "xyz"}, 2,
         "--format 'xyz' is not a format"},
        {{"apply", "Invert", input, "-o", input}, 2, input + ": would replace its own input"},
        {{"resize", input, input, "20x20"}, 2, "would replace its own input"},
        {{"resize", input, out, "x"}, 2, "bad size 'x'"},
        {{"resize", input, out, "0%"}, 2, "bad size '0%'"},
        {{"resize", input, out, "20"}, 2, "bad size '20'"},
        {{"resize", input, out, "x30000"}, 2, "more than 32768 pixels a side"},
        {{"resize", input, out, "20x20", "--format", "png"}, 2, "--format goes with"},
        {{"convert", input, "-"}, 2, "-: writing to standard output needs --format"},
        {{"apply", "Invert", "-", "--out-dir", Path("made")}, 2,
         "standard input ('-') goes with -o"},
    };
    // The rows share one folder and run in order. If a row did create out.png, the existence check
    // would fail for that row and for each one after it, so the first reported row is the one to
    // look at.
    for (const Case& c : cases) {
        const ToolResult run = RunTool(c.args);
        SCOPED_TRACE(Describe(c.args, run));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.says), std::string::npos);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test for the program's prefix.
        EXPECT_EQ(run.err.rfind("imageproc: ", 0), 0u);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(out));
    }
    // Compared after the loop because several rows name the input as their own output, through -o,
    // through --out-dir or as the second path of resize.
    EXPECT_EQ(ReadBytes(input), inputBytes) << "the input was replaced";
    // Two rows pass this folder to --out-dir and fail for another reason, so the arguments have to
    // be checked before the folder is created.
    EXPECT_FALSE(fs::exists(Path("made"))) << "a folder was made for a failed command";
}

TEST_F(ToolErrors, InPlaceReplacesTheInputOnRequest) {
    const std::string input = SmallPicture();
    // The expected picture has to be computed before the run, since the run overwrites the file it
    // is made from. Id 300 is Invert, and the empty braces leave its values at zero.
    const Pixels inverted = FilterDirectly(input, FilterRequest{300, {}});
    const std::vector<std::string> args = {"apply", "Invert", input, "-o", input, "--in-place"};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    EXPECT_TRUE(SamePicture(inverted, Load32(input)));
    // Comparing the full listing also proves that no temporary or backup file stays beside the
    // replaced input.
    EXPECT_EQ(FilesIn(folder_), std::set<std::string>{"small.png"});
}

TEST_F(ToolErrors, GalleryFailuresLeaveNoFoldersAndGiveTheRealReason) {
    const std::vector<std::string> missing = {"gallery", Path("missing.jpg"), Path("sheet")};
    const ToolResult noInput = RunTool(missing);
    EXPECT_EQ(noInput.exitCode, 1) << Describe(missing, noInput);
    // Equality instead of a search: the message must be this single line, with nothing about the
    // folder that was also not there.
    EXPECT_EQ(noInput.err, "imageproc: " + Path("missing.jpg") + ": no such file\n");
    EXPECT_FALSE(fs::exists(Path("sheet")));

    const std::string input = SmallPicture();
    // An ordinary file takes the name the gallery needs for its folder, so creating the folder
    // must fail and the file must keep its content.
    WriteBytes(Path("plain"), "a file, not a folder");
    const std::vector<std::string> inTheWay = {"gallery", input, Path("plain")};
    const ToolResult blocked = RunTool(inTheWay);
    EXPECT_EQ(blocked.exitCode, 1) << Describe(inTheWay, blocked);
    EXPECT_NE(blocked.err.find(Path("plain") + ": cannot create the folder: a file"),
              std::string::npos)
        << blocked.err;
    EXPECT_EQ(ReadBytes(Path("plain")), "a file, not a folder");
}

TEST_F(ToolErrors, FailedResultLeavesTheOldOutputAlone) {
    // A 2 x 2 picture turned by 45 degrees has no pixels left to write.
    WritePng(Path("tiny.png"), 2, 2, [](int, int) { return 0xFF808080u; });
    const std::string output = Path("out.png");
    // The old result is plain text, not an image, so any write to the path, even a partial one,
    // changes the bytes compared below.
    WriteBytes(output, "the previous result");
    const ToolResult run = RunTool({"rotate", Path("tiny.png"), output, "45"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("tiny.png: too small to rotate"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(output), "the previous result");
    // The old output and the input are the only names allowed, so a half-written temporary file
    // would fail the test too.
    EXPECT_EQ(FilesIn(folder_), (std::set<std::string>{"tiny.png", "out.png"}));
}

TEST_F(ToolErrors, HelpOnEveryLevelShowsExamples) {
    // The empty string stands for the top level, where --help is given without a command.
    for (const char* command : {"", "filters", "apply", "resize", "thumbnail", "rotate", "shadow",
                                "convert", "info", "gallery"}) {
        std::vector<std::string> args;
        // An empty name must not be pushed, or the tool would receive an empty argument ahead of
        // --help.
        if (*command) args.push_back(command);
        args.push_back("--help");
        const ToolResult run = RunTool(args);
        SCOPED_TRACE(Describe(args, run));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find("Example"), std::string::npos);
        // For the top level this looks for just the program name and a space; for the others the
        // command must follow, as in "imageproc resize".
        EXPECT_NE(run.out.find(std::string("imageproc ") + command), std::string::npos);
    }
}

}  // namespace
}  // namespace tooltest
