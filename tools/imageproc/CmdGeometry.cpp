// imageproc resize, thumbnail and rotate.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "AreaFilter.h"
#include "Batch.h"
#include "Context.h"
#include "ExactTurn.h"
#include "ImageFiles.h"
#include "IntegerText.h"
#include "LetterCase.h"
#include "Progress.h"
#include "ToolError.h"

namespace imageproc {
namespace {

// The resampling kernels map corner to corner, so a side of one pixel has no
// step; the upper bound keeps a typo from asking for gigabytes.
constexpr int32_t kMinSide = 2;
// Applied twice: to the typed sides in ParseTargetSize and to the computed ones in ResolveSize.
constexpr int32_t kMaxSide = 32768;

std::string SizeText(int32_t width, int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Returns a request whose given sides are within the limits. A percentage, or a side that was left
// out, cannot be checked until the picture's size is known; ResolveSize does that.
SizeRequest ParseTargetSize(const std::string& text) {
    auto size = ParseSizeRequest(text);
    if (!size)
        throw UsageError("bad size '" + text +
                         "': expected WIDTHxHEIGHT, WIDTHx, xHEIGHT or PERCENT%, e.g. 640x480, "
                         "800x or 50%");
    // A side left out is an empty optional and is skipped.
    for (const auto& side : {size->width, size->height})
        if (side && (*side < kMinSide || *side > kMaxSide))
            throw UsageError("bad size '" + text + "': width and height must be from " +
                             std::to_string(kMinSide) + " to " + std::to_string(kMaxSide));
    return *size;
}

// The size a request gives a width x height picture. With both sides given,
// keepProportions makes it the largest size inside that box.
Size ResolveSize(const SizeRequest& request, int32_t width, int32_t height, bool keepProportions,
                 const std::string& text) {
    // One factor for both sides, found in one of three ways: from the percentage, from the tighter
    // side of a box, or from the single side given. The picture's width and height must not be
    // zero, as they are divisors.
    double scale = 1;
    if (request.percent) {
        scale = *request.percent / 100.0;
    } else if (request.width && request.height) {
        // Without keepProportions the box is the answer as it stands; ParseTargetSize has already
        // checked both sides.
        if (!keepProportions) return Size{*request.width, *request.height};
        // The smaller ratio makes both sides fit. For a 4000x2000 picture and 800x600, the ratios
        // are 0.2 and 0.3; 0.2 gives 800x400, while 0.3 would give a width of 1200.
        scale = std::min(static_cast<double>(*request.width) / width,
                         static_cast<double>(*request.height) / height);
    } else {
        // For "800x" and a 1600x900 picture the factor is 0.5, which makes the height 450.
        scale = request.width ? static_cast<double>(*request.width) / width
                              : static_cast<double>(*request.height) / height;
    }
    // A side that was given is never exceeded; the other follows the scale.
    auto side = [](const std::optional<int32_t>& given, double exact) {
        // Multiplying the ratio back can land a hair above the given side, which is then used as
        // it is; a hair below is put right by the rounding in the next line.
        if (given && exact >= *given) return static_cast<double>(*given);
        // Very flat pictures are lifted to the minimum at the cost of their proportions: 10% of
        // 1000x3 gives an exact height of 0.3, which rounds to 0 and becomes 2.
        return std::max<double>(kMinSide, std::round(exact));
    };
    const double sideX = side(request.width, width * scale), sideY = side(request.height, height * scale);
    // Compared while still double, because converting a value that does not fit into int32_t is
    // undefined. This is where an oversized percentage is caught.
    if (sideX > kMaxSide || sideY > kMaxSide)
        throw UsageError("bad size '" + text + "': the result would be more than " +
                         std::to_string(kMaxSide) + " pixels a side");
    return Size{static_cast<int32_t>(sideX), static_cast<int32_t>(sideY)};
}

// Default stands for no --mode given. It is missing from ResamplingNames on purpose, as it is not
// a word the user can type.
enum class Resampling { Default, Nearest, Bilinear, Bicubic };

const std::map<std::string, Resampling>& ResamplingNames() {
    static const std::map<std::string, Resampling> names = {
        {"nearest", Resampling::Nearest}, {"bilinear", Resampling::Bilinear},
        {"bicubic", Resampling::Bicubic}};
    return names;
}

// Shared by resize and thumbnail. The caller supplies the explanation of "nearest" because that
// mode leads to a different library function in each of them.
void AddModeOption(CLI::App& command, std::string& mode, const char* nearestMeans) {
    command
        .add_option("--mode", mode,
                    std::string("Resampling by the library alone: nearest (") + nearestMeans +
                        "), bilinear or bicubic. Default: blocks of pixels averaged first "
                        "when shrinking to less than half, then bilinear")
        ->check(CLI::IsMember({"nearest", "bilinear", "bicubic"}, CLI::ignore_case));
}

// An empty text means the option was not used. at() throws for an unknown name, but the check in
// AddModeOption admits only the three keys of the map; a mode added to one must be added to the
// other, and to the switch in Resample.
Resampling ModeFrom(const std::string& text) {
    if (text.empty()) return Resampling::Default;
    return ResamplingNames().at(ToLower(text));
}

Image Resample(DibImage* source, Size size, Resampling mode, const std::string& what) {
    // The fourth argument is the library's own mode number, the same numbering that Catalogue.cpp
    // describes for Resize: 1 nearest, 0 bilinear, 3 bicubic. Default leaves the switch and takes
    // the averaging route, which passes 0, bilinear, for its last step.
    switch (mode) {
        case Resampling::Nearest: return LibraryResize(source, size.width, size.height, 1, what);
        case Resampling::Bilinear: return LibraryResize(source, size.width, size.height, 0, what);
        case Resampling::Bicubic: return LibraryResize(source, size.width, size.height, 3, what);
        case Resampling::Default: break;
    }
    return ResizeAveragingFirst(source, size.width, size.height, 0, what);
}

struct ResizeOptions {
    std::string input, output, size, mode;
    bool fit = false;
    OutputTarget target;
};

void AddResize(CLI::App& app, Context& context) {
    // Shared with the callback, which runs during parsing, when this function has already
    // returned. The same holds for thumbnail and rotate below.
    auto options = std::make_shared<ResizeOptions>();
    CLI::App* command = app.add_subcommand("resize", "Resize an image to a given size");
    AddCommonFlags(*command, context);
    command->add_option("IN", options->input, "Input image ('-' for standard input)")->required();
    command->add_option("OUT", options->output, "Output image ('-' for standard output)")
        ->required();
    command
        ->add_option("SIZE", options->size,
                     "Target size: WIDTHxHEIGHT, WIDTHx or xHEIGHT (the other side keeps the "
                     "proportions), or PERCENT%")
        ->required();
    AddModeOption(*command, options->mode, "the library's nearest pixels");
    command->add_flag("--fit", options->fit,
                      "Keep the proportions: the largest size that fits inside SIZE");
    AddSingleOutputOptions(*command, options->target);
    command->footer(
        "Examples:\n"
        "  imageproc resize photo.jpg half.png 50%\n"
        "  imageproc resize photo.jpg wide.jpg 800x\n"
        "  imageproc resize photo.jpg small.jpg 800x600 --fit --mode bicubic");
    command->callback([options, &context] {
        // The size, the mode and the output are checked before the picture is read, so a mistyped
        // command fails at once.
        const SizeRequest request = ParseTargetSize(options->size);
        const Resampling mode = ModeFrom(options->mode);
        const OutputFile output = SingleOutput(options->input, options->output, options->target);
        Image source = LoadImage32(options->input);
        // Needs the loaded picture, since a percentage, a single side or --fit depends on its
        // dimensions. The typed text goes along only for the error message.
        const Size size = ResolveSize(request, DIGetWidth(source.get()), DIGetHeight(source.get()),
                                      options->fit, options->size);
        Image result = Resample(source.get(), size, mode, options->input);
        SaveImage(result.get(), output.path, output.format);
        if (context.verbose)
            PrintNote("wrote " + output.path + " (" + SizeText(size.width, size.height) + ")");
    });
}

struct ThumbnailOptions {
    std::vector<std::string> inputs;
    OutputTarget output;
    // The parser overwrites this default when --size is given; capture_default_str copies it into
    // the help, so it has to be set before the option is added.
    std::string size = "160x160", mode;
    bool stretch = false;
};

// Only the nearest mode uses the library's thumbnail function; the others, including the default,
// go the same way as in resize.
Image MakeThumbnailOf(DibImage* source, Size size, Resampling mode, const std::string& input) {
    if (mode != Resampling::Nearest) return Resample(source, size, mode, input);
    Image thumbnail(DICreateThumbnail(source, size.width, size.height));
    // A null result, or a picture of another width than the one asked for, counts as failure, so
    // the caller never gets an empty image back.
    if (!thumbnail || DIGetWidth(thumbnail.get()) != size.width)
        throw ToolError(input + ": the library could not make a thumbnail");
    return thumbnail;
}

void AddThumbnail(CLI::App& app, Context& context, bool& failed) {
    auto options = std::make_shared<ThumbnailOptions>();
    CLI::App* command = app.add_subcommand("thumbnail", "Make small previews of images");
    AddCommonFlags(*command, context);
    command->add_option("IN", options->inputs, "Input images")->required();
    AddOutputOptions(*command, options->output);
    command
        ->add_option("--size", options->size,
                     "Box the thumbnail fits in: WIDTHxHEIGHT, WIDTHx, xHEIGHT or PERCENT%")
        ->capture_default_str();
    AddModeOption(*command, options->mode, "the library's thumbnail function");
    command->add_flag("--stretch", options->stretch,
                      "Fill the box exactly instead of keeping the proportions");
    command->footer(
        "Examples:\n"
        "  imageproc thumbnail photo.jpg -o thumb.png\n"
        "  imageproc thumbnail *.jpg --out-dir thumbs --size 96x96 -j 4");
    command->callback([options, &context, &failed] {
        // The request and the mode hold for the whole batch and are parsed once, ahead of
        // OutputPaths, which may create the output folder.
        const SizeRequest request = ParseTargetSize(options->size);
        const Resampling mode = ModeFrom(options->mode);
        const auto outputs = OutputPaths(options->inputs, options->output);
        const bool stretch = options->stretch;
        const std::string text = options->size;
        // Jobs may run at the same time: they only read what they capture and keep their images to
        // themselves. The size is worked out per picture, as each has its own proportions: in the
        // default 160x160 box, 4000x3000 becomes 160x120 and 3000x4000 becomes 120x160.
        const bool allDone = RunBatch(
            options->inputs, outputs, options->output, context.verbose,
            [&](const std::string& input, const OutputFile& output) {
                Image source = LoadImage32(input);
                const Size size = ResolveSize(request, DIGetWidth(source.get()),
                                              DIGetHeight(source.get()), !stretch, text);
                Image thumbnail = MakeThumbnailOf(source.get(), size, mode, input);
                SaveImage(thumbnail.get(), output.path, output.format);
            });
        // Inputs that failed have been reported by RunBatch; the flag passes the failure on to the
        // caller and is never cleared here.
        if (!allDone) failed = true;
    });
}

struct RotateOptions {
    std::string input, output;
    int32_t degrees = 0;
    bool smooth = false;
    OutputTarget target;
};

void AddRotate(CLI::App& app, Context& context) {
    auto options = std::make_shared<RotateOptions>();
    CLI::App* command = app.add_subcommand(
        "rotate", "Turn an image clockwise by whole degrees (negative: counter-clockwise)");
    AddCommonFlags(*command, context);
    command->add_option("IN", options->input, "Input image ('-' for standard input)")->required();
    command->add_option("OUT", options->output, "Output image ('-' for standard output)")
        ->required();
    command->add_option("DEGREES", options->degrees, "Angle in whole degrees")->required();
    command->add_flag("--smooth", options->smooth,
                      "Interpolate (corners opaque white) instead of nearest pixels "
                      "(corners transparent)");
    AddSingleOutputOptions(*command, options->target);
    command->footer(
        "Multiples of 90 degrees turn the whole picture exactly, pixel for pixel;\n"
        "other angles resample it.\n\n"
        "Examples:\n"
        "  imageproc rotate photo.jpg turned.png 30 --smooth\n"
        "  imageproc rotate photo.jpg left.png -90");
    command->callback([options, &context] {
        const OutputFile output = SingleOutput(options->input, options->output, options->target);
        Image source = LoadImage32(options->input);
        // Left empty until the angle is known: TurnByQuarters hands back a picture of its own,
        // while the library's rotate functions fill one that must already exist.
        Image result;
        // -90 takes the exact route and --smooth has no effect on it; 30 is resampled below.
        if (IsQuarterTurnAngle(options->degrees)) {
            result = TurnByQuarters(source.get(), options->degrees, options->input);
        } else {
            result = NewImage();
            // Both library functions report failure by returning 0, which becomes a ToolError
            // naming the input.
            const int done = options->smooth
                                 ? DIRotateSmooth(result.get(), source.get(), options->degrees)
                                 : DIRotate(result.get(), source.get(), options->degrees);
            if (!done) throw ToolError(options->input + ": the library could not rotate it");
        }
        // A rotation can report success and still leave no pixels, so the result is measured
        // before it is saved. The check covers both routes.
        if (DIGetWidth(result.get()) <= 0 || DIGetHeight(result.get()) <= 0)
            throw ToolError(options->input + ": too small to rotate (the result has no pixels)");
        SaveImage(result.get(), output.path, output.format);
        // The size is read from the result, because turning changes it: a quarter turn of 800x600
        // gives 600x800.
        if (context.verbose)
            PrintNote("wrote " + output.path + " (" +
                      SizeText(DIGetWidth(result.get()), DIGetHeight(result.get())) + ")");
    });
}

}  // namespace

// Only thumbnail takes the failed flag: it works through several inputs and carries on after an
// error. Resize and rotate have a single input and let their exceptions reach the caller.
void AddGeometryCommands(CLI::App& app, Context& context, bool& failed) {
    AddResize(app, context);
    AddThumbnail(app, context, failed);
    AddRotate(app, context);
}

}  // namespace imageproc
