// Each operation of the library beside the peer a host would pick for the same
// work on the same bytes: OpenCV on one thread, pixman, or memcpy / memset
// where no peer does the same thing. Every benchmark is named "<row>/ours" or
// "<row>/peer" and labelled "operation|size|peer" for scripts/bench-peers.sh,
// which interleaves the two, takes medians and writes the ratio table.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <Kelto_ImageProc.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Builds rows of paired benchmarks in which a library operation and its peer work on the same
// pixels. AddRow registers both halves around one lazily made Sides: the first half to run calls
// the row's factory, the other reuses the result, and Run times either. Sources come from the
// cache in Random and are shared between rows, so an operation may write only to its row's own
// destination. OpenCV and pixman see library images through views that do not own the pixels, so
// the closures must keep those images alive.
struct ImageDeleter {
    void operator()(DibImage* image) const { DIDestroy(image); }
};
using Image = std::unique_ptr<DibImage, ImageDeleter>;

Image NewImage(int width, int height, int bitCount = 32) {
    Image image(DICreate());
    DISetContent(image.get(), width, height, bitCount);
    return image;
}

uint8_t* Bits(const Image& image) { return static_cast<uint8_t*>(DIGetBits(image.get())); }
// Counts whole rows by their pitch, including padding if there is any; the cast makes the product
// 64 bits wide on a 64-bit platform.
size_t Bytes(const Image& image) {
    return static_cast<size_t>(DIGetPitch(image.get())) * DIGetHeight(image.get());
}

// Random bytes, one fixed picture per size and seed: both sides of a row read
// the same pixels.
DibImage* Random(int width, int height, int seed) {
    // Entries stay until the program ends, so the raw pointers handed out remain valid while other
    // sizes are added. The price is memory: each 4096 x 4096 picture holds on to 64 MiB.
    static std::map<std::tuple<int, int, int>, Image> images;
    Image& image = images[{width, height, seed}];
    if (!image) {
        image = NewImage(width, height);
        std::mt19937 rng(static_cast<uint32_t>(seed));
        // Filling by 4-byte words relies on NewImage's default of 32 bits per pixel. Every channel
        // becomes random, alpha included, which the blend rows depend on.
        uint32_t* p = reinterpret_cast<uint32_t*>(Bits(image));
        for (size_t i = 0; i < Bytes(image) / 4; ++i) p[i] = rng();
    }
    return image.get();
}

Image CopyOf(DibImage* source) {
    Image image(DICreate());
    DICopyImage(image.get(), source);
    return image;
}

// A header over the image's own memory, without a copy: the image must outlive it and must not be
// given new content meanwhile. The pitch is passed as the row step, so padded rows are read
// correctly.
cv::Mat Mat(DibImage* image, int type = CV_8UC4) {
    return cv::Mat(DIGetHeight(image), DIGetWidth(image), type, DIGetBits(image),
                   static_cast<size_t>(DIGetPitch(image)));
}

struct PixmanDeleter {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
// Another view without a copy. Dropping the last reference frees pixman's object but not the
// pixels, which still belong to the DibImage. The format describes a 32-bit word with alpha on
// top, which on a little-endian machine is blue, green, red, alpha in memory.
std::unique_ptr<pixman_image_t, PixmanDeleter> Pixman(DibImage* image) {
    return std::unique_ptr<pixman_image_t, PixmanDeleter>(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, DIGetWidth(image), DIGetHeight(image),
        static_cast<uint32_t*>(DIGetBits(image)), DIGetPitch(image)));
}

using Body = std::function<void()>;

// Times body; before each run, restore (untimed) puts the destination back.
// One untimed run first, so that no side is charged for touching fresh pages.
void Run(benchmark::State& state, const Body& body, const Body& restore, size_t bytes) {
    // The warm-up needs the restore as well, because a destination may hold no meaningful pixels
    // until then. An empty function tests false, so rows without a restore skip the pause and its
    // overhead.
    if (restore) restore();
    body();
    for (auto _ : state) {
        if (restore) {
            state.PauseTiming();
            restore();
            state.ResumeTiming();
        }
        body();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// One row: our operation and the peer's, each made once when the row first
// runs (so that a filter selecting one benchmark builds only its own data).
struct Sides {
    // These closures own what they use through captured shared pointers, so a row's images live as
    // long as its Sides.
    Body ours, peer, restore;
    size_t bytes = 0;
};

void AddRow(const std::string& row, const std::string& label, std::function<Sides()> make) {
    // Two levels of pointer: the outer one is shared by the copies of get in both benchmarks, the
    // inner one is null until the row is first used. With a plain unique_ptr each half could not
    // see what the other had built.
    auto sides = std::make_shared<std::unique_ptr<Sides>>();
    auto get = [sides, make]() -> Sides& {
        if (!*sides) *sides = std::make_unique<Sides>(make());
        return **sides;
    };
    benchmark::RegisterBenchmark((row + "/ours").c_str(), [get, label](benchmark::State& s) {
        // Fetched before Run, so building the images stays outside the timed loop.
        Sides& x = get();
        s.SetLabel(label);
        Run(s, x.ours, x.restore, x.bytes);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((row + "/peer").c_str(), [get, label](benchmark::State& s) {
        Sides& x = get();
        s.SetLabel(label);
        Run(s, x.peer, x.restore, x.bytes);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

// A request with values at the given positions.
FilterRequest Request(int id, std::initializer_list<std::pair<int, int>> values) {
    // Zeroes the whole request first, so positions not listed are 0. For example {{3, 40}, {4,
    // 20}} sets value[3] = 40 and value[4] = 20. Positions are not checked against the array's
    // length.
    FilterRequest request{};
    request.id = id;
    for (const auto& v : values) request.value[v.first] = v.second;
    return request;
}

// A filter from a random source into a separate destination of its size.
Body Filter(int side, FilterRequest request, Image& destination, DibImage*& source) {
    // Also hands the source back to the caller through the reference, for the peer to read the
    // same picture. The fixed seed means that filter rows of equal side share one source.
    source = Random(side, side, 3);
    destination = CopyOf(source);
    // The returned closure holds raw pointers only, so the caller has to keep the destination
    // alive beside it.
    DibImage* d = destination.get();
    DibImage* s = source;
    return [d, s, request] { benchmark::DoNotOptimize(IRImageFitler(d, s, &request, nullptr, nullptr)); };
}

// A filter row against an OpenCV operation from the source Mat into a
// destination Mat that the peer allocates once.
void AddFilterRow(const std::string& row, const std::string& label, int side,
                  FilterRequest request, std::function<void(const cv::Mat&, cv::Mat&)> peer) {
    AddRow(row, label, [=] {
        auto destination = std::make_shared<Image>();
        DibImage* source = nullptr;
        Sides sides;
        // This line must come before the peer's set-up: Filter creates the destination and sets
        // source, which is null until then. Capturing destination next to body keeps alive the
        // image that body points to.
        sides.ours = [body = Filter(side, request, *destination, source), destination] { body(); };
        auto in = std::make_shared<cv::Mat>(Mat(source));
        auto out = std::make_shared<cv::Mat>();
        // The first call allocates the output; later calls find a matrix of the right size and
        // type and reuse it, so allocation is not timed.
        peer(*in, *out);
        sides.peer = [in, out, peer] { peer(*in, *out); };
        sides.bytes = Bytes(*destination);
        return sides;
    });
}

// A filter row without a peer: against memcpy of the image's bytes.
void AddFloorRow(const std::string& row, const std::string& label, int side, FilterRequest request) {
    AddRow(row, label, [=] {
        auto destination = std::make_shared<Image>();
        DibImage* source = nullptr;
        Sides sides;
        sides.ours = [body = Filter(side, request, *destination, source), destination] { body(); };
        auto target = std::make_shared<std::vector<uint8_t>>(Bytes(*destination));
        const uint8_t* from = static_cast<const uint8_t*>(DIGetBits(source));
        // Copies from the cached source into a buffer of the destination's byte count; the two
        // agree because the destination was made as a copy of the source.
        sides.peer = [target, from] { std::memcpy(target->data(), from, target->size()); };
        sides.bytes = target->size();
        return sides;
    });
}

constexpr int kSide = 4096;

void AddComposeRows() {
    AddRow("fill", "DIFillColor32|4096²|memset", [] {
        auto image = std::make_shared<Image>(NewImage(kSide, kSide));
        Sides s;
        s.ours = [image] { benchmark::DoNotOptimize(DIFillColor32(image->get(), 0x80112233)); };
        // memset can repeat only a single byte, so the values differ from the fill's colour; the
        // row compares the cost of writing the bytes, not the result. Sharing one image is fine
        // because neither side reads it.
        s.peer = [image] { std::memset(Bits(*image), 0x5A, Bytes(*image)); };
        s.bytes = Bytes(*image);
        return s;
    });
    AddRow("blt", "DIBltImage|4096²|memcpy", [] {
        auto destination = std::make_shared<Image>(NewImage(kSide, kSide));
        DibImage* source = Random(kSide, kSide, 1);
        Sides s;
        s.ours = [destination, source] {
            benchmark::DoNotOptimize(DIBltImage(destination->get(), source, 0, 0, -1, -1, 0, 0));
        };
        s.peer = [destination, source] {
            std::memcpy(Bits(*destination), DIGetBits(source), Bytes(*destination));
        };
        s.bytes = Bytes(*destination);
        return s;
    });
    // The destination is put back before every run, so that each run blends
    // onto the same random alphas.
    auto overRow = [](const std::string& row, const std::string& label, auto ours) {
        AddRow(row, label, [ours] {
            auto destination = std::make_shared<Image>(NewImage(kSide, kSide));
            DibImage* source = Random(kSide, kSide, 1);
            DibImage* original = Random(kSide, kSide, 2);
            // std::function needs closures that can be copied, which a captured unique_ptr would
            // prevent. The pointer therefore moves into a shared_ptr, with the deleter named again
            // because release() drops it.
            auto src = std::shared_ptr<pixman_image_t>(Pixman(source).release(), PixmanDeleter());
            auto dst =
                std::shared_ptr<pixman_image_t>(Pixman(destination->get()).release(), PixmanDeleter());
            Sides s;
            s.ours = [destination, source, ours] { ours(destination->get(), source); };
            // The peer captures only the pixman views. The pixels under dst stay valid because the
            // other closures of the same Sides hold destination.
            s.peer = [src, dst] {
                pixman_image_composite32(PIXMAN_OP_OVER, src.get(), nullptr, dst.get(), 0, 0, 0, 0,
                                         0, 0, kSide, kSide);
            };
            s.restore = [destination, original] {
                std::memcpy(Bits(*destination), DIGetBits(original), Bytes(*destination));
            };
            s.bytes = Bytes(*destination);
            return s;
        });
    };
    overRow("blend", "DIAlphaBlend 100|4096²|pixman OVER", [](DibImage* d, DibImage* s) {
        benchmark::DoNotOptimize(DIAlphaBlend(d, s, 0, 0, -1, -1, 0, 0, 100));
    });
    overRow("merge", "DIMergeImage 100/100|4096²|pixman OVER", [](DibImage* d, DibImage* s) {
        benchmark::DoNotOptimize(DIMergeImage(d, s, 0, 0, -1, -1, 0, 0, 100, 100));
    });
}

void AddToneRows() {
    AddFilterRow("invert", "invert 300|4096²|cv::bitwise_not", kSide, Request(300, {}),
                 [](const cv::Mat& in, cv::Mat& out) { cv::bitwise_not(in, out); });
    // The peer's output has one channel, 16 MiB against the destination's 64 MiB, while the
    // reported byte rate uses the destination's size for both sides.
    AddFilterRow("grey", "grey 301|4096²|cv::cvtColor BGRA2GRAY", kSide, Request(301, {}),
                 [](const cv::Mat& in, cv::Mat& out) { cv::cvtColor(in, out, cv::COLOR_BGRA2GRAY); });
    // Turns a curve into a 256-entry table. A single-channel table is applied to all four
    // channels, alpha included. saturate_cast rounds and clamps: with the brightness curve 100
    // becomes 130, and 200 gives 260, stored as 255. The returned closure copies the Mat header,
    // whose reference count keeps the table alive.
    auto lut = [](double (*curve)(double)) {
        cv::Mat table(1, 256, CV_8U);
        for (int i = 0; i < 256; ++i)
            table.at<uint8_t>(i) = cv::saturate_cast<uint8_t>(curve(i));
        return [table](const cv::Mat& in, cv::Mat& out) { cv::LUT(in, table, out); };
    };
    AddFilterRow("brightness", "brightness 316|4096²|cv::LUT", kSide, Request(316, {{3, 30}}),
                 lut([](double v) { return v * 1.3; }));
    // The curve pivots on 128, which stays put: 228 becomes 258 and is clamped to 255, while 28
    // becomes -2 and is clamped to 0.
    AddFilterRow("contrast", "contrast 317|4096²|cv::LUT", kSide, Request(317, {{3, 30}}),
                 lut([](double v) { return (v - 128) * 1.3 + 128; }));
    // The value 2 is matched by the exponent 1 / 2, which brightens the middle tones: 64 becomes
    // about 128, while 0 and 255 keep their values.
    AddFilterRow("gamma", "gamma 312|4096²|cv::LUT", kSide, Request(312, {{0, 2}}),
                 lut([](double v) { return 255 * std::pow(v / 255, 0.5); }));
    AddFilterRow("flip-vertical", "flip vertical 303|4096²|cv::flip", kSide, Request(303, {}),
                 [](const cv::Mat& in, cv::Mat& out) { cv::flip(in, out, 0); });
    AddFilterRow("flip-horizontal", "flip horizontal 304|4096²|cv::flip", kSide, Request(304, {}),
                 [](const cv::Mat& in, cv::Mat& out) { cv::flip(in, out, 1); });
    AddFilterRow("quarter-turn", "quarter turn 313|4096²|cv::rotate", kSide, Request(313, {}),
                 [](const cv::Mat& in, cv::Mat& out) { cv::rotate(in, out, cv::ROTATE_90_CLOCKWISE); });
    AddFloorRow("hue-saturation", "hue/saturation 319|4096²|memcpy", kSide,
                Request(319, {{3, 40}, {4, 20}}));
}

void AddGeometryRows() {
    struct Mode {
        const char* name;
        int ours, peer;
    };
    const Mode modes[] = {{"nearest", 1, cv::INTER_NEAREST},
                          {"bilinear", 0, cv::INTER_LINEAR},
                          {"bicubic", 3, cv::INTER_CUBIC}};
    for (const bool up : {false, true}) {
        for (const Mode& mode : modes) {
            // Upwards doubles each side of the 4096 x 3072 source; downwards takes a quarter of
            // each, so one pixel stands for 16.
            const int w = up ? 8192 : 1024, h = up ? 6144 : 768;
            const std::string label = std::string("resize ") + mode.name + (up ? " up" : " down") +
                                      "|4096×3072 → " + std::to_string(w) + "×" +
                                      std::to_string(h) + "|cv::resize";
            AddRow(std::string("resize-") + mode.name + (up ? "-up" : "-down"), label, [=] {
                DibImage* source = Random(4096, 3072, 4);
                auto destination = std::make_shared<Image>(NewImage(w, h));
                // The peer writes into the library's destination. Its size and type already match
                // what cv::resize wants, so OpenCV keeps this memory instead of allocating its
                // own, and the capture in ours keeps it alive.
                auto out = std::make_shared<cv::Mat>(Mat(destination->get()));
                auto in = std::make_shared<cv::Mat>(Mat(source));
                Sides s;
                s.ours = [=] { benchmark::DoNotOptimize(DIImageResize(destination->get(), source, mode.ours)); };
                s.peer = [=] { cv::resize(*in, *out, out->size(), 0, 0, mode.peer); };
                s.bytes = Bytes(*destination);
                return s;
            });
        }
    }
    for (const bool smooth : {false, true}) {
        const std::string label = std::string(smooth ? "DIRotateSmooth" : "DIRotate") +
                                  " 30°|4096×3072|cv::warpAffine " + (smooth ? "linear" : "nearest");
        AddRow(smooth ? "rotate-smooth" : "rotate", label, [=] {
            DibImage* source = Random(4096, 3072, 5);
            auto destination = std::make_shared<Image>(NewImage(1, 1));
            // A first rotation, before any timing, gives the 1 x 1 destination its real size. The
            // peer's output, the shift below and the byte count are all taken from that size, so
            // this cannot move further down.
            smooth ? DIRotateSmooth(destination->get(), source, 30)
                   : DIRotate(destination->get(), source, 30);
            auto in = std::make_shared<cv::Mat>(Mat(source));
            auto out = std::make_shared<cv::Mat>(DIGetHeight(destination->get()),
                                                 DIGetWidth(destination->get()), CV_8UC4);
            // Turns about the source's centre, (2048, 1536), at scale 1. The matrix holds doubles,
            // hence at<double> below.
            cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(2048, 1536), 30, 1);
            // Moves the turned centre to the middle of the larger output; an output 5096 wide, for
            // instance, would shift it by (5096 - 4096) / 2 = 500. Without this the corners would
            // be cut off on two sides.
            turn.at<double>(0, 2) += (out->cols - 4096) / 2.0;
            turn.at<double>(1, 2) += (out->rows - 3072) / 2.0;
            Sides s;
            s.ours = [=] {
                benchmark::DoNotOptimize(smooth ? DIRotateSmooth(destination->get(), source, 30)
                                                : DIRotate(destination->get(), source, 30));
            };
            s.peer = [=] {
                cv::warpAffine(*in, *out, turn, out->size(),
                               smooth ? cv::INTER_LINEAR : cv::INTER_NEAREST);
            };
            s.bytes = Bytes(*destination);
            return s;
        });
    }
}

void AddEffectRows() {
    for (const int radius : {5, 21, 61})
        AddFilterRow("gauss-blur-" + std::to_string(radius),
                     "GaussBlur 3, radius " + std::to_string(radius) + "|2048²|cv::blur", 2048,
                     Request(3, {{0, radius}}), [radius](const cv::Mat& in, cv::Mat& out) {
                         // The row's radius is used as the full width of the box, so 5 averages 5
                         // x 5 pixels, not 11 x 11.
                         cv::blur(in, out, cv::Size(radius, radius));
                     });
    AddFilterRow("motion-blur", "motion blur 2, depth 20|2048²|cv::blur (20, 1)", 2048,
                 Request(2, {{0, 20}, {3, 0}}),
                 [](const cv::Mat& in, cv::Mat& out) { cv::blur(in, out, cv::Size(20, 1)); });
    AddFloorRow("zoom-blur", "zoom blur 1, depth 20|2048²|memcpy", 2048, Request(1, {{0, 20}}));
    AddFloorRow("oil-paint", "oil paint 308, r 3|1024²|memcpy", 1024, Request(308, {{0, 3}}));
    AddFloorRow("drop-shadow", "drop shadow 4, blur 10|2048²|memcpy", 2048,
                Request(4, {{0, 60}, {3, 0x202020}, {4, 10}, {5, 8}, {6, 8}}));
    AddFloorRow("emboss", "emboss 305|2048²|memcpy", 2048, Request(305, {{0, 3}}));
    AddFloorRow("mosaic", "mosaic 307|2048²|memcpy", 2048, Request(307, {{0, 8}}));
}

// The constant exists for its initialiser, which registers the rows before main starts. Only
// closures are stored at this point; images are made when a row first runs. OpenCV is limited to
// one thread here, ahead of any peer call.
const bool kRegistered = [] {
    cv::setNumThreads(1);
    AddComposeRows();
    AddToneRows();
    AddGeometryRows();
    AddEffectRows();
    return true;
}();

}  // namespace
