// Replacing a file on Windows: while another handle holds the target open (a
// host that shows the picture), the finished temporary file cannot be moved
// over it; the save fails, the old file stays as it was and the temporary
// file is gone.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

#include "IoTestSupport.h"

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

TEST(ReplaceFile, ATargetHeldOpenKeepsTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.Path("held.bmp");
    const std::vector<uint8_t> old(100, 0x5A);
    WriteFileBytes(path, old);
    std::unique_ptr<void, HandleCloser> held(CreateFileW(std::filesystem::u8path(path).wstring().c_str(),
                                                         GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(INVALID_HANDLE_VALUE, held.get());
    ImagePtr image = NewImage(20, 20, 32);
    FillRandom(image.get(), 9);
    EXPECT_EQ(0, DISave(image.get(), U16(path).c_str()));
    EXPECT_EQ(0, DISaveEx(image.get(), U16(path).c_str(), L"image/tiff"));
    EXPECT_EQ(0, DISaveEx(image.get(), U16(path).c_str(), L"image/png"));
    EXPECT_EQ((std::vector<std::string>{"held.bmp"}), folder.Entries());
    held.reset();
    EXPECT_EQ(old, ReadFileBytes(path));
    // Released, the same saves replace it.
    ASSERT_EQ(1, DISave(image.get(), U16(path).c_str()));
    EXPECT_EQ(14u + 40 + 20 * 20 * 4, ReadFileBytes(path).size());
    EXPECT_EQ((std::vector<std::string>{"held.bmp"}), folder.Entries());
}

}  // namespace
