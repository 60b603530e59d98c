#include "Context.h"

#include <CLI/CLI.hpp>

namespace imageproc {

void AddVerboseFlag(CLI::App& command, Context& context) {
    command.add_flag("-v,--verbose", context.verbose, "Report each file written on standard error");
}

}  // namespace imageproc
