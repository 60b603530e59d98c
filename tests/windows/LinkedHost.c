/* A C host built against the public header and linked through the import
 * library: the header must be valid C on Windows and its stdcall names must
 * reach the DLL's undecorated exports. Returns 0 when the calls answer. */
#include <stdio.h>

#include "Kelto_ImageProc.h"

int main(void) {
    DibImage *image = DICreate();
    int ok = image != NULL && DISetContent(image, 5, 3, 24) == 1 && DIGetWidth(image) == 5 &&
             DIGetHeight(image) == 3 && DIGetPitch(image) == 16 && DIGetBitCount(image) == 24 &&
             IRGetFilterCount() > 0;
    DIDestroy(image);
    puts(ok ? "OK" : "FAILED");
    return ok ? 0 : 1;
}
