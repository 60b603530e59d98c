// Several threads calling the library at once. Each image is used by one
// thread at a time, except that drawing, conversion to a bitmap, copying,
// saving and filtering only read their source: one source may be read by many
// threads together. Under ThreadSanitizer any unguarded shared state (caches
// in an image, codec globals, the catalogue) shows up as a report. The
// device and what the codecs give come from the target's ThreadTarget.h.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestImages.h"
#include "ThreadTarget.h"
#include "Utf16Text.h"

namespace {

constexpr int kThreads = 8;

// All threads start their work together, so that the calls overlap.
void RunTogether(const std::function<void(int)>& work) {
    // The counter works as a gate: a thread takes one off when it arrives and spins until the
    // count is 0, which happens when the eighth is there. Without it the first threads could be
    // done before the last ones exist.
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Counting down comes before waiting, or no thread would ever open the gate. The index
            // t is captured by value because the loop goes on changing its own, while the counter
            // and the work are shared by reference.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            work(t);
        });
    // Joining here keeps the counter and the work alive for as long as a thread refers to them,
    // and lets callers read the results without a lock.
    for (std::thread& thread : threads) thread.join();
}

// A scratch folder under the temporary folder, removed with what it holds.
class Folder {
public:
    Folder() {
        namespace fs = std::filesystem;
        std::random_device seed;
        std::error_code ec;
        // create_directory gives false for a name that exists, so a folder of another run is never
        // adopted and a new random name is tried. If 100 attempts fail, path_ stays empty and File
        // returns the bare name.
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const fs::path candidate = fs::temp_directory_path(ec) / ("kelto-threads-" + std::to_string(seed()));
            if (!ec && fs::create_directory(candidate, ec)) path_ = candidate;
        }
    }
    ~Folder() {
        std::error_code ec;
        // An empty path_ means that no folder was made, so there is nothing to remove. The
        // error_code form keeps a failed removal from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    // The path of a file in the folder (the names are ASCII).
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A path as the entries take it.
KeltoString ToText(const std::string& utf8) { return ToKelto(Utf16FromUtf8(utf8)); }

// Makes an 8-bit image with random indices and a full table of 256 colours. The table entries wrap
// at 256: with seed 9, entry 100 has blue 309 - 256 = 53, green 155 and red 700 - 512 = 188. The
// seed changes both the indices and the blue values.
ImagePtr Indexed(int w, int h, uint32_t seed) {
    ImagePtr image = NewImage(w, h, 8);
    FillRandom(image.get(), seed);
    RGBQUAD* table = DIGetBitmapInfo(image.get())->bmiColors;
    for (int i = 0; i < 256; ++i)
        table[i] = {uint8_t(i * 3 + seed), uint8_t(255 - i), uint8_t(i * 7), 0};
    return image;
}

FilterRequest Request(int id, std::initializer_list<int> values) {
    FilterRequest r{};
    r.id = id;
    int k = 0;
    // Values are stored in order without a bounds check, so a list must fit into the value array;
    // the longest one here has seven. Values not listed stay 0 from the initialisation of r.
    for (int v : values) r.value[k++] = v;
    return r;
}

// Filters with values from the catalogue's ranges, splash among them; the
// resize and rotate requests too.
std::vector<FilterRequest> EveryFilter() {
    std::vector<FilterRequest> requests = {
        Request(1, {12}), Request(2, {8, 0, 0, 1}), Request(3, {5}),
        Request(4, {80, 0, 0, 0x202040, 6, 3, 2}), Request(500, {0, 0, 3, 17, 9}), Request(501, {0, 33, 1})};
    // These 23 requests share one list of values, so it has to suit the whole range of ids. With
    // the six above they make 29.
    for (int id = 300; id <= 322; ++id) requests.push_back(Request(id, {4, 0, 0, 20, 30, 40}));
    return requests;
}

// In the order of kCodecResults.
const KeltoString kMimeTypes[] = {u"image/bmp"_k,  u"image/jpeg"_k, u"image/gif"_k,
                                  u"image/tiff"_k, u"image/png"_k,  u"image/webp"_k};

// Every export on images of this thread's own.
void EveryExportOnOwnImages(int t, const std::vector<KeltoString>& paths) {
    // Width and seeds depend on t, so an image or size that leaked from one thread to another
    // would differ from what its owner expects. The checks from here on are EXPECTs: an ASSERT
    // would leave the function and skip the remaining calls, reducing the overlap.
    ImagePtr source = NewImage(37 + t, 23, 32), mask = Indexed(19, 11, 5 + t);
    FillRandom(source.get(), 100 + t);
    ImagePtr work = NewImage(), other = NewImage(30, 20, 32);
    FillRandom(other.get(), 200 + t);

    // One index picks the path, the MIME type and the expected result, so the three lists must
    // keep the same order. The file names have no extension, which leaves the MIME type to tell
    // the format.
    for (size_t k = 0; k < 6; ++k) {
        const CodecResult expected = kCodecResults[k];
        EXPECT_EQ(DISaveEx(source.get(), paths[k].c_str(), kMimeTypes[k].c_str()), expected.saved) << k;
        EXPECT_EQ(DILoadImage(work.get(), paths[k].c_str()), expected.loaded) << k;
        EXPECT_EQ(DILoadImage32B(work.get(), paths[k].c_str()), expected.loaded) << k;
    }
    // The seventh path is for the save without a MIME type, here of an indexed image.
    EXPECT_EQ(DISave(mask.get(), paths[6].c_str()), 1);
    EXPECT_EQ(DILoadImage(work.get(), paths[6].c_str()), 1);
    EXPECT_EQ(DILoadImageFromResource(work.get(), 1, nullptr), 0);  // the program has no table

    for (const FilterRequest& request : EveryFilter())
        EXPECT_EQ(IRImageFitler(work.get(), source.get(), &request, nullptr, nullptr), 1) << request.id;
    FilterItem item;
    // The catalogue's count is separate from the 29 requests above, so a change to one does not
    // imply a change to the other.
    EXPECT_EQ(IRGetFilterCount(), 20);
    // With eight threads and three indices, several threads ask for the same catalogue entry at
    // once, each into an item of its own.
    EXPECT_EQ(IRGetFilterItem(t % 3, &item), 1);
    EXPECT_EQ(IRGetFilterParam(308, &item), 1);

    for (int mode = 0; mode < 4; ++mode) EXPECT_EQ(DIImageResize(other.get(), source.get(), mode), 1);
    EXPECT_EQ(DIImageResizeEx(other.get(), source.get(), 1, 2, 20, 15, 3, 3, 30, 18, 3), 1);
    ImagePtr thumbnail(DICreateThumbnail(source.get(), 9, 7));
    EXPECT_NE(thumbnail, nullptr);
    EXPECT_EQ(DIImageAlphaResize(other.get(), source.get(), 0, 0, 25, 18, 1, 1, 30, 20, 0), 1);
    EXPECT_EQ(DIImageAlphaResizeEx(other.get(), source.get(), 2, 1, 25, 18, 1, 1, 30, 20, 3), 1);
    EXPECT_EQ(DIImageStretchMask(other.get(), mask.get(), 0, 0, 30, 20, 0, 0, 19, 11), 1);
    EXPECT_EQ(DIImageStretchMaskEx(other.get(), mask.get(), 1, 1, 20, 15, 2, 2, 12, 8), 1);
    EXPECT_EQ(DIRotate(work.get(), source.get(), 30 + t), 1);
    EXPECT_EQ(DIRotateSmooth(work.get(), source.get(), -45), 1);
    // The corners run clockwise from the top left and lie within the 30 by 20 destination. The
    // source rectangle is 37 wide in each thread, which fits because the narrowest source has that
    // width.
    const POINT quad[4] = {{2, 1}, {28, 4}, {25, 19}, {0, 16}};
    EXPECT_EQ(DITransform(other.get(), source.get(), quad, 0, 0, 37, 23, 1), 1);

    EXPECT_EQ(DIAlphaBlend(other.get(), source.get(), 1, 1, -1, -1, 0, 0, 60), 1);
    EXPECT_EQ(DIAlphaBlendEx(other.get(), source.get(), 2, 0, 10, 10, 1, 1, 50, 70), 1);
    EXPECT_EQ(DIMergeImage(other.get(), source.get(), 0, 2, 12, 9, 3, 3, 40, 90), 1);
    // This copy needs equal depths, so both images must still have 32 bits here.
    EXPECT_EQ(DIBltImage(other.get(), source.get(), 3, 3, 10, 10, 0, 0), 1);
    EXPECT_EQ(DIBltMask(other.get(), source.get(), 0, 0, -1, -1, 0, 0), 1);
    EXPECT_EQ(DIBltMaskEx(other.get(), mask.get(), 2, 2, 8, 8, 1, 1), 1);
    // The fill accepts only 32-bit images, so it depends on the depth the rotation left in work.
    EXPECT_EQ(DIFillColor32(work.get(), 0x80FF2010u), 1);
    EXPECT_EQ(DIFillColor32Ex(other.get(), 0xFF00FF00u, 2, 2, 9, 9), 1);
    EXPECT_EQ(DIFillPatchColor32(other.get(), 4, 4, 0xFFFFFFFFu, 0xFF000000u), 1);
    EXPECT_EQ(DIFillPatchColor32Ex(other.get(), 3, 5, 0xFF102030u, 0xFF405060u, 1, 2), 1);
    const RECT keep = {2, 2, 20, 15};
    EXPECT_EQ(DIMaskImage(other.get(), &keep, 0x00FFFFFFu), 1);

    Surface canvas(40, 30);
    EXPECT_GT(DIBltDraw(mask.get(), canvas.Device(), 0, 0, -1, -1, 0, 0), 0);
    EXPECT_GT(DIBltDraw(source.get(), canvas.Device(), 1, 1, 20, 20, 0, 0), 0);
    HBITMAP bitmap = DICreateHBitmap(mask.get());
    EXPECT_NE(bitmap, nullptr);
    // A failed EXPECT does not stop the function, so a null bitmap must be kept from the helper,
    // which would read and release it.
    if (bitmap) {
        EXPECT_FALSE(TakeBitmapBytes(bitmap).empty());
    }
    // The conversion changes its image in place, so it gets a clone and the mask keeps its
    // palette.
    ImagePtr converted = CloneImage(mask.get());
    EXPECT_EQ(DIConvertFormat(converted.get(), 32), 1);

    ImagePtr indirect(DICreateIndirect(DIGetBitmapInfo(source.get()), DIGetBits(source.get())));
    EXPECT_NE(indirect, nullptr);
    ImagePtr shaped(DICreate());
    // The first shape is deliberately unlike the source, 5 by 4 at 24 bits, so the sizes checked
    // below can only come from the copy.
    EXPECT_EQ(DISetContent(shaped.get(), 5, 4, 24), 1);
    EXPECT_EQ(DICopyImage(shaped.get(), source.get()), 1);
    EXPECT_EQ(DIGetWidth(shaped.get()), 37 + t);
    EXPECT_EQ(DIGetHeight(shaped.get()), 23);
    EXPECT_EQ(DIGetBitCount(shaped.get()), 32);
    // Rows of 32-bit pixels need no padding: thread 0 has 4 * 37 = 148 bytes a row and 148 * 23 =
    // 3404 in total. The 40 bytes of information are the header alone, without a colour table.
    EXPECT_EQ(DIGetPitch(shaped.get()), 4 * (37 + t));
    EXPECT_EQ(DIGetBitmapInfoSize(shaped.get()), 40);
    EXPECT_EQ(DIGetDataSize(shaped.get()), 4 * (37 + t) * 23);
    // release() gives up ownership first, so that the image is not destroyed a second time when
    // shaped goes out of scope.
    DIDestroy(shaped.release());
}

TEST(Concurrency, EveryExportOnImagesOfEachThreadsOwn) {
    Folder files;
    // The paths are complete before the threads start and are only read afterwards, so they need
    // no lock. Thread number and index in the name keep two threads off one file.
    std::vector<std::vector<KeltoString>> paths(kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < 7; ++k)
            paths[t].push_back(ToText(files.File(std::to_string(t) + "-" + std::to_string(k))));
    RunTogether([&](int t) { EveryExportOnOwnImages(t, paths[t]); });
}

// What a thread makes from the shared sources, to compare with a lone run.
struct Products {
    std::vector<uint8_t> drawnIndexed, drawnColour, bitmap;
    ImagePtr copy, converted, blurred, painted, toned, resized, rotated;
};

// Reads two sources that other threads may be reading too and writes only to p, to the file at
// savePath and to local objects. Any call added here must leave colour and indexed unchanged; one
// that works in place needs a clone.
void ReadShared(DibImage* colour, DibImage* indexed, const KeltoString& savePath, Products* p) {
    // Each drawing has a fresh surface, so its bytes depend on one source alone. The expected
    // result 16 matches the height of the sources.
    Surface a(24, 16), b(24, 16);
    EXPECT_EQ(DIBltDraw(indexed, a.Device(), 0, 0, -1, -1, 0, 0), 16);
    EXPECT_EQ(DIBltDraw(colour, b.Device(), 0, 0, -1, -1, 0, 0), 16);
    p->drawnIndexed = a.Bytes();
    p->drawnColour = b.Bytes();
    HBITMAP bitmap = DICreateHBitmap(indexed);
    EXPECT_NE(bitmap, nullptr);
    if (bitmap) p->bitmap = TakeBitmapBytes(bitmap);
    p->copy = CloneImage(indexed);
    p->converted = CloneImage(indexed);
    EXPECT_EQ(DIConvertFormat(p->converted.get(), 32), 1);
    EXPECT_EQ(DISaveEx(colour, savePath.c_str(), kMimeTypes[4].c_str()), 1);
    const FilterRequest blur = Request(3, {6}), paint = Request(308, {3}), tone = Request(319, {0, 0, 0, 40, -20});
    p->blurred = NewImage(24, 16, 32);  // the blur writes into a destination of the source's shape
    p->painted = NewImage();
    p->toned = NewImage();
    EXPECT_EQ(IRImageFitler(p->blurred.get(), colour, &blur, nullptr, nullptr), 1);
    EXPECT_EQ(IRImageFitler(p->painted.get(), colour, &paint, nullptr, nullptr), 1);
    EXPECT_EQ(IRImageFitler(p->toned.get(), colour, &tone, nullptr, nullptr), 1);
    p->resized = NewImage(31, 9, 32);
    EXPECT_EQ(DIImageResize(p->resized.get(), colour, 3), 1);
    p->rotated = NewImage();
    EXPECT_EQ(DIRotateSmooth(p->rotated.get(), colour, 20), 1);
}

bool Same(DibImage* a, DibImage* b) {
    // Sizes come first, as pixels are comparable only between equal shapes. Requiring some data
    // keeps two empty images, left by a call that failed in both runs, from passing as equal.
    return DIGetWidth(a) == DIGetWidth(b) && DIGetHeight(a) == DIGetHeight(b) &&
           DIGetDataSize(a) > 0 && SamePixels(a, b);
}

TEST(Concurrency, OneSourceReadByManyThreads) {
    Folder files;
    ImagePtr colour = NewImage(24, 16, 32), indexed = Indexed(24, 16, 9);
    FillRandom(colour.get(), 77);
    // The lone run is made on twins, so that the shared images meet the
    // threads with nothing made from them yet (no palette, for one).
    ImagePtr colourTwin = CloneImage(colour.get()), indexedTwin = CloneImage(indexed.get());
    Products expected;
    ReadShared(colourTwin.get(), indexedTwin.get(), ToText(files.File("lone.png")), &expected);

    // The vector has its full length before the threads start, so elements never move and each
    // thread can write its own without a lock.
    std::vector<Products> products(kThreads);
    std::vector<KeltoString> paths;
    for (int t = 0; t < kThreads; ++t) paths.push_back(ToText(files.File(std::to_string(t) + ".png")));
    ImagePtr colourBefore = CloneImage(colour.get()), indexedBefore = CloneImage(indexed.get());
    RunTogether([&](int t) { ReadShared(colour.get(), indexed.get(), paths[t], &products[t]); });

    // The sources are compared with clones from before the run, since a change made alike by all
    // threads might not show in their products.
    EXPECT_TRUE(Same(colour.get(), colourBefore.get()));
    EXPECT_TRUE(Same(indexed.get(), indexedBefore.get()));
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        const Products& p = products[t];
        // The comparison is exact, so a product belongs here only if the same source and request
        // give the same bytes each time. A filter drawing on a random state shared between calls
        // would not qualify.
        EXPECT_EQ(p.drawnIndexed, expected.drawnIndexed);
        EXPECT_EQ(p.drawnColour, expected.drawnColour);
        EXPECT_EQ(p.bitmap, expected.bitmap);
        EXPECT_TRUE(Same(p.copy.get(), expected.copy.get()));
        EXPECT_TRUE(Same(p.converted.get(), expected.converted.get()));
        EXPECT_TRUE(Same(p.blurred.get(), expected.blurred.get()));
        EXPECT_TRUE(Same(p.painted.get(), expected.painted.get()));
        EXPECT_TRUE(Same(p.toned.get(), expected.toned.get()));
        EXPECT_TRUE(Same(p.resized.get(), expected.resized.get()));
        EXPECT_TRUE(Same(p.rotated.get(), expected.rotated.get()));
    }
}

}  // namespace
