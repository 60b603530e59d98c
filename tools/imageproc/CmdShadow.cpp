// imageproc shadow IN OUT [--blur N] [--color RRGGBB] [--opacity P] [--offset X,Y]
#include <CLI/CLI.hpp>

#include <memory>

#include "Batch.h"
#include "Context.h"
#include "FilterRequestBuilder.h"
#include "FilterRun.h"
#include "ImageFiles.h"
#include "IntegerText.h"
#include "Progress.h"
#include "ToolError.h"

namespace imageproc {
namespace {

constexpr int32_t kDropShadowId = 4;
// The shadow's blur sums a window of blur x blur pixels in 32-bit integers;
// 181 is where those sums would overflow.
constexpr int32_t kMaxBlur = 180;
// Limits each axis in both directions, so X and Y may run from -4096 to 4096.
constexpr int32_t kMaxOffset = 4096;

// Colour and offset stay text until the callback runs, so the defaults pass through the same
// parsers as typed values.
struct ShadowOptions {
    std::string input, output;
    int32_t blur = 10;
    std::string color = "000000";
    int32_t opacity = 60;
    std::string offset = "6,6";
    OutputTarget target;
};

}  // namespace

void AddShadowCommand(CLI::App& app, Context& context) {
    // Shared with the callback, which runs after this function has returned; the option bindings
    // below point into this object.
    auto options = std::make_shared<ShadowOptions>();
    CLI::App* command = app.add_subcommand(
        "shadow", "Put a soft drop shadow behind an image (the canvas grows to hold it)");
    AddCommonFlags(*command, context);
    command->add_option("IN", options->input, "Input image ('-' for standard input)")->required();
    command->add_option("OUT", options->output,
                        "Output image (png keeps the transparency; '-' for standard output)")
        ->required();
    AddSingleOutputOptions(*command, options->target);
    command->add_option("--blur", options->blur, "Blur window of the shadow, 0 to 180")
        ->capture_default_str();
    command->add_option("--color", options->color, "Shadow colour RRGGBB")->capture_default_str();
    command->add_option("--opacity", options->opacity, "Shadow opacity in percent, 0 to 100")
        ->capture_default_str();
    command->add_option("--offset", options->offset, "Shadow offset X,Y in pixels (right, down)")
        ->capture_default_str();
    command->footer(
        "Examples:\n"
        "  imageproc shadow logo.png logo-shadow.png\n"
        "  imageproc shadow photo.jpg framed.png --blur 20 --color 202040 --opacity 80 "
        "--offset 12,-8");
    // Every option is checked before the input is loaded, so a mistyped value costs no decoding
    // and leaves no output behind. The context is held by reference and must outlive parsing.
    command->callback([options, &context] {
        if (options->blur < 0 || options->blur > kMaxBlur)
            throw UsageError("--blur " + std::to_string(options->blur) + " is out of range: 0.." +
                             std::to_string(kMaxBlur));
        if (options->opacity < 0 || options->opacity > 100)
            throw UsageError("--opacity " + std::to_string(options->opacity) +
                             " is out of range: 0..100");
        const auto rgb = ParseRgb(options->color);
        if (!rgb) throw UsageError("--color '" + options->color + "': expected RRGGBB, e.g. 303030");
        const auto offset = ParseOffset(options->offset);
        // The empty result is tested first, because the comparisons after it read through the
        // optional. "12,-8" passes; "5000,0" is refused.
        if (!offset || offset->x < -kMaxOffset || offset->x > kMaxOffset ||
            offset->y < -kMaxOffset || offset->y > kMaxOffset)
            throw UsageError("--offset '" + options->offset + "': expected X,Y, each from " +
                             std::to_string(-kMaxOffset) + " to " + std::to_string(kMaxOffset));
        // Settles path and format before the filter runs, so a problem with the target shows up
        // ahead of the slow work.
        const OutputFile output = SingleOutput(options->input, options->output, options->target);

        // The braces zero the whole request, so values 1 and 2, which are not set below, go out as
        // 0.
        FilterRequest request{};
        request.id = kDropShadowId;
        request.value[0] = options->opacity;
        // The request carries colours with red in the low byte.
        const uint32_t red = (*rgb >> 16) & 0xFF, green = (*rgb >> 8) & 0xFF, blue = *rgb & 0xFF;
        // For 202040 the parts are red 0x20, green 0x20 and blue 0x40, which pack to 0x402020.
        request.value[3] = static_cast<int32_t>(red | (green << 8) | (blue << 16));
        request.value[4] = options->blur;
        request.value[5] = offset->x;
        request.value[6] = offset->y;

        // The input path goes along to RunFilter as the name for its error messages. Source and
        // result are separate images, each freed by its own owner when the callback ends.
        Image source = LoadImage32(options->input);
        Image result = RunFilter(source.get(), request, options->input);
        SaveImage(result.get(), output.path, output.format);
        // Read only now, when parsing has already set the flag.
        if (context.verbose) PrintNote("wrote " + options->output);
    });
}

}  // namespace imageproc
