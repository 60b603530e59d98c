// Modules are shared objects opened with dlopen: the test resources built
// beside the program, and a system library that has no resource table.
#pragma once

#include <dlfcn.h>

#include <memory>
#include <string>

struct ModuleCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
using ModulePtr = std::unique_ptr<void, ModuleCloser>;

inline ModulePtr OpenTestResources() {
    return ModulePtr(dlopen(KELTO_TEST_RESOURCE_MODULE, RTLD_NOW | RTLD_LOCAL));
}

inline ModulePtr OpenModuleWithoutResources() { return ModulePtr(dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL)); }

inline std::string LastModuleError() {
    const char* error = dlerror();
    return error ? error : "";
}
