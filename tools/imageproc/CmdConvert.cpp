// imageproc convert IN OUT
#include <CLI/CLI.hpp>

#include <memory>

#include "Context.h"
#include "ImageFiles.h"
#include "Progress.h"

namespace imageproc {

void AddConvertCommand(CLI::App& app, Context& context) {
    auto paths = std::make_shared<std::pair<std::string, std::string>>();
    CLI::App* command = app.add_subcommand(
        "convert", std::string("Write an image in another format, chosen by OUT's extension (") +
                       SupportedExtensions() + ")");
    AddVerboseFlag(*command, context);
    command->add_option("IN", paths->first, "Input image")->required();
    command->add_option("OUT", paths->second, "Output image")->required();
    command->footer(
        "Transparent parts become white in every format but png and bmp.\n\n"
        "Examples:\n"
        "  imageproc convert photo.jpg photo.png\n"
        "  imageproc convert scan.tif scan.webp");
    command->callback([paths, &context] {
        CheckOutputPath(paths->second);
        Image image = LoadImage32(paths->first);
        SaveImage(image.get(), paths->second);
        if (context.verbose) PrintNote("wrote " + paths->second);
    });
}

}  // namespace imageproc
