// Bitmap resources (type RT_BITMAP) of a loaded module, found by number.
#include "platform/ModuleResources.h"

#include <windows.h>

namespace kelto::platform {

bool FindBitmapResource(HMODULE module, int id, const uint8_t** data, size_t* size) {
    if (module == nullptr) module = GetModuleHandleW(nullptr);
    const WORD number = static_cast<WORD>(static_cast<unsigned>(id) & 0xFFFF);
    // Number 0 is no resource name: MAKEINTRESOURCE(0) would be a null name.
    if (module == nullptr || number == 0) return false;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(number), MAKEINTRESOURCEW(2));
    if (found == nullptr) return false;
    const DWORD bytes = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr) return false;
    const void* locked = LockResource(loaded);
    if (locked == nullptr) return false;
    *data = static_cast<const uint8_t*>(locked);
    *size = bytes;
    return true;
}

}  // namespace kelto::platform
