// imageproc convert IN OUT
#include <CLI/CLI.hpp>

#include <memory>

#include "Batch.h"
#include "Context.h"
#include "ImageFiles.h"
#include "Progress.h"

namespace imageproc {

void AddConvertCommand(CLI::App& app, Context& context) {
    struct Options {
        std::string first, second;
        OutputTarget target;
    };
    // Shared with the callback, which runs after this function has returned; the parser writes
    // straight into these fields.
    auto paths = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "convert", std::string("Write an image in another format, chosen by OUT's extension (") +
                       SupportedExtensions() + ")");
    AddCommonFlags(*command, context);
    command->add_option("IN", paths->first, "Input image ('-' for standard input)")->required();
    command->add_option("OUT", paths->second, "Output image ('-' for standard output)")->required();
    AddSingleOutputOptions(*command, paths->target);
    command->footer(
        "Transparent parts become white in every format but png and bmp.\n\n"
        "Examples:\n"
        "  imageproc convert photo.jpg photo.png\n"
        "  imageproc convert scan.tif scan.webp\n"
        "  imageproc convert - - --format png < scan.webp > scan.png");
    command->callback([paths, &context] {
        // Settles the output before the input is read, so a usage error is reported without
        // decoding a picture or consuming standard input.
        const OutputFile output = SingleOutput(paths->first, paths->second, paths->target);
        Image image = LoadImage32(paths->first);
        // An empty format leaves the choice to the path's extension; it is set when that does not
        // decide, as with "-" and --format.
        SaveImage(image.get(), output.path, output.format);
        // Comes after the save, so a save that throws is not reported as written.
        if (context.verbose) PrintNote("wrote " + paths->second);
    });
}

}  // namespace imageproc
