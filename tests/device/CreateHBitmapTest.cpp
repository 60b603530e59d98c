// DICreateHBitmap on either target: what it refuses. What the bitmap holds
// is read back with each target's own calls (linux/, windows/).
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"

using namespace device_test;

namespace {

TEST(CreateHBitmap, NullWithoutAPicture) {
    DibImage empty;
    EXPECT_EQ(DICreateHBitmap(nullptr), nullptr);
    EXPECT_EQ(DICreateHBitmap(&empty), nullptr);

    DibImage noRows;
    ASSERT_TRUE(noRows.SetContent(5, 0, 24));
    EXPECT_EQ(DICreateHBitmap(&noRows), nullptr);

    // A header edited to claim more rows than the buffer holds.
    auto edited = RandomImage(4, 4, 24, 1);
    edited->Header()->biHeight = 5000;
    EXPECT_EQ(DICreateHBitmap(edited.get()), nullptr);
}

}  // namespace
