// imageproc: the library's filters, geometry and file formats from a shell.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Context.h"
#include "Interrupt.h"
#include "Progress.h"
#include "Suggest.h"
#include "System.h"
#include "ToolError.h"
#include "Versions.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The parser would call a mistyped command an unexpected argument; naming it
// and the nearest command helps more.
void RefuseUnknownCommand(CLI::App& app, int argc, char** argv) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
        names.push_back(command->get_name());
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-v" || word == "--verbose") continue;
        if (!word.empty() && word[0] == '-') return;  // the parser's to judge
        if (std::find(names.begin(), names.end(), word) != names.end()) return;
        const std::string nearest = imageproc::NearestName(word, names);
        throw imageproc::UsageError(
            "unknown command '" + word + "'" +
            (nearest.empty() ? std::string() : " (did you mean '" + nearest + "'?)") +
            "; see 'imageproc --help' for the commands");
    }
}

int Run(int argc, char** argv) {
    using namespace imageproc;
    Context context;
    bool failed = false;

    CLI::App app{"Apply the filters, geometry and file formats of the Kelto_ImageProc library "
                 "to image files.",
                 "imageproc"};
    app.require_subcommand(1, 1);
    // Options start with '-' on every target: a word starting with '/' is a
    // path, as the parser would otherwise take it on Windows.
    app.allow_windows_style_options(false);
    app.add_flag("-v,--verbose", context.verbose, "Report each file written on standard error");
    app.set_version_flag("--version", VersionText(),
                         "Show the versions of the tool, the library and its codecs");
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
        RefuseUnknownCommand(app, argc, argv);
        DescribeFilterInHelp(app, argc, argv);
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
    imageproc::InstallInterruptHandling();
    imageproc::UseBinaryStandardStreams();
    try {
        // The words as UTF-8 on every target, in an argv of their own.
        std::vector<std::string> words = imageproc::CommandLineWords(argc, argv);
        std::vector<char*> wordPointers;
        for (std::string& word : words) wordPointers.push_back(word.data());
        wordPointers.push_back(nullptr);
        return Run(static_cast<int>(words.size()), wordPointers.data());
    } catch (const std::bad_alloc&) {
        imageproc::PrintError("out of memory");
    } catch (const std::exception& error) {
        imageproc::PrintError(error.what());
    }
    return kExitFailure;
}
