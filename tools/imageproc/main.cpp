// imageproc: the library's filters, geometry and file formats from a shell.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <exception>

#include "Context.h"
#include "Kelto_ImageProc.h"
#include "Progress.h"
#include "ToolError.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Run(int argc, char** argv) {
    using namespace imageproc;
    Context context;
    bool failed = false;

    CLI::App app{"Apply the filters, geometry and file formats of the Kelto_ImageProc library "
                 "to image files.",
                 "imageproc"};
    app.require_subcommand(1, 1);
    app.add_flag("-v,--verbose", context.verbose, "Report each file written on standard error");
    app.set_version_flag("--version", std::to_string(KELTO_IMAGEPROC_VERSION_MAJOR) + "." +
                                          std::to_string(KELTO_IMAGEPROC_VERSION_MINOR));
    app.footer(
        "Inputs of every format the library decodes are read at 32 bits per pixel;\n"
        "the output format follows OUT's extension: bmp, png, jpg/jpeg, gif, tif/tiff, webp.\n"
        "Run 'imageproc COMMAND --help' for a command's options and examples.\n\n"
        "Examples:\n"
        "  imageproc filters\n"
        "  imageproc apply GaussBlur photo.jpg -o soft.png --Radius 8\n"
        "  imageproc resize photo.jpg small.jpg 320x240 --fit --mode bicubic\n"
        "  imageproc gallery photo.jpg out/gallery");

    AddFiltersCommand(app, context);
    AddApplyCommand(app, context, failed);
    AddGeometryCommands(app, context, failed);
    AddShadowCommand(app, context);
    AddConvertCommand(app, context);
    AddInfoCommand(app, context, failed);
    AddGalleryCommand(app, context, failed);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& success) {
        return app.exit(success);
    } catch (const CLI::ParseError& error) {
        // One line: the parser's reason and where the usage is described.
        const auto commands = app.get_subcommands();
        const std::string help =
            commands.empty() ? "imageproc --help" : "imageproc " + commands.front()->get_name() + " --help";
        PrintError(std::string(error.what()) + " (see '" + help + "')");
        return kExitUsage;
    } catch (const ToolError& error) {
        PrintError(error.what());
        return error.kind() == ToolError::Kind::Usage ? kExitUsage : kExitFailure;
    }
    return failed ? kExitFailure : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        imageproc::PrintError("out of memory");
    } catch (const std::exception& error) {
        imageproc::PrintError(error.what());
    }
    return kExitFailure;
}
