// What the program does on a terminal, when interrupted, and in folders it
// may not write, as a user without privileges sees it. These need POSIX
// pieces that the Windows target has no counterpart of here: pseudo-terminals
// (a Windows console cannot be handed to a child and read back under Wine),
// signals (a console control event reaches no program run without a console,
// as the tests run under Wine), and folder modes with a switch to an
// unprivileged user (Windows keeps access in ACLs, and the Wine user may
// write everywhere). Ctrl-C leaves every output whole or absent and no
// temporary file behind.
#include <sys/stat.h>

#include <filesystem>

#include "ToolTestSupport.h"

namespace tooltest {
namespace {

namespace fs = std::filesystem;

class PosixHabits : public ToolTest {};

TEST_F(PosixHabits, ProgressLineOnlyOnATerminal) {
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

TEST_F(PosixHabits, UnwritableFolderLeavesTheOldOutputAlone) {
    const std::string input = SmallPicture();
    fs::create_directory(Path("locked"));
    const std::string output = Path("locked/out.png");
    WriteBytes(output, "the previous result");
    chmod(Path("locked").c_str(), 0555);

    const std::vector<std::string> args = {"apply", "Invert", input, "-o", output};
    RunOptions asUser;
    asUser.unprivileged = true;
    const ToolResult run = RunTool(args, asUser);
    EXPECT_EQ(run.exitCode, 1) << Describe(args, run);
    EXPECT_NE(run.err.find(output + ": cannot write into folder"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(output), "the previous result");
    EXPECT_EQ(FilesIn(Path("locked")), std::set<std::string>{"out.png"});
}

TEST_F(PosixHabits, GalleryInALockedFolderGivesTheRealReason) {
    const std::string input = SmallPicture();
    fs::create_directory(Path("locked"));
    chmod(Path("locked").c_str(), 0555);
    RunOptions asUser;
    asUser.unprivileged = true;
    const std::vector<std::string> locked = {"gallery", input, Path("locked/sheet")};
    const ToolResult refused = RunTool(locked, asUser);
    EXPECT_EQ(refused.exitCode, 1) << Describe(locked, refused);
    EXPECT_EQ(refused.err, "imageproc: " + Path("locked/sheet") +
                               ": cannot create the folder: Permission denied\n");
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

TEST_F(PosixHabits, InterruptLeavesWholeOutputsAndNoTemporaryFiles) {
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
    piped.environment = {TemporaryFolderSetting(Path("tmp"))};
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
