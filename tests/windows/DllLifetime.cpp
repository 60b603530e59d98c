// The DLL's life in a host process: the imaging platform starts on the first
// call that needs it, made by several threads at once and none of them the
// one that loaded the library; the library is unloaded while the platform
// runs, loaded again and used again, and the process then ends normally.
// Prints OK and returns 0 when every check holds.
#include <windows.h>

#include <cstdio>
#include <string>

#include "DllEntries.h"
#include "Kelto_ImageProc.h"

namespace {

const wchar_t kLibraryName[] = L"Kelto_ImageProc.dll";

struct Entries : EntryLookup {
    using EntryLookup::EntryLookup;
    KELTO_ENTRY(DICreate);
    KELTO_ENTRY(DIDestroy);
    KELTO_ENTRY(DISetContent);
    KELTO_ENTRY(DIFillColor32);
    KELTO_ENTRY(DIGetBits);
    KELTO_ENTRY(DIGetWidth);
    KELTO_ENTRY(DISaveEx);
    KELTO_ENTRY(DILoadImage32B);
};

// Encodes a picture of one colour as PNG and decodes it again: both ends go
// through the imaging platform.
bool RoundTrip(const Entries& api, const std::wstring& name, uint32_t colour) {
    DibImage* picture = api.DICreate();
    DibImage* loaded = api.DICreate();
    bool ok = api.DISetContent(picture, 5, 3, 32) && api.DIFillColor32(picture, colour) &&
              api.DISaveEx(picture, name.c_str(), L"image/png") == 1 &&
              api.DILoadImage32B(loaded, name.c_str()) == 1 && api.DIGetWidth(loaded) == 5;
    if (ok) {
        const auto* pixels = static_cast<const uint32_t*>(api.DIGetBits(loaded));
        for (int i = 0; i < 15; ++i) ok = ok && pixels[i] == colour;
    }
    api.DIDestroy(loaded);
    api.DIDestroy(picture);
    return ok;
}

struct FirstCall {
    const Entries* api;
    HANDLE go;
    int index;
    bool ok = false;
};

DWORD WINAPI RunFirstCall(void* argument) {
    auto* call = static_cast<FirstCall*>(argument);
    WaitForSingleObject(call->go, INFINITE);
    call->ok = RoundTrip(*call->api, L"thread" + std::to_wstring(call->index) + L".png",
                         0xFF000000u | (0x102030u * (call->index + 1)));
    return 0;
}

// The first calls into a freshly loaded library come from four threads that
// are released together.
void CheckFirstCallsFromOtherThreads(HMODULE library) {
    const Entries api(library);
    if (failures != 0) return;
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    FirstCall calls[4];
    HANDLE threads[4];
    for (int i = 0; i < 4; ++i) {
        calls[i] = FirstCall{&api, go, i};
        threads[i] = CreateThread(nullptr, 0, RunFirstCall, &calls[i], 0, nullptr);
        CHECK(threads[i] != nullptr);
    }
    SetEvent(go);
    CHECK(WaitForMultipleObjects(4, threads, TRUE, 60000) == WAIT_OBJECT_0);
    for (int i = 0; i < 4; ++i) {
        CHECK(calls[i].ok);
        CloseHandle(threads[i]);
    }
    CloseHandle(go);
}

}  // namespace

int main() {
    HMODULE library = LoadLibraryW(kLibraryName);
    if (library == nullptr) {
        std::printf("cannot load the library (error %lu)\n", GetLastError());
        return 2;
    }
    CheckFirstCallsFromOtherThreads(library);

    // Unloaded while the platform runs: the library goes, the platform stays.
    CHECK(FreeLibrary(library));
    CHECK(GetModuleHandleW(kLibraryName) == nullptr);
    CHECK(GetModuleHandleW(L"gdiplus.dll") != nullptr);

    library = LoadLibraryW(kLibraryName);
    CHECK(library != nullptr);
    if (library != nullptr) {
        const Entries api(library);
        CHECK(failures == 0 && RoundTrip(api, L"reloaded.png", 0x80C0FFEEu));
        CHECK(FreeLibrary(library));
    }
    std::printf(failures ? "FAILED %d\n" : "OK\n", failures);
    return failures ? 1 : 0;
}
