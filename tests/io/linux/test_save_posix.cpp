// Replacing a file on POSIX systems: a write cut short by the file size limit
// fails and keeps the old file, and the new file keeps the old one's mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "IoTestSupport.h"

namespace {

class ReplaceFile : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// A write that fails half-way (here: past the file size limit) reports 0, and
// the file that was there before is left exactly as it was.
TEST_F(ReplaceFile, AShortWriteKeepsTheOldFile) {
    const std::string path = folder.Path("kept.bmp");
    const std::vector<uint8_t> old(100, 0x5A);
    WriteFileBytes(path, old);
    ImagePtr image = NewImage(200, 200, 32);
    // Noise, so that no encoder squeezes it below the limit.
    FillRandom(image.get(), 9);

    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    const int bmp = DISave(image.get(), U16(path).c_str());
    const int tiff = DISaveEx(image.get(), U16(path).c_str(), u"image/tiff");
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(0, bmp);
    EXPECT_EQ(0, tiff);
    EXPECT_EQ(old, ReadFileBytes(path));
    EXPECT_EQ((std::vector<std::string>{"kept.bmp"}), folder.Entries());
}

TEST_F(ReplaceFile, ReplacingAFileKeepsItsPermissions) {
    const std::string path = folder.Path("mode.bmp");
    WriteFileBytes(path, {1, 2, 3});
    chmod(path.c_str(), 0640);
    ImagePtr image = NewImage(1, 1, 24);
    ASSERT_EQ(1, DISave(image.get(), U16(path).c_str()));
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    EXPECT_EQ(58u, ReadFileBytes(path).size());
}

}  // namespace
