// Modules are DLLs loaded with LoadLibraryW: the resource module built beside
// the program (resources.rc compiled by windres, no code), and a system DLL
// without bitmaps.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

struct ModuleCloser {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModulePtr = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleCloser>;

inline ModulePtr OpenTestResources() { return ModulePtr(LoadLibraryW(KELTO_TEST_RESOURCE_MODULE)); }

inline ModulePtr OpenModuleWithoutResources() { return ModulePtr(LoadLibraryW(L"msvcrt.dll")); }

inline std::string LastModuleError() { return "error " + std::to_string(GetLastError()); }
