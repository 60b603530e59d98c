/*
 * Adds the flags the subcommands share; one is written into the caller's Context, which must
 * outlive parsing, the other goes to the image loader's setting.
 */
#include "Context.h"

#include <CLI/CLI.hpp>

#include "ImageFiles.h"

namespace imageproc {

void AddCommonFlags(CLI::App& command, Context& context) {
    command.add_flag("-v,--verbose", context.verbose, "Report each file written on standard error");
    command.add_flag_callback(
        "--no-rotate", [] { SetKeepStoredOrientation(true); },
        "Keep JPEG, WebP and TIFF pictures as stored instead of turning them upright by their "
        "EXIF orientation");
}

}  // namespace imageproc
