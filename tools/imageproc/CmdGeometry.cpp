// imageproc resize, thumbnail and rotate.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "Batch.h"
#include "Context.h"
#include "Effects.h"
#include "ImageFiles.h"
#include "IntegerText.h"
#include "Progress.h"
#include "ToolError.h"

namespace imageproc {
namespace {

// The resampling kernels map corner to corner, so a side of one pixel has no
// step; the upper bound keeps a typo from asking for gigabytes.
constexpr int32_t kMinSide = 2;
constexpr int32_t kMaxSide = 32768;

Size ParseTargetSize(const std::string& text) {
    auto size = ParseSize(text);
    if (!size) throw UsageError("bad size '" + text + "': expected WIDTHxHEIGHT, e.g. 640x480");
    if (size->width < kMinSide || size->height < kMinSide || size->width > kMaxSide ||
        size->height > kMaxSide)
        throw UsageError("bad size '" + text + "': width and height must be from " +
                         std::to_string(kMinSide) + " to " + std::to_string(kMaxSide));
    return *size;
}

// The largest size inside the box with the picture's proportions.
Size FitInside(int32_t width, int32_t height, Size box) {
    const double scale = std::min(static_cast<double>(box.width) / width,
                                  static_cast<double>(box.height) / height);
    auto side = [scale](int32_t length, int32_t limit) {
        const auto scaled = static_cast<int32_t>(std::lround(length * scale));
        return std::clamp(scaled, kMinSide, limit);
    };
    return Size{side(width, box.width), side(height, box.height)};
}

std::string SizeText(DibImage* image) {
    return std::to_string(DIGetWidth(image)) + "x" + std::to_string(DIGetHeight(image));
}

struct ResizeOptions {
    std::string input, output, size, mode = "bilinear";
    bool fit = false;
};

void AddResize(CLI::App& app, Context& context) {
    auto options = std::make_shared<ResizeOptions>();
    CLI::App* command = app.add_subcommand("resize", "Resize an image to a given size");
    AddVerboseFlag(*command, context);
    command->add_option("IN", options->input, "Input image")->required();
    command->add_option("OUT", options->output, "Output image")->required();
    command->add_option("SIZE", options->size, "Target size WIDTHxHEIGHT")->required();
    command->add_option("--mode", options->mode, "Resampling: nearest, bilinear or bicubic")
        ->check(CLI::IsMember({"nearest", "bilinear", "bicubic"}, CLI::ignore_case))
        ->capture_default_str();
    command->add_flag("--fit", options->fit,
                      "Keep the proportions: the largest size that fits inside SIZE");
    command->footer(
        "Examples:\n"
        "  imageproc resize photo.jpg half.png 256x256\n"
        "  imageproc resize photo.jpg small.jpg 800x600 --fit --mode bicubic");
    command->callback([options, &context] {
        static const std::map<std::string, int> modes = {
            {"nearest", 1}, {"bilinear", 0}, {"bicubic", 3}};
        const Size box = ParseTargetSize(options->size);
        CheckOutputPath(options->output);
        Image source = LoadImage32(options->input);
        const Size size = options->fit ? FitInside(DIGetWidth(source.get()),
                                                   DIGetHeight(source.get()), box)
                                       : box;
        Image result = NewImage();
        if (!DISetContent(result.get(), size.width, size.height, 32))
            throw ToolError(options->output + ": cannot allocate a " + std::to_string(size.width) +
                            "x" + std::to_string(size.height) + " image");
        if (!DIImageResize(result.get(), source.get(), modes.at(ToLower(options->mode))))
            throw ToolError(options->input + ": the library could not resize it");
        SaveImage(result.get(), options->output);
        if (context.verbose) PrintNote("wrote " + options->output + " (" + SizeText(result.get()) + ")");
    });
}

struct ThumbnailOptions {
    std::vector<std::string> inputs;
    OutputTarget output;
    std::string size = "160x160";
    bool stretch = false;
};

void AddThumbnail(CLI::App& app, Context& context, bool& failed) {
    auto options = std::make_shared<ThumbnailOptions>();
    CLI::App* command =
        app.add_subcommand("thumbnail", "Make small previews (nearest-neighbour sampling)");
    AddVerboseFlag(*command, context);
    command->add_option("IN", options->inputs, "Input images")->required();
    AddOutputOptions(*command, options->output);
    command->add_option("--size", options->size, "Box the thumbnail fits in, WIDTHxHEIGHT")
        ->capture_default_str();
    command->add_flag("--stretch", options->stretch,
                      "Fill the box exactly instead of keeping the proportions");
    command->footer(
        "Examples:\n"
        "  imageproc thumbnail photo.jpg -o thumb.png\n"
        "  imageproc thumbnail *.jpg --out-dir thumbs --size 96x96");
    command->callback([options, &context, &failed] {
        const Size box = ParseTargetSize(options->size);
        const auto outputs = OutputPaths(options->inputs, options->output);
        const bool stretch = options->stretch;
        const bool allDone =
            RunBatch(options->inputs, outputs, context.verbose,
                     [box, stretch](const std::string& input, const std::string& output) {
                         Image source = LoadImage32(input);
                         const Size size = stretch ? box
                                                   : FitInside(DIGetWidth(source.get()),
                                                               DIGetHeight(source.get()), box);
                         Image thumbnail(DICreateThumbnail(source.get(), size.width, size.height));
                         if (!thumbnail || DIGetWidth(thumbnail.get()) != size.width)
                             throw ToolError(input + ": the library could not make a thumbnail");
                         SaveImage(thumbnail.get(), output);
                     });
        if (!allDone) failed = true;
    });
}

struct RotateOptions {
    std::string input, output;
    int32_t degrees = 0;
    bool smooth = false;
};

void AddRotate(CLI::App& app, Context& context) {
    auto options = std::make_shared<RotateOptions>();
    CLI::App* command = app.add_subcommand(
        "rotate", "Turn an image clockwise by whole degrees (negative: counter-clockwise)");
    AddVerboseFlag(*command, context);
    command->add_option("IN", options->input, "Input image")->required();
    command->add_option("OUT", options->output, "Output image")->required();
    command->add_option("DEGREES", options->degrees, "Angle in whole degrees")->required();
    command->add_flag("--smooth", options->smooth,
                      "Interpolate (corners opaque white) instead of nearest pixels "
                      "(corners transparent)");
    command->footer(
        "Examples:\n"
        "  imageproc rotate photo.jpg turned.png 30 --smooth\n"
        "  imageproc rotate photo.jpg left.png -90");
    command->callback([options, &context] {
        CheckOutputPath(options->output);
        Image source = LoadImage32(options->input);
        Image result = NewImage();
        const int done = options->smooth
                             ? DIRotateSmooth(result.get(), source.get(), options->degrees)
                             : DIRotate(result.get(), source.get(), options->degrees);
        if (!done) throw ToolError(options->input + ": the library could not rotate it");
        if (DIGetWidth(result.get()) <= 0 || DIGetHeight(result.get()) <= 0)
            throw ToolError(options->input + ": too small to rotate (the result has no pixels)");
        SaveImage(result.get(), options->output);
        if (context.verbose) PrintNote("wrote " + options->output + " (" + SizeText(result.get()) + ")");
    });
}

}  // namespace

void AddGeometryCommands(CLI::App& app, Context& context, bool& failed) {
    AddResize(app, context);
    AddThumbnail(app, context, failed);
    AddRotate(app, context);
}

}  // namespace imageproc
