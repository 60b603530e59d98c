// Exported entries of device output and format conversion.
#include "Kelto_ImageProc.h"
#include "api/ExportGuard.h"
#include "io/device/DeviceOutput.h"
#include "io/device/FormatConversion.h"

extern "C" {

// These entries add only the exception guard: image pointers go on untested, so the answer for a
// null image is left to the kelto function called.
KELTO_API int KELTO_CALL DIBltDraw(DibImage* image, HDC dc, int xDest, int yDest, int width,
                                   int height, int xSrc, int ySrc) {
    return kelto::Guarded(
        0, [&] { return kelto::BltDraw(image, dc, xDest, yDest, width, height, xSrc, ySrc); });
}

KELTO_API HBITMAP KELTO_CALL DICreateHBitmap(DibImage* image) {
    // Guarded deduces its result type from this argument alone, so a bare nullptr would not give
    // HBITMAP; hence the cast.
    return kelto::Guarded(static_cast<HBITMAP>(nullptr),
                          [&] { return kelto::CreateHBitmap(image); });
}

KELTO_API int KELTO_CALL DIConvertFormat(DibImage* image, int bitCount) {
    return kelto::Guarded(0, [&] { return kelto::ConvertFormat(image, bitCount); });
}

}  // extern "C"
