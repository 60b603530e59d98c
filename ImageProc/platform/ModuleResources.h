// Bitmap resources carried by a module of the running process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Kelto_ImageProc.h"

namespace kelto::platform {

// The bytes of the bitmap resource whose number matches id on its low 16 bits,
// in module (null: the running program). False when there is none. The bytes
// stay valid while the module stays loaded.
bool FindBitmapResource(HMODULE module, int id, const uint8_t** data, size_t* size);

}  // namespace kelto::platform
