/* A tiny C host: shapes an image, fills it and reads a pixel back. */
#include <stdio.h>
#include <string.h>

#include <Kelto_ImageProc.h>

int main(void) {
    DibImage *image = DICreate();
    unsigned char *bits;
    if (!image || !DISetContent(image, 4, 3, 32)) return 1;
    if (!DIFillColor32(image, 0x80112233u)) return 2;
    bits = (unsigned char *)DIGetBits(image);
    if (bits[0] != 0x33 || bits[1] != 0x22 || bits[2] != 0x11 || bits[3] != 0x80) return 3;
    if (IRGetFilterCount() != 20) return 4;
    DIDestroy(image);
    puts("host ok");
    return 0;
}
