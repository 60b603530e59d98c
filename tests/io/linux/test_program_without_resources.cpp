// A program that carries no bitmap resources of its own: the null module
// means this program only, not a module that was loaded into its global scope.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "Kelto_ImageProc.h"

namespace {

struct ImageDestroyer {
    void operator()(DibImage* image) const { DIDestroy(image); }
};
struct ModuleCloser {
    void operator()(void* handle) const { dlclose(handle); }
};

TEST(ProgramWithoutResources, NullModuleDoesNotBorrowAGlobalModulesTable) {
    std::unique_ptr<void, ModuleCloser> module{
        dlopen(KELTO_TEST_RESOURCE_MODULE, RTLD_NOW | RTLD_GLOBAL)};
    ASSERT_NE(nullptr, module.get()) << dlerror();
    std::unique_ptr<DibImage, ImageDestroyer> image{DICreate()};
    EXPECT_EQ(0, DILoadImageFromResource(image.get(), 101, nullptr));
    EXPECT_EQ(nullptr, DIGetBitmapInfo(image.get()));
    // The module's own handle still finds it.
    EXPECT_EQ(1, DILoadImageFromResource(image.get(), 101, module.get()));
    EXPECT_EQ(8, DIGetBitCount(image.get()));
}

}  // namespace
