// A module's bitmap resources are one table under the symbol
// KeltoBitmapResources, ended by an entry without data.
#include "platform/ModuleResources.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace kelto::platform {
namespace {

constexpr const char* kTableSymbol = "KeltoBitmapResources";

struct ProgramHandle {
    void* handle = dlopen(nullptr, RTLD_NOW);
    ~ProgramHandle() {
        if (handle) dlclose(handle);
    }
};

// The table of module itself: dlsym also searches what a module depends on
// (and, for the running program, every object loaded into the global scope),
// so a table found in another object does not count. Its symbol size bounds
// the walk, should the end entry be missing.
const KeltoBitmapResource* FindTable(void* module, size_t* entries) {
    void* symbol = dlsym(module, kTableSymbol);
    if (symbol == nullptr) return nullptr;
    Dl_info info{};
    void* extra = nullptr;
    if (!dladdr1(symbol, &info, &extra, RTLD_DL_SYMENT)) return nullptr;
    const auto* entry = static_cast<const ElfW(Sym)*>(extra);
    link_map* owner = nullptr;
    void* found = nullptr;
    Dl_info again{};
    if (dlinfo(module, RTLD_DI_LINKMAP, &owner) != 0 ||
        !dladdr1(symbol, &again, &found, RTLD_DL_LINKMAP) || owner != found)
        return nullptr;
    *entries = entry != nullptr && entry->st_size > 0
                   ? entry->st_size / sizeof(KeltoBitmapResource)
                   : SIZE_MAX;
    return static_cast<const KeltoBitmapResource*>(symbol);
}

}  // namespace

bool FindBitmapResource(HMODULE module, int id, const uint8_t** data, size_t* size) {
    ProgramHandle program;
    void* handle = module != nullptr ? module : program.handle;
    if (handle == nullptr) return false;
    size_t entries = 0;
    const KeltoBitmapResource* table = FindTable(handle, &entries);
    if (table == nullptr) return false;
    const unsigned wanted = static_cast<unsigned>(id) & 0xFFFF;
    for (size_t i = 0; i < entries && table[i].data != nullptr; ++i) {
        if ((static_cast<unsigned>(table[i].id) & 0xFFFF) != wanted) continue;
        *data = static_cast<const uint8_t*>(table[i].data);
        *size = table[i].size;
        return true;
    }
    return false;
}

}  // namespace kelto::platform
