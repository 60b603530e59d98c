// libFuzzer target: the bytes are a sequence of calls (ApiOps.h) on a small
// pool of images, reaching all 46 exports with any depths, sizes, rectangles,
// opacities, angles, quadrilaterals, filter ids and values, the same image as
// source and destination, null handles, and headers that the host edited
// through DIGetBitmapInfo. After each call that reports failure, and after
// every call that only reads, every image of the pool must be as it was.
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ApiOps.h"
#include "FuzzInput.h"
#include "Kelto_ImageProc.h"
#include "ScratchFile.h"
#include "image/CheckedSize.h"
#include "image/DibImage.h"

using namespace kelto_fuzz;

namespace {

// Images grown past this by a call are re-shaped small before the next one,
// so that the time goes into many calls rather than into a few large ones.
constexpr int64_t kMaxPoolPixels = int64_t{1} << 20;
// Without columns a billion rows take no memory, but many operations walk
// them; such images are emptied after each call while fuzzing, so that time
// goes into many calls, and kept when the inputs under tests/fuzz are
// replayed (KELTO_FUZZ_ANY_SHAPE set).
constexpr int64_t kMaxEmptyExtent = int64_t{1} << 16;
// A source whose sides add up to more than this is not turned: the turned
// picture of any angle then stays below 2^26 pixels. Turning an image of no
// columns and 65536 rows by a few degrees gives a picture of more than a
// gigabyte, which the library allows and the fuzzer's memory limit does not.
constexpr int64_t kMaxTurnedSides = int64_t{1} << 13;

// A null source passes, so the null handle still reaches the library. The sides are added in 64
// bits because two large ints would overflow: 4096 by 4096 adds up to 8192 and passes, 8000 by 300
// adds up to 8300 and does not.
bool TurnFits(const DibImage* source) {
    return source == nullptr || int64_t{source->Width()} + source->Height() <= kMaxTurnedSides;
}

// Inputs pick an id by its position here, and the API seeds walk positions 0 to 28. Inserting or
// reordering ids changes what kept inputs call, and a longer list needs filterCount in
// make_seeds.cpp raised with it.
constexpr int kFilterIds[] = {1,   2,   3,   4,   300, 301, 302, 303, 304, 305, 306, 307, 308,
                              309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321,
                              322, 500, 501};

const char16_t* const kMimeTypes[] = {u"image/bmp", u"image/jpeg", u"image/gif", u"image/tiff",
                                      u"image/png", u"image/webp", u"image/x-none", u"",
                                      u"IMAGE/PNG"};

// Everything of an image a host can see: its blocks and their bytes.
struct Snapshot {
    const void* info = nullptr;
    const void* bits = nullptr;
    std::vector<uint8_t> infoBytes, bitsBytes;

    // Copies the full capacity of both blocks, so a write into spare bytes that the header does
    // not describe shows too. A null image leaves everything null and empty.
    explicit Snapshot(const DibImage* image) {
        if (image == nullptr) return;
        info = image->Info();
        bits = image->Bits();
        if (info) infoBytes.assign(static_cast<const uint8_t*>(info),
                                   static_cast<const uint8_t*>(info) + image->InfoCapacity());
        if (bits) bitsBytes.assign(image->Bits(), image->Bits() + image->BitsCapacity());
    }
    // The addresses count as well as the bytes: a call that puts equal content in a new block has
    // changed the image, since a host may still hold the pointer it got from DIGetBitmapInfo or
    // DIGetBits.
    bool operator==(const Snapshot& o) const {
        return info == o.info && bits == o.bits && infoBytes == o.infoBytes &&
               bitsBytes == o.bitsBytes;
    }
};

// Paths for the calls that load and save. The order matters: entries 0 to 2 are ordinary file
// names, which Clear removes by index, and the two after them cannot be opened for writing.
// paths16 repeats paths in the same order.
struct Files {
    std::string folder = ScratchFolder();
    std::vector<std::string> paths;
    std::vector<std::u16string> paths16;
    Files() {
        mkdir(folder.c_str(), 0700);
        for (const char* name : {"/a", "/b", "/c"}) paths.push_back(folder + name);
        paths.push_back(folder);                 // a folder, not a file
        paths.push_back(folder + "/none/file");  // in a folder that does not exist
        for (const std::string& p : paths) paths16.push_back(Utf16Path(p));
    }
    ~Files() {
        Clear();
        rmdir(folder.c_str());
    }
    void Clear() {
        for (int i = 0; i < 3; ++i) unlink(paths[i].c_str());
    }
    const char16_t* Pick(FuzzInput& in) const { return paths16[in.U8() % paths16.size()].c_str(); }
};

// Members are initialised in the order they are declared, so surface must stay above cr, which is
// made from it; the destructor releases them the other way round.
struct Canvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 48);
    cairo_t* cr = cairo_create(surface);
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// Owns a pool of images and plays the calls of one input on it. A slot must hold an image at all
// times, because Run dereferences it without a test; null handles come from Pick instead.
class Session {
public:
    explicit Session(FuzzInput& in) : in_(in) {
        for (DibImage*& image : pool_) image = DICreate();
    }
    ~Session() {
        for (DibImage* image : pool_) DIDestroy(image);
    }

    // One byte names the operation and Call reads its arguments from the bytes that follow. Since
    // reads past the end give 0, an input that stops after the kSetContent byte still makes a full
    // call: slot 0, 0 by 0, depth 1.
    void Run(Files& files, Canvas& canvas) {
        while (!in_.Empty()) {
            const Op op = static_cast<Op>(in_.U8() % kOpCount);
            std::vector<Snapshot> before;
            // The whole pool is copied, not just the images the call is given: Call has yet to
            // read which ones it takes, and a change to a bystander is an error as well.
            for (DibImage* image : pool_) before.emplace_back(image);
            bool readOnly = false;
            const int result = Call(op, files, canvas, &readOnly);
            if (trace_) std::fprintf(stderr, "call %d -> %d, %ld ms\n", op, result, static_cast<long>(std::clock() * 1000 / CLOCKS_PER_SEC));
            // Call returns 1 for steps it leaves out, so a skipped call is not compared. A call
            // that succeeds and may write is not compared either, as changed images are then
            // expected.
            if (result == 0 || readOnly) {
                for (int i = 0; i < kPoolSize; ++i)
                    if (!(Snapshot(pool_[i]) == before[i])) {
                        std::fprintf(stderr, "call %d (result %d) changed image %d\n", op, result, i);
                        std::abort();
                    }
            }
            // Reshaping comes after the comparison, or it would itself count as a change. An image
            // of 1024 by 1024 is just within the limit and stays; 1025 by 1024 becomes 8 by 8 at
            // 32 bits.
            for (DibImage*& image : pool_) {
                const int64_t w = image->Width(), h = image->Height();
                if (w * h > kMaxPoolPixels) image->SetContent(8, 8, 32);
                if (!anyShape_ && (w == 0 || h == 0) && w + h > kMaxEmptyExtent)
                    image->SetContent(0, 0, 0);
            }
        }
    }

private:
    // Bytes whose low four bits are all set give the null handle, one value in 16; the rest choose
    // a slot. Two picks may give the same image, which is how source and destination come to be
    // one.
    DibImage* Pick() {
        const uint8_t b = in_.U8();
        return b % 16 == 15 ? nullptr : pool_[b % kPoolSize];
    }
    int Slot() { return in_.U8() % kPoolSize; }
    int V() { return in_.Value(); }

    // Takes ownership of image and frees the old one first, so image must not be the one already
    // in the slot, and no pointer to the old one may be used afterwards.
    void Replace(int slot, DibImage* image) {
        DIDestroy(pool_[slot]);
        pool_[slot] = image;
    }

    // A result of 0 means failure to Run; steps that have no result to judge, or that are left
    // out, return 1. C++ does not fix the order in which arguments are evaluated, so reads go into
    // locals first and an argument list holds at most one read from the input.
    int Call(Op op, Files& files, Canvas& canvas, bool* readOnly) {
        switch (op) {
            case kSetContent: {
                DibImage* image = Pick();
                const int w = in_.Size(), h = in_.Size();
                return DISetContent(image, w, h, in_.BitCount());
            }
            case kCopyImage: {
                DibImage* d = Pick();
                return DICopyImage(d, Pick());
            }
            case kCreateIndirect: {
                // A host describes what it has: the header's claims fit the blocks.
                const int slot = Slot();
                DibImage* source = pool_[in_.U8() % kPoolSize];
                const BITMAPINFOHEADER* h = source->Header();
                // An earlier kEditHeader may have made the header claim more than the blocks hold,
                // for instance a biSizeImage of 65536 on a block of 256 bytes. Creating from it
                // could read past the block, so the step is left out.
                if (h == nullptr ||
                    kelto::ColourTableRuleSize(h->biBitCount, h->biClrUsed) >
                        static_cast<int64_t>(source->InfoCapacity()) ||
                    h->biSizeImage > source->BitsCapacity())
                    return 1;
                DibImage* created = DICreateIndirect(DIGetBitmapInfo(source), DIGetBits(source));
                if (created == nullptr) return 0;
                // The source may sit in this very slot. Creation has finished by now, so the old
                // image can go; freeing the slot beforehand would take the source away.
                Replace(slot, created);
                return 1;
            }
            case kDestroy:
                Replace(Slot(), DICreate());
                DIDestroy(nullptr);
                return 1;
            case kGetters: {
                DibImage* image = Pick();
                *readOnly = true;
                DIGetBitmapInfo(image);
                DIGetBits(image);
                DIGetPitch(image);
                DIGetBitCount(image);
                DIGetWidth(image);
                DIGetHeight(image);
                DIGetBitmapInfoSize(image);
                DIGetDataSize(image);
                return 1;
            }
            case kEditHeader: {
                BITMAPINFO* info = DIGetBitmapInfo(Pick());
                const uint8_t field = in_.U8();
                const int value = V();
                // Tested after field and value are read, so that the edit uses up the same bytes
                // with or without an image and the calls after it keep their meaning.
                if (info == nullptr) return 1;
                BITMAPINFOHEADER& h = info->bmiHeader;
                // The value can be any int, and the narrower or unsigned fields take it modulo
                // their range: for biBitCount, -1 becomes 65535 and 65536 becomes 0. The edit
                // stays in the image for later calls.
                switch (field % 7) {
                    case 0: h.biWidth = value; break;
                    case 1: h.biHeight = value; break;
                    case 2: h.biBitCount = static_cast<uint16_t>(value); break;
                    case 3: h.biSizeImage = static_cast<uint32_t>(value); break;
                    case 4: h.biClrUsed = static_cast<uint32_t>(value); break;
                    case 5: h.biCompression = static_cast<uint32_t>(value); break;
                    default: h.biSize = static_cast<uint32_t>(value); break;
                }
                return 1;
            }
            case kWritePixels: {
                DibImage* image = pool_[Slot()];
                // A generator seeded from the input, so replaying the same bytes writes the same
                // pixels. The arithmetic wraps at 32 bits and the top byte is used, because the
                // low bits of such a generator repeat after a short cycle.
                uint32_t state = in_.U32() | 1;
                uint8_t* bits = image->Bits();
                for (size_t i = 0; bits && i < image->BitsCapacity(); ++i) {
                    state = state * 1103515245u + 12345u;
                    bits[i] = static_cast<uint8_t>(state >> 24);
                }
                RGBQUAD* table = image->ColourTable();
                for (int i = 0; table && i < image->ColourTableCapacity(); ++i)
                    table[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 3),
                                static_cast<uint8_t>(i), static_cast<uint8_t>(i * 5)};
                return 1;
            }
            case kLoad: {
                DibImage* image = Pick();
                // An even byte gives a null path. Files of earlier inputs are cleared, so a load
                // finds a file only if a call of this same input wrote one.
                return DILoadImage(image, in_.Bit() ? files.Pick(in_) : nullptr);
            }
            case kLoad32: {
                DibImage* image = Pick();
                return DILoadImage32B(image, files.Pick(in_));
            }
            case kLoadResource: {
                DibImage* image = Pick();
                return DILoadImageFromResource(image, V(), nullptr);
            }
            case kSave: {
                DibImage* image = Pick();
                *readOnly = true;
                return DISave(image, files.Pick(in_));
            }
            case kSaveEx: {
                DibImage* image = Pick();
                const char16_t* path = files.Pick(in_);
                *readOnly = true;
                return DISaveEx(image, path, kMimeTypes[in_.U8() % (sizeof kMimeTypes / sizeof kMimeTypes[0])]);
            }
            case kBltDraw: {
                DibImage* image = Pick();
                const int x = V(), y = V(), w = V(), h = V(), sx = V(), sy = V();
                *readOnly = true;
                return DIBltDraw(image, in_.U8() % 8 == 7 ? nullptr : canvas.cr, x, y, w, h, sx, sy);
            }
            case kCreateHBitmap: {
                *readOnly = true;
                HBITMAP bitmap = DICreateHBitmap(Pick());
                // The bitmap is a cairo surface that belongs to the caller; without this, each
                // successful call would leak one.
                if (bitmap) cairo_surface_destroy(bitmap);
                return bitmap != nullptr;
            }
            case kConvertFormat: {
                DibImage* image = Pick();
                return DIConvertFormat(image, in_.BitCount());
            }
            case kAlphaBlend: {
                DibImage *d = Pick(), *s = Pick();
                const int x = V(), y = V(), w = V(), h = V(), sx = V(), sy = V();
                return DIAlphaBlend(d, s, x, y, w, h, sx, sy, V());
            }
            case kAlphaBlendEx:
            case kMergeImage: {
                DibImage *d = Pick(), *s = Pick();
                const int x = V(), y = V(), w = V(), h = V(), sx = V(), sy = V();
                const int so = V(), dop = V();
                return op == kAlphaBlendEx ? DIAlphaBlendEx(d, s, x, y, w, h, sx, sy, so, dop)
                                           : DIMergeImage(d, s, x, y, w, h, sx, sy, so, dop);
            }
            case kBltImage:
            case kBltMask:
            case kBltMaskEx: {
                DibImage *d = Pick(), *s = Pick();
                const int x = V(), y = V(), w = V(), h = V(), sx = V(), sy = V();
                if (op == kBltImage) return DIBltImage(d, s, x, y, w, h, sx, sy);
                if (op == kBltMask) return DIBltMask(d, s, x, y, w, h, sx, sy);
                return DIBltMaskEx(d, s, x, y, w, h, sx, sy);
            }
            case kFillColor32: {
                DibImage* image = Pick();
                return DIFillColor32(image, in_.U32());
            }
            case kFillColor32Ex: {
                DibImage* image = Pick();
                const uint32_t colour = in_.U32();
                const int x = V(), y = V(), w = V();
                return DIFillColor32Ex(image, colour, x, y, w, V());
            }
            case kFillPatch:
            case kFillPatchEx: {
                DibImage* image = Pick();
                const int cw = V(), ch = V();
                const uint32_t a = in_.U32(), b = in_.U32();
                if (op == kFillPatch) return DIFillPatchColor32(image, cw, ch, a, b);
                const int ox = V();
                return DIFillPatchColor32Ex(image, cw, ch, a, b, ox, V());
            }
            case kMaskImage: {
                DibImage* image = Pick();
                const bool withRect = in_.U8() % 8 != 7;
                RECT rect;
                rect.left = V();
                rect.top = V();
                rect.right = V();
                rect.bottom = V();
                return DIMaskImage(image, withRect ? &rect : nullptr, in_.U32());
            }
            case kResize: {
                DibImage *d = Pick(), *s = Pick();
                return DIImageResize(d, s, V());
            }
            case kResizeEx:
            case kAlphaResize:
            case kAlphaResizeEx:
            case kStretchMask:
            case kStretchMaskEx: {
                DibImage *d = Pick(), *s = Pick();
                int v[8];
                for (int& x : v) x = V();
                // Read for all five operations, although the two mask calls take no mode, so they
                // share one byte layout.
                const int mode = V();
                switch (op) {
                    case kResizeEx:
                        return DIImageResizeEx(d, s, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], mode);
                    case kAlphaResize:
                        return DIImageAlphaResize(d, s, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], mode);
                    case kAlphaResizeEx:
                        return DIImageAlphaResizeEx(d, s, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], mode);
                    case kStretchMask:
                        return DIImageStretchMask(d, s, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                    default:
                        return DIImageStretchMaskEx(d, s, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                }
            }
            case kThumbnail: {
                const int slot = Slot();
                DibImage* source = Pick();
                const int w = in_.Size();
                DibImage* thumbnail = DICreateThumbnail(source, w, in_.Size());
                if (thumbnail == nullptr) return 0;
                Replace(slot, thumbnail);
                return 1;
            }
            case kRotate:
            case kRotateSmooth: {
                DibImage *d = Pick(), *s = Pick();
                const int angle = V();
                // Placed after the angle is read, so that a skipped turn uses up the same bytes as
                // one that is made.
                if (!TurnFits(s)) return 1;  // not called
                return op == kRotate ? DIRotate(d, s, angle) : DIRotateSmooth(d, s, angle);
            }
            case kTransform: {
                DibImage *d = Pick(), *s = Pick();
                POINT quad[4];
                for (POINT& p : quad) {
                    p.x = V();
                    p.y = V();
                }
                const bool withQuad = in_.U8() % 8 != 7;
                const int sx = V(), sy = V(), sw = V(), sh = V();
                return DITransform(d, s, withQuad ? quad : nullptr, sx, sy, sw, sh, V());
            }
            case kFilterCatalogue: {
                *readOnly = true;
                FilterItem item;
                IRGetFilterCount();
                const int index = V();
                IRGetFilterItem(index, in_.U8() % 8 == 7 ? nullptr : &item);
                const int id = in_.Bit() ? kFilterIds[in_.U8() % (sizeof kFilterIds / sizeof kFilterIds[0])] : V();
                IRGetFilterParam(id, in_.U8() % 8 == 7 ? nullptr : &item);
                return 1;
            }
            case kFilter: {
                DibImage *d = Pick(), *s = Pick();
                FilterRequest request;
                request.id = in_.U8() % 8 == 7
                                 ? V()
                                 : kFilterIds[in_.U8() % (sizeof kFilterIds / sizeof kFilterIds[0])];
                for (int32_t& value : request.value) value = V();
                const bool withRequest = in_.U8() % 16 != 15;
                // The test is on the id, not on how it was chosen, since V can also give 501. This
                // filter is held to the same size limit as the two rotations.
                if (request.id == 501 && !TurnFits(s)) return 1;  // not called
                // Printed before the call, unlike the trace in Run, so the request is still on
                // record when the filter crashes or hangs.
                if (trace_)
                    std::fprintf(stderr, "filter %d (%d %d %d %d %d %d %d) on %dx%dx%d\n", request.id,
                                 request.value[0], request.value[1], request.value[2],
                                 request.value[3], request.value[4], request.value[5],
                                 request.value[6], s ? s->Width() : 0, s ? s->Height() : 0,
                                 s ? s->BitCount() : 0);
                return IRImageFitler(d, s, withRequest ? &request : nullptr, nullptr, nullptr);
            }
            case kOpCount:
                break;
        }
        return 1;
    }

    FuzzInput& in_;
    DibImage* pool_[kPoolSize];
    // KELTO_FUZZ_TRACE set: each call and its result on standard error, for
    // reading what a kept input does.
    const bool trace_ = std::getenv("KELTO_FUZZ_TRACE") != nullptr;
    const bool anyShape_ = std::getenv("KELTO_FUZZ_ANY_SHAPE") != nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made on the first input and kept until the process exits, when the destructor of Files
    // removes the folder.
    static Files files;
    static Canvas canvas;
    // Without this an input could load a file that an earlier one saved, and a crash might not
    // repeat when its input is run alone.
    files.Clear();
    FuzzInput in(data, size);
    Session session(in);
    session.Run(files, canvas);
    return 0;
}
