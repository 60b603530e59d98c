// Load and unload hooks of the shared library: the imaging platform is started
// when the library enters a process and stopped when it leaves.
#include "platform/ImagingPlatform.h"

namespace {

__attribute__((constructor)) void KeltoLibraryLoad() { kelto::platform::StartImaging(); }

__attribute__((destructor)) void KeltoLibraryUnload() { kelto::platform::StopImaging(); }

}  // namespace
