// Saving with DISaveEx into a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include "IoTestSupport.h"

class SaveEx : public ::testing::Test {
protected:
    ScratchFolder folder;
};
