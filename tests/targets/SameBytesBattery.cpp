// One battery of calls through the public entries, built for every target from
// this one source: each case prints its label and a digest of what the call
// returned and of every byte of the images it changed. The outputs of two
// targets are compared line by line; every operation here works without the
// platform's codecs, so every line must match. Device output goes to a device
// of each target's own kind (TargetDevice.h) and is compared by its colours.
//
// Usage: SameBytesBattery [folder for the files it writes]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Kelto_ImageProc.h"
#include "TargetDevice.h"

namespace {

// Seeded once; only raw outputs of the engine are used, which the language
// defines exactly (its distributions are not).
std::mt19937 rng(20261224);

// Every draw is a statement or an initialiser of its own: the order in which
// a call's arguments are evaluated differs between compilers.
int Between(int low, int high) {  // inclusive
    // Plain modulo keeps the sequence the same for every compiler: Between(-1, 1) takes rng() % 3
    // and adds -1. It needs low <= high, and the span plus one must fit an int.
    return low + static_cast<int>(rng() % static_cast<uint32_t>(high - low + 1));
}

template <typename T>
T Pick(std::initializer_list<T> values, int n) {
    // Cycles through the list by case number and draws nothing: with the six depths, n = 7 gives
    // index 1, which is 4 bits.
    return values.begin()[static_cast<size_t>(n) % values.size()];
}

struct Digest {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Each byte is mixed in before the multiplication, so the digest depends on the order of
        // the bytes as well as their values. Later Add calls continue from the same running value.
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    // Numbers are widened to 64 bits first, so a type whose width differs between targets still
    // adds the same eight bytes.
    void Add(int64_t number) { Add(&number, sizeof number); }
    std::string Hex() const {
        std::string text(16, '0');
        // Highest four bits first: i = 0 shifts by 60 and i = 15 by 0, which gives 16 digits with
        // leading zeros kept.
        for (int i = 0; i < 16; ++i) text[i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 15];
        return text;
    }
    void Add(DibImage* image) {
        // Shape and sizes go in before the contents, so two images with equal bytes but different
        // dimensions still differ. A create that failed arrives here as a null handle, so this
        // relies on the getters answering for null.
        Add(DIGetWidth(image));
        Add(DIGetHeight(image));
        Add(DIGetBitCount(image));
        Add(DIGetPitch(image));
        const int infoSize = DIGetBitmapInfoSize(image), dataSize = DIGetDataSize(image);
        Add(infoSize);
        Add(dataSize);
        if (DIGetBitmapInfo(image) != nullptr) Add(DIGetBitmapInfo(image), infoSize);
        if (DIGetBits(image) != nullptr) Add(DIGetBits(image), dataSize);
    }
};

// Prints one case: its label, the result, and the images it may have changed.
void Report(const std::string& label, int64_t result, std::initializer_list<DibImage*> images) {
    Digest digest;
    // The image contents are read here, in the body, after the caller's arguments are complete. A
    // call written as the result argument has therefore finished, whichever argument was evaluated
    // first.
    digest.Add(result);
    for (DibImage* image : images) digest.Add(image);
    std::printf("%s %s\n", label.c_str(), digest.Hex().c_str());
}

std::string Label(const char* name, std::initializer_list<int64_t> arguments) {
    std::string label = name;
    // The arguments are printed in clear, so a differing line shows which call to repeat. If the
    // random sequences of two targets drift apart, the labels usually show it as well as the
    // digests.
    for (int64_t a : arguments) label += " " + std::to_string(a);
    return label;
}

// An image owned for one case or one group of cases.
class Image {
public:
    Image() : handle_(DICreate()) {}
    ~Image() { DIDestroy(handle_); }
    // A copy would hold the same handle and destroy it a second time.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    // Lets an Image be passed straight to the library's entries and into Report's list of handles.
    // Ownership stays with the Image.
    operator DibImage*() const { return handle_; }

private:
    DibImage* handle_;
};

// Random bytes in every pixel and colour-table entry; alpha kept to a few
// values now and then so that the opaque and transparent paths are taken.
void Randomise(DibImage* image, int maxWidth, int maxHeight, int bits) {
    // Two statements, so the width is drawn before the height on every target.
    const int width = Between(1, maxWidth);
    const int height = Between(1, maxHeight);
    DISetContent(image, width, height, bits);
    auto* pixels = static_cast<uint8_t*>(DIGetBits(image));
    // Takes one draw per byte, row padding included. The number of draws follows the data size, so
    // a target reporting another size would shift the cases after this one.
    for (int i = 0; i < DIGetDataSize(image); ++i) pixels[i] = static_cast<uint8_t>(rng());
    // The depth is tested first, so the other depths do not use up a draw here.
    if (bits == 32 && rng() % 2 == 0)
        for (int i = 3; i < DIGetDataSize(image); i += 4) {
            const uint32_t level = rng() % 3;
            // Gives the alpha values 0, 1, 127, 128, 254 and 255: both ends, the middle and their
            // neighbours.
            pixels[i] = static_cast<uint8_t>(level * 0x7F + rng() % 2);
        }
    if (bits <= 8) {
        // A colour table has 2 to the power of bits entries, 16 at 4 bits. The braces in the loop
        // matter: a braced list is evaluated left to right, so the four draws of an entry keep
        // their order, which function arguments would not guarantee.
        RGBQUAD* table = DIGetBitmapInfo(image)->bmiColors;
        for (int i = 0; i < (1 << bits); ++i)
            table[i] = RGBQUAD{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    }
}

int AnyCoordinate() {
    // Four equally likely ranges: around zero, small, large, and the whole 32-bit range, where the
    // sum or product of two values may no longer fit an int.
    switch (rng() % 4) {
        case 0: return Between(-1, 1);
        case 1: return Between(-60, 60);
        case 2: return Between(-20000, 20000);
        default: return static_cast<int>(rng());
    }
}

void ImageObjects() {
    // The last three depths, 0, 2 and 33, are used nowhere else to make an image. They show what
    // DISetContent returns and leaves behind for them.
    const int depths[] = {1, 4, 8, 16, 24, 32, 0, 2, 33};
    for (int bits : depths)
        for (int n = 0; n < 6; ++n) {
            Image image;
            // The first five rounds use small sizes, zero included; the sixth takes coordinates of
            // any size, negative ones too.
            const int w = n == 5 ? AnyCoordinate() : Between(0, 19);
            int h = n == 5 ? AnyCoordinate() : Between(0, 7);
            // Sizes that fit the arithmetic but not a 32-bit address space
            // would fail on one target only.
            const double bytes = double(w) * double(h) * bits / 8;
            // From above 64 MiB to below 8 GiB the height drops to 1: 20000 x 20000 at 32 bits
            // would be 1.6 billion bytes and becomes one row of 80000. Larger requests go through
            // unchanged.
            if (bytes > 1 << 26 && bytes < 8.0 * (1u << 30)) h = 1;
            const int result = DISetContent(image, w, h, bits);
            Report(Label("DISetContent", {w, h, bits}), result, {image});
            // Copied whatever DISetContent returned, so copying an image whose content was refused
            // is compared as well.
            Image copy;
            Report(Label("DICopyImage", {w, h, bits}), DICopyImage(copy, image), {copy});
        }
    for (int n = 0; n < 40; ++n) {
        Image model;
        // The depth repeats after six cases and the header change below after five, so the 40
        // cases cover all 30 pairs of the two.
        Randomise(model, 13, 9, Pick({1, 4, 8, 16, 24, 32}, n));
        std::vector<uint8_t> header(DIGetBitmapInfoSize(model));
        // The header and colour table are edited in a copy, which leaves the model intact for the
        // conversions further down.
        std::memcpy(header.data(), DIGetBitmapInfo(model), header.size());
        auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
        switch (n % 5) {
            // Up to 300, so the count can exceed the 256 colours of an 8-bit table and is also set
            // for depths that have no table.
            case 1: info->bmiHeader.biClrUsed = Between(0, 300); break;
            // A negative height marks a top-down DIB, so the same bytes describe the picture with
            // its rows in the opposite order.
            case 2: info->bmiHeader.biHeight = -info->bmiHeader.biHeight; break;
            case 3: info->bmiHeader.biSizeImage = Between(0, 500); break;
            // Covers BI_RGB, BI_RLE8, BI_RLE4 and BI_BITFIELDS while the pixel bytes stay as they
            // were, so the header may disagree with the data.
            case 4: info->bmiHeader.biCompression = Between(0, 3); break;
            default: break;
        }
        DibImage* made = DICreateIndirect(info, DIGetBits(model));
        Report(Label("DICreateIndirect", {n}), made != nullptr, {made});
        DIDestroy(made);
        for (int bits : {32, 24, 0, 8}) {
            Image converted;
            // Starts from the model again for each depth, so one conversion does not feed the
            // next.
            DICopyImage(converted, model);
            Report(Label("DIConvertFormat", {n, bits}), DIConvertFormat(converted, bits), {converted});
        }
    }
}

void Compositing() {
    for (int n = 0; n < 600; ++n) {
        Image destination, source;
        Randomise(destination, 40, 30, 32);
        Randomise(source, 40, 30, n % 17 == 0 ? 24 : 32);
        // The offsets reach beyond the largest destination, 40 x 30, on both sides, so clipping at
        // each edge and a complete miss both occur.
        const int x = Between(-45, 45), y = Between(-35, 35);
        // About one case in five gets exactly -1. The other draws also include zero and negative
        // sizes.
        const int w = rng() % 5 == 0 ? -1 : Between(-2, 45), h = rng() % 5 == 0 ? -1 : Between(-2, 35);
        const int sx = Between(-5, 45), sy = Between(-5, 35);
        // Runs past both ends of 0..255.
        const int o1 = Between(-10, 265), o2 = Between(-10, 265);
        Image work;
        const auto run = [&](const char* name, auto call) {
            // Restores the destination before the call, so an operation never sees what the
            // previous one drew and a difference stays on its own line. The call runs afterwards,
            // while Report's arguments are built.
            DICopyImage(work, destination);
            Report(Label(name, {n, x, y, w, h, sx, sy, o1, o2}), call(), {work});
        };
        run("DIAlphaBlend", [&] { return DIAlphaBlend(work, source, x, y, w, h, sx, sy, o1); });
        run("DIAlphaBlendEx", [&] { return DIAlphaBlendEx(work, source, x, y, w, h, sx, sy, o1, o2); });
        run("DIMergeImage", [&] { return DIMergeImage(work, source, x, y, w, h, sx, sy, o1, o2); });
        run("DIBltImage", [&] { return DIBltImage(work, source, x, y, w, h, sx, sy); });
        run("DIBltMask", [&] { return DIBltMask(work, source, x, y, w, h, sx, sy); });
        run("DIBltMaskEx", [&] { return DIBltMaskEx(work, source, x, y, w, h, sx, sy); });
        // Drawn between the runs, in statements of their own. Moving these lines would change the
        // random values of the cases that follow.
        const uint32_t c1 = rng(), c2 = rng();
        run("DIFillColor32", [&] { return DIFillColor32(work, c1); });
        run("DIFillColor32Ex", [&] { return DIFillColor32Ex(work, c1, x, y, w, h); });
        const int cw = Between(-1, 9), ch = Between(-1, 9);
        run("DIFillPatchColor32", [&] { return DIFillPatchColor32(work, cw, ch, c1, c2); });
        run("DIFillPatchColor32Ex",
            [&] { return DIFillPatchColor32Ex(work, cw, ch, c1, c2, sx, sy); });
        // With a negative w or h the right or bottom edge lies before the left or top one, so
        // reversed and empty rectangles are tried too.
        const RECT rect{x, y, x + w, y + h};
        run("DIMaskImage", [&] { return DIMaskImage(work, &rect, c2); });
    }
}

void Resizing() {
    for (int n = 0; n < 300; ++n) {
        Image source;
        // 32 is listed twice, so half of the sources have an alpha channel.
        Randomise(source, 50, 40, Pick({24, 32, 32, 8}, n));
        const int mode = Between(0, 4);
        const int dw = Between(1, 70), dh = Between(1, 60);
        const int dx = Between(-10, 30), dy = Between(-10, 30);
        const int sx = Between(-3, 20), sy = Between(-3, 20);
        const int sw = rng() % 4 == 0 ? -1 : Between(0, 50), sh = rng() % 4 == 0 ? -1 : Between(0, 40);
        Image destination;
        Randomise(destination, 60, 50, 32);
        Image work;
        const auto run = [&](const char* name, auto call) {
            DICopyImage(work, destination);
            Report(Label(name, {n, dx, dy, dw, dh, sx, sy, sw, sh, mode}), call(), {work});
        };
        run("DIImageResize", [&] {
            // DIImageResize takes no rectangle, so the size of work sets the size of the result.
            // This has to happen inside the call, because run first copies the destination over
            // work.
            DISetContent(work, dw, dh, 32);
            return DIImageResize(work, source, mode);
        });
        run("DIImageResizeEx",
            [&] { return DIImageResizeEx(work, source, dx, dy, dw, dh, sx, sy, sw, sh, mode); });
        run("DIImageAlphaResize",
            [&] { return DIImageAlphaResize(work, source, dx, dy, dw, dh, sx, sy, sw, sh, mode); });
        run("DIImageAlphaResizeEx",
            [&] { return DIImageAlphaResizeEx(work, source, dx, dy, dw, dh, sx, sy, sw, sh, mode); });
        run("DIImageStretchMask",
            [&] { return DIImageStretchMask(work, source, dx, dy, dw, dh, sx, sy, sw, sh); });
        run("DIImageStretchMaskEx",
            [&] { return DIImageStretchMaskEx(work, source, dx, dy, dw, dh, sx, sy, sw, sh); });
        // The requested size goes from -4 to 65 by -4 to 55, so zero and negative sizes are
        // included. The result is a new image, destroyed below once its digest is printed.
        DibImage* thumbnail = DICreateThumbnail(source, dw - 5, dh - 5);
        Report(Label("DICreateThumbnail", {n, dw - 5, dh - 5}), thumbnail != nullptr, {thumbnail});
        DIDestroy(thumbnail);
    }
}

void Rotations() {
    Image source, odd;
    // One picture is wider than high, the other higher than wide. Their widths, 23 and 9, tell
    // them apart in the labels.
    Randomise(source, 23, 17, 32);
    Randomise(odd, 9, 31, 32);
    // Both ends are a full turn, so each direction is covered, as are angles that describe the
    // same position, such as -90 and 270. The casts in the loop below make a list of handles; a
    // list of Image objects would need the deleted copy.
    for (int angle = -360; angle <= 360; ++angle)
        for (DibImage* picture : {static_cast<DibImage*>(source), static_cast<DibImage*>(odd)}) {
            Image turned, smooth;
            Report(Label("DIRotate", {DIGetWidth(picture), angle}), DIRotate(turned, picture, angle),
                   {turned});
            Report(Label("DIRotateSmooth", {DIGetWidth(picture), angle}),
                   DIRotateSmooth(smooth, picture, angle), {smooth});
        }
}

// Quadrilaterals of every kind: convex, concave, self-intersecting,
// degenerate, partly or wholly outside the destination, or far away. The
// precise path shows which pixels the region holds, the block path also where
// its bands begin.
void Transforms() {
    Image source, destination;
    Randomise(source, 29, 21, 32);
    Randomise(destination, 64, 48, 32);
    for (int n = 0; n < 3000; ++n) {
        POINT quad[4];
        // Sets how far the corners spread: a reach of 8 gives -2..8, well inside the 64 x 48
        // destination, while 100000 puts most corners far outside it.
        const int reach = Pick({8, 70, 400, 3000, 100000}, n);
        for (POINT& p : quad) {
            p.x = Between(-reach / 4, reach);
            p.y = Between(-reach / 4, reach);
        }
        // Collapses one side to a point. As 11 and 5 share no factor, this meets every reach in
        // turn.
        if (n % 11 == 0) quad[2] = quad[1];
        const int sx = Between(-1, 10), sy = Between(-1, 8);
        const int sw = rng() % 3 == 0 ? -1 : Between(0, 29), sh = rng() % 3 == 0 ? -1 : Between(0, 21);
        for (int mode : {0, 1, 2}) {
            // Nothing is drawn from rng inside this loop, so skipping a mode leaves the later
            // cases unchanged.
            if (mode == 1 && n % 4 != 0) continue;  // the smooth path rewrites every pixel
            Image work;
            DICopyImage(work, destination);
            const int result = DITransform(work, source, quad, sx, sy, sw, sh, mode);
            Report(Label("DITransform", {quad[0].x, quad[0].y, quad[1].x, quad[1].y, quad[2].x,
                                         quad[2].y, quad[3].x, quad[3].y, sx, sy, sw, sh, mode}),
                   result, {work});
        }
    }
}

void Filters() {
    const int count = IRGetFilterCount();
    std::vector<FilterItem> items;
    for (int i = 0; i < count; ++i) {
        // Cleared first because the whole struct goes into the digest: a field the call does not
        // write then counts as zero instead of stray stack content.
        FilterItem item{};
        const int result = IRGetFilterItem(i, &item);
        Digest digest;
        digest.Add(result);
        digest.Add(&item, sizeof item);
        FilterItem byId{};
        // Looks the same filter up by the id just returned, so the two ways to reach an entry are
        // compared on one line.
        digest.Add(IRGetFilterParam(item.id, &byId));
        digest.Add(&byId, sizeof byId);
        std::printf("IRGetFilterItem %d %s\n", i, digest.Hex().c_str());
        items.push_back(item);
    }
    Image picture32, picture24;
    Randomise(picture32, 37, 29, 32);
    Randomise(picture24, 31, 23, 24);
    for (const FilterItem& item : items) {
        if (item.id == 306) continue;  // splash draws from each C runtime's own rand()
        for (int set = 0; set < 5; ++set) {
            FilterRequest request{item.id, {}};
            for (int v = 0; v < 7; ++v) {
                const FilterParamInfo& p = item.params[v];
                // A parameter without a usable range, min not below max, is given 0..100.
                const int low = p.min < p.max ? p.min : 0, high = p.min < p.max ? p.max : 100;
                // Set 0 takes the lowest values, set 1 the highest, sets 2 and 3 random ones
                // within the range, and set 4 values from -300 to 300 whatever the range says.
                // Sets 0 and 1 draw nothing from rng.
                request.value[v] = set == 0 ? low : set == 1 ? high : set == 4 ? Between(-300, 300)
                                                                                : Between(low, high);
            }
            for (DibImage* source : {static_cast<DibImage*>(picture32), static_cast<DibImage*>(picture24)}) {
                Image destination;
                const int result = IRImageFitler(destination, source, &request, nullptr, nullptr);
                Report(Label("IRImageFitler", {item.id, DIGetBitCount(source), request.value[0],
                                               request.value[1], request.value[2], request.value[3],
                                               request.value[4], request.value[5], request.value[6]}),
                       result, {destination});
            }
        }
    }
}

// Pictures of every depth drawn onto a device with rectangles anywhere, and
// made into device-dependent bitmaps.
void DeviceOutput() {
    for (int n = 0; n < 360; ++n) {
        Image picture;
        Randomise(picture, 40, 30, Pick({1, 4, 8, 16, 24, 32}, n));
        // The device is 48 x 36, so these positions can start before it or beyond its far edges.
        const int x = Between(-10, 50), y = Between(-10, 40);
        const int w = rng() % 4 == 0 ? -1 : Between(-2, 45), h = rng() % 4 == 0 ? -1 : Between(-2, 35);
        const int sx = Between(-5, 40), sy = Between(-5, 30);
        const DeviceResult drawn = DrawOnDevice(picture, 48, 36, x, y, w, h, sx, sy);
        Digest digest;
        digest.Add(drawn.result);
        // The colours are whole 32-bit numbers with the top byte cleared, so the digest does not
        // depend on what a device keeps there.
        digest.Add(drawn.colours.data(), drawn.colours.size() * sizeof drawn.colours[0]);
        std::printf("DIBltDraw %d %d %d %d %d %d %d %s\n", n, x, y, w, h, sx, sy,
                    digest.Hex().c_str());
    }
    for (int n = 0; n < 60; ++n) {
        Image picture;
        Randomise(picture, 40, 30, Pick({1, 4, 8, 16, 24, 32}, n));
        const DeviceResult made = DeviceBitmap(picture);
        Digest digest;
        digest.Add(made.result);
        digest.Add(made.colours.data(), made.colours.size() * sizeof made.colours[0]);
        std::printf("DICreateHBitmap %d %s\n", n, digest.Hex().c_str());
    }
}

std::basic_string<KeltoChar> Utf16(const std::string& ascii) {
    // Turns each byte into one code unit, which is right for ASCII alone, so the folder given on
    // the command line has to be ASCII.
    return std::basic_string<KeltoChar>(ascii.begin(), ascii.end());
}

// Our own BMP writer: the bytes of the files it writes.
void BmpFiles(const std::string& folder) {
    for (int n = 0; n < 30; ++n) {
        Image picture;
        Randomise(picture, 17, 9, Pick({1, 4, 8, 16, 24, 32}, n));
        const std::string name = folder + "/battery.bmp";
        const int result = DISave(picture, Utf16(name).c_str());
        Digest digest;
        digest.Add(result);
        // A file that cannot be opened adds nothing, and the line then shows the result of DISave
        // alone.
        if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
            uint8_t buffer[4096];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) digest.Add(buffer, got);
            std::fclose(file);
        }
        // The next case uses the same name. Without the removal, a save that failed there would be
        // digested with this case's bytes.
        std::remove(name.c_str());
        std::printf("DISave %d %s\n", n, digest.Hex().c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The groups share one random sequence, so their order is part of the output: adding a draw to
    // one group changes the cases of those after it.
    ImageObjects();
    Compositing();
    Resizing();
    Rotations();
    Transforms();
    Filters();
    DeviceOutput();
    BmpFiles(argc > 1 ? argv[1] : ".");
    return 0;
}
