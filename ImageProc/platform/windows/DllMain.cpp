// Load and unload notifications of the DLL: the imaging platform is started
// when the library enters a process and stopped when it leaves.
#include <windows.h>

#include "platform/ImagingPlatform.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            kelto::platform::StartImaging();
            break;
        case DLL_PROCESS_DETACH:
            // At process exit (reserved not null) the platform's own threads
            // are already gone; shutting it down then could wait on them for
            // ever, and the process releases everything anyway.
            if (reserved == nullptr) kelto::platform::StopImaging();
            break;
        default:
            break;
    }
    return TRUE;
}
