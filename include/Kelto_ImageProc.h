/*
 * Kelto_ImageProc: in-memory bitmaps, image files, compositing, geometry and
 * effect filters behind flat C functions and handles.
 *
 * Valid C (C99 or later) and C++. On 32-bit Windows the records and handles
 * come from <windows.h> and every entry uses __stdcall; elsewhere this header
 * defines records with the same names and byte layout.
 */
#ifndef KELTO_IMAGEPROC_H
#define KELTO_IMAGEPROC_H

#include <stddef.h>
#include <stdint.h>

#define KELTO_IMAGEPROC_VERSION_MAJOR 1
#define KELTO_IMAGEPROC_VERSION_MINOR 0

#ifdef __cplusplus
#define KELTO_EXTERN_C extern "C"
#else
#define KELTO_EXTERN_C
#endif

#if defined(_WIN32)
#include <windows.h>
#define KELTO_CALL __stdcall
/* Exports are listed undecorated in the module definition file. */
#define KELTO_API
/* UTF-16 code units: L"..." literals. */
typedef WCHAR KeltoChar;
#else
#define KELTO_CALL
#define KELTO_API __attribute__((visibility("default")))

/* UTF-16 code units. Literals of this type are written u"..." and need C11
 * (<uchar.h>) or C++11. L"..." is not a KeltoChar string here: on Linux
 * wchar_t is 32 bits wide. */
#ifdef __cplusplus
typedef char16_t KeltoChar;
#else
typedef uint_least16_t KeltoChar;
#endif

typedef struct tagBITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} RECT;

typedef struct tagPOINT {
    int32_t x;
    int32_t y;
} POINT;

/* A device context is a cairo context; a device-dependent bitmap is a cairo
 * image surface (CAIRO_FORMAT_RGB24) released with cairo_surface_destroy. */
typedef struct _cairo *HDC;
typedef struct _cairo_surface *HBITMAP;
/* A module is a handle from dlopen; null means the running program. */
typedef void *HMODULE;

/* Bitmap resources of a module: one table under the symbol
 * KeltoBitmapResources, ended by an entry whose data is null. Each entry holds
 * a packed device-independent bitmap (header, colour table, rows bottom-up). */
struct KeltoBitmapResource {
    int id;
    const void *data;
    size_t size;
};

/* Defines the table of the module being compiled:
 *   KELTO_DEFINE_BITMAP_RESOURCES = { { 101, bytes, sizeof bytes }, { 0, 0, 0 } };
 */
#define KELTO_DEFINE_BITMAP_RESOURCES                                                   \
    KELTO_EXTERN_C __attribute__((visibility("default"))) const struct KeltoBitmapResource \
        KeltoBitmapResources[]
#endif /* _WIN32 */

/* The image object; hosts see it only as a handle. */
#ifdef __cplusplus
class DibImage;
#else
typedef struct DibImage DibImage;
#endif

/* One parameter descriptor of the filter catalogue (76 bytes). */
typedef struct FilterParamInfo {
    int32_t enabled;
    KeltoChar name[32];
    int32_t max;
    int32_t min;
} FilterParamInfo;

/* One catalogue record (664 bytes). Descriptor i describes request value i. */
typedef struct FilterItem {
    int32_t id;
    KeltoChar name[64];
    FilterParamInfo params[7];
} FilterItem;

/* A filter request: the filter id and seven values (32 bytes). */
typedef struct FilterRequest {
    int32_t id;
    int32_t value[7];
} FilterRequest;

#if defined(__cplusplus)
#define KELTO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define KELTO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
KELTO_STATIC_ASSERT(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
KELTO_STATIC_ASSERT(offsetof(BITMAPINFOHEADER, biBitCount) == 14, "biBitCount at 14");
KELTO_STATIC_ASSERT(offsetof(BITMAPINFOHEADER, biSizeImage) == 20, "biSizeImage at 20");
KELTO_STATIC_ASSERT(offsetof(BITMAPINFOHEADER, biClrUsed) == 32, "biClrUsed at 32");
KELTO_STATIC_ASSERT(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
KELTO_STATIC_ASSERT(offsetof(BITMAPINFO, bmiColors) == 40, "colour table at 40");
KELTO_STATIC_ASSERT(sizeof(RECT) == 16, "RECT is 16 bytes");
KELTO_STATIC_ASSERT(sizeof(POINT) == 8, "POINT is 8 bytes");
KELTO_STATIC_ASSERT(sizeof(KeltoChar) == 2, "texts are UTF-16 code units");
KELTO_STATIC_ASSERT(sizeof(FilterParamInfo) == 76, "FilterParamInfo is 76 bytes");
KELTO_STATIC_ASSERT(offsetof(FilterParamInfo, name) == 4, "name at 4");
KELTO_STATIC_ASSERT(offsetof(FilterParamInfo, max) == 68, "max at 68");
KELTO_STATIC_ASSERT(offsetof(FilterParamInfo, min) == 72, "min at 72");
KELTO_STATIC_ASSERT(sizeof(FilterItem) == 664, "FilterItem is 664 bytes");
KELTO_STATIC_ASSERT(offsetof(FilterItem, name) == 4, "name at 4");
KELTO_STATIC_ASSERT(offsetof(FilterItem, params) == 132, "params at 132");
KELTO_STATIC_ASSERT(sizeof(FilterRequest) == 32, "FilterRequest is 32 bytes");
KELTO_STATIC_ASSERT(offsetof(FilterRequest, value) == 4, "values at 4");

#ifdef __cplusplus
extern "C" {
#endif

/* Image object. */
KELTO_API DibImage *KELTO_CALL DICreate(void);
KELTO_API DibImage *KELTO_CALL DICreateIndirect(const BITMAPINFO *info, const void *bits);
KELTO_API void KELTO_CALL DIDestroy(DibImage *image);
KELTO_API int KELTO_CALL DISetContent(DibImage *image, int width, int height, int bitCount);
KELTO_API int KELTO_CALL DICopyImage(DibImage *destination, DibImage *source);
KELTO_API BITMAPINFO *KELTO_CALL DIGetBitmapInfo(DibImage *image);
KELTO_API void *KELTO_CALL DIGetBits(DibImage *image);
KELTO_API int KELTO_CALL DIGetPitch(DibImage *image);
KELTO_API int KELTO_CALL DIGetBitCount(DibImage *image);
KELTO_API int KELTO_CALL DIGetWidth(DibImage *image);
KELTO_API int KELTO_CALL DIGetHeight(DibImage *image);
KELTO_API int KELTO_CALL DIGetBitmapInfoSize(DibImage *image);
KELTO_API int KELTO_CALL DIGetDataSize(DibImage *image);

/* Loading. Paths are null-terminated UTF-16. */
KELTO_API int KELTO_CALL DILoadImage(DibImage *image, const KeltoChar *path);
KELTO_API int KELTO_CALL DILoadImage32B(DibImage *image, const KeltoChar *path);
KELTO_API int KELTO_CALL DILoadImageFromResource(DibImage *image, int resourceId, HMODULE module);

/* Saving. */
KELTO_API int KELTO_CALL DISave(DibImage *image, const KeltoChar *path);
KELTO_API int KELTO_CALL DISaveEx(DibImage *image, const KeltoChar *path, const KeltoChar *mimeType);

/* Device output and conversion. */
KELTO_API int KELTO_CALL DIBltDraw(DibImage *image, HDC dc, int xDest, int yDest, int width,
                                   int height, int xSrc, int ySrc);
KELTO_API HBITMAP KELTO_CALL DICreateHBitmap(DibImage *image);
KELTO_API int KELTO_CALL DIConvertFormat(DibImage *image, int bitCount);

/* Compositing. Colours are 0xAARRGGBB. */
KELTO_API int KELTO_CALL DIAlphaBlend(DibImage *destination, DibImage *source, int dstX, int dstY,
                                      int width, int height, int srcX, int srcY, int opacity);
KELTO_API int KELTO_CALL DIAlphaBlendEx(DibImage *destination, DibImage *source, int dstX,
                                        int dstY, int width, int height, int srcX, int srcY,
                                        int srcOpacity, int dstOpacity);
KELTO_API int KELTO_CALL DIMergeImage(DibImage *destination, DibImage *source, int dstX, int dstY,
                                      int width, int height, int srcX, int srcY, int srcOpacity,
                                      int dstOpacity);
KELTO_API int KELTO_CALL DIBltImage(DibImage *destination, DibImage *source, int dstX, int dstY,
                                    int width, int height, int srcX, int srcY);
KELTO_API int KELTO_CALL DIBltMask(DibImage *destination, DibImage *source, int dstX, int dstY,
                                   int width, int height, int srcX, int srcY);
KELTO_API int KELTO_CALL DIBltMaskEx(DibImage *destination, DibImage *source, int dstX, int dstY,
                                     int width, int height, int srcX, int srcY);
KELTO_API int KELTO_CALL DIFillColor32(DibImage *image, uint32_t colour);
KELTO_API int KELTO_CALL DIFillColor32Ex(DibImage *image, uint32_t colour, int x, int y, int width,
                                         int height);
KELTO_API int KELTO_CALL DIFillPatchColor32(DibImage *image, int cellWidth, int cellHeight,
                                            uint32_t colourA, uint32_t colourB);
KELTO_API int KELTO_CALL DIFillPatchColor32Ex(DibImage *image, int cellWidth, int cellHeight,
                                              uint32_t colourA, uint32_t colourB, int offsetX,
                                              int offsetY);
KELTO_API int KELTO_CALL DIMaskImage(DibImage *image, const RECT *rect, uint32_t colour);

/* Geometry. Resize modes: 0 and 2 bilinear, 1 nearest, 3 bicubic. */
KELTO_API int KELTO_CALL DIImageResize(DibImage *destination, DibImage *source, int mode);
KELTO_API int KELTO_CALL DIImageResizeEx(DibImage *destination, DibImage *source, int dstX,
                                         int dstY, int dstWidth, int dstHeight, int srcX, int srcY,
                                         int srcWidth, int srcHeight, int mode);
KELTO_API DibImage *KELTO_CALL DICreateThumbnail(DibImage *source, int width, int height);
KELTO_API int KELTO_CALL DIImageAlphaResize(DibImage *destination, DibImage *source, int dstX,
                                            int dstY, int dstWidth, int dstHeight, int srcX,
                                            int srcY, int srcWidth, int srcHeight, int mode);
KELTO_API int KELTO_CALL DIImageAlphaResizeEx(DibImage *destination, DibImage *source, int dstX,
                                              int dstY, int dstWidth, int dstHeight, int srcX,
                                              int srcY, int srcWidth, int srcHeight, int mode);
KELTO_API int KELTO_CALL DIImageStretchMask(DibImage *destination, DibImage *mask, int dstX,
                                            int dstY, int dstWidth, int dstHeight, int maskX,
                                            int maskY, int maskWidth, int maskHeight);
KELTO_API int KELTO_CALL DIImageStretchMaskEx(DibImage *destination, DibImage *mask, int dstX,
                                              int dstY, int dstWidth, int dstHeight, int maskX,
                                              int maskY, int maskWidth, int maskHeight);
KELTO_API int KELTO_CALL DIRotate(DibImage *destination, DibImage *source, int angle);
KELTO_API int KELTO_CALL DIRotateSmooth(DibImage *destination, DibImage *source, int angle);
KELTO_API int KELTO_CALL DITransform(DibImage *destination, DibImage *source, const POINT *quad,
                                     int srcX, int srcY, int srcWidth, int srcHeight, int mode);

/* Filters. */
KELTO_API int KELTO_CALL IRGetFilterCount(void);
KELTO_API int KELTO_CALL IRGetFilterItem(int index, FilterItem *out);
KELTO_API int KELTO_CALL IRGetFilterParam(int filterId, FilterItem *out);
/* The two trailing arguments are reserved and ignored. */
KELTO_API int KELTO_CALL IRImageFitler(DibImage *destination, DibImage *source,
                                       const FilterRequest *request, void *reserved1,
                                       void *reserved2);

#ifdef __cplusplus
}
#endif

#endif /* KELTO_IMAGEPROC_H */
