// What every command shares: the options of the program itself.
#pragma once

namespace CLI {
class App;
}

namespace imageproc {

struct Context {
    bool verbose = false;
};

// -v/--verbose and --no-rotate on a subcommand, so that they may follow the
// command's arguments.
void AddCommonFlags(CLI::App& command, Context& context);

// Each adds one subcommand, with its help text and examples, whose callback
// runs the command (throwing ToolError on failure, or setting `failed` when
// some of several inputs failed and the others were done).
void AddFiltersCommand(CLI::App& app, Context& context);
void AddApplyCommand(CLI::App& app, Context& context, bool& failed);
// When the command line names a filter after "apply", its help describes that
// filter's values first.
void DescribeFilterInHelp(CLI::App& app, int argc, char** argv);
void AddGeometryCommands(CLI::App& app, Context& context, bool& failed);
void AddShadowCommand(CLI::App& app, Context& context);
void AddConvertCommand(CLI::App& app, Context& context);
void AddInfoCommand(CLI::App& app, Context& context, bool& failed);
void AddGalleryCommand(CLI::App& app, Context& context, bool& failed);

}  // namespace imageproc
