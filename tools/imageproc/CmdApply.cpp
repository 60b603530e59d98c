// imageproc apply FILTER IN... (-o OUT | --out-dir DIR) [--PARAM VALUE ...] [--value N=V ...]
#include <CLI/CLI.hpp>

#include <memory>

#include "Batch.h"
#include "Context.h"
#include "Effects.h"
#include "FilterRequestBuilder.h"
#include "FilterRun.h"
#include "ImageFiles.h"
#include "Progress.h"
#include "Suggest.h"
#include "ToolError.h"

namespace imageproc {
namespace {

// Filled while the command line is parsed and read by the command's callback. The named, raw and
// force members of values come from the parameter options, --value and --force, and BuildRequest
// later turns them into one request.
struct ApplyOptions {
    std::string filter;
    std::vector<std::string> inputs;
    OutputTarget output;
    TypedValues values;
    bool raw = false;
};

// Names that must not become parameter options because the command line uses them itself. Letter
// case is ignored, as it is for the parameter options. An option added to this command needs its
// name here too, if a parameter could share it.
bool IsReservedName(const std::string& name) {
    for (const char* reserved : {"output", "out-dir", "format", "value", "force", "help", "verbose",
                                 "version", "raw", "in-place", "jobs", "no-rotate"})
        if (EqualsIgnoreCase(name, reserved)) return true;
    return false;
}

// Returns a reference to the effect or throws UsageError, so callers need no null check. The label
// of an id-only effect is not accepted as a name, but gets a message giving the id to type
// instead.
const Effect& FindFilter(const std::string& nameOrId) {
    if (const Effect* effect = FindEffect(nameOrId)) return *effect;
    // 'imageproc filters' shows the effects outside the catalogue by id and label.
    for (const Effect* e : IdOnlyEffects())
        if (EqualsIgnoreCase(e->name, nameOrId))
            throw UsageError("unknown filter '" + nameOrId + "': " + e->name +
                             " is reached by its id, " + std::to_string(e->id));
    // Only listed names are offered as suggestions, since those are the ones that can be typed; an
    // empty result from NearestName drops the hint.
    std::vector<std::string> names;
    for (const Effect* e : ListedEffects()) names.push_back(e->name);
    const std::string nearest = NearestName(nameOrId, names);
    throw UsageError("unknown filter '" + nameOrId + "'" +
                     (nearest.empty() ? std::string() : " (did you mean '" + nearest + "'?)") +
                     "; see 'imageproc filters' for names and ids");
}

// Each filter that has the parameter, with its range and default.
std::string OptionHelp(const std::string& name) {
    std::string text;
    // Keeps the part of each summary before its first colon. Without a colon, find gives npos and
    // substr keeps the whole text.
    for (const Effect* e : ListedEffects())
        if (const ValueSlot* slot = FindSlot(*e, name); slot && slot->listed)
            text += (text.empty() ? "" : "; ") + std::string(e->name) + " " +
                    SlotSummary(*slot).substr(0, SlotSummary(*slot).find(':'));
    return text;
}

std::string FilterHelp(const Effect& filter) {
    std::string text = std::string(filter.name) + " (id " + std::to_string(filter.id) + ")";
    if (UsedSlots(filter).begin() == UsedSlots(filter).end()) return text + " has no parameters.";
    text += " takes these values; one left out takes its default:";
    for (const ValueSlot& v : UsedSlots(filter)) text += "\n  " + ParameterLine(v);
    return text;
}

// Handles what the parser left over because of allow_extras. It needs the filter, since a useful
// message about an unknown option lists that filter's parameters.
void RejectExtras(const CLI::App& command, const Effect& filter) {
    const std::vector<std::string> extras = command.remaining();
    if (extras.empty()) return;
    const std::string& first = extras.front();
    // A bare "--" has no name to look up and gets the general message below.
    if (first.rfind("--", 0) == 0 && first.size() > 2) {
        // For "--Foo=3" the '=' is at 5, so 3 characters from position 2 give "Foo". Without '=',
        // the count is huge and substr stops at the end of the text.
        const std::string name = first.substr(2, first.find('=') - 2);
        TypedValues probe;
        // The "0" is only a filler: the call is made for its complaint about the name. Should it
        // not throw, the general message follows.
        probe.named.push_back({name, "0"});
        BuildRequest(filter, probe);  // throws the message naming the filter's parameters
    }
    throw UsageError("unexpected argument '" + first + "'");
}

}  // namespace

// Puts the chosen filter's own values at the top of the help footer. It reads argv directly
// because help is printed during parsing, before the command's callback could look up the filter.
// Call it after AddApplyCommand, as get_subcommand throws when "apply" is not registered, and
// before parsing.
void DescribeFilterInHelp(CLI::App& app, int argc, char** argv) {
    CLI::App* command = app.get_subcommand("apply");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) != "apply") continue;
        for (int j = i + 1; j < argc; ++j) {
            // The first word without a leading '-' is the only one tried; if it names no effect,
            // the footer stays as it is.
            if (argv[j][0] == '-') continue;
            if (const Effect* effect = FindEffect(argv[j]))
                command->footer(FilterHelp(*effect) + "\n\n" + command->get_footer());
            return;
        }
    }
}

void AddApplyCommand(CLI::App& app, Context& context, bool& failed) {
    // The options are shared with the callbacks, which run during parsing, after this function has
    // returned. context and failed are captured by reference instead, so the caller must keep them
    // alive until then.
    auto options = std::make_shared<ApplyOptions>();
    CLI::App* command = app.add_subcommand("apply", "Apply a filter to one or more images");
    AddCommonFlags(*command, context);
    command->add_option("FILTER", options->filter,
                        "Catalogue name (any letter case) or filter id")
        ->required();
    command->add_option("IN", options->inputs, "Input images ('-' for standard input)")->required();
    AddOutputOptions(*command, options->output);
    command->add_option("--value", options->values.raw,
                        "Set request value N directly (N from 0 to 6); reaches every id")
        ->type_name("N=V")
        ->allow_extra_args(false);  // one N=V per --value, so inputs may follow
    command->add_flag("--force", options->values.force,
                      "Send values outside the catalogue's range anyway");
    command->add_flag("--raw", options->raw,
                      "The library's own result: GaussBlur then counts pixels outside the "
                      "picture as transparent (a faded frame); by default the picture's edges "
                      "are extended for it");

    // The parameter options are the listed values of the effect table.
    for (const std::string& name : ParameterNames()) {
        if (IsReservedName(name)) continue;
        try {
            command
                ->add_option_function<std::string>(
                    "--" + name,
                    [options, name](const std::string& value) {
                        options->values.named.push_back({name, value});
                    },
                    OptionHelp(name))
                ->ignore_case()
                ->type_name("VALUE");
        } catch (const CLI::ConstructionError&) {
            // A name the parser cannot take as an option is still reachable through --value.
        }
    }
    // Lets the parser accept unknown arguments, so that RejectExtras can report them once the
    // filter is known.
    command->allow_extras();
    command->footer(
        "Values left out take defaults that show the effect; 'imageproc filters' lists\n"
        "them with their units and meaning, and 'imageproc apply FILTER --help' those of\n"
        "one filter. Values outside the range are refused unless --force. Colours are\n"
        "written RRGGBB.\n\n"
        "Examples:\n"
        "  imageproc apply GaussBlur photo.jpg -o soft.png --Radius 8\n"
        "  imageproc apply HueSaturation photo.jpg -o pale.jpg --Hue 100 --Saturation 50\n"
        "  imageproc apply 4 logo.png -o shadow.png --value 3=203040   # DropShadow colour\n"
        "  imageproc apply 310 photo.jpg -o whirl.png --value 3=90 --value 4=30\n"
        "  imageproc apply Mosaic *.jpg --out-dir mosaics --format png --Depth 12 -j 4\n"
        "  cat a.jpg | imageproc apply Invert - -o - --format png > b.png\n\n"
        "Splash scatters its dots with one random sequence for the whole run: with several\n"
        "inputs on several threads (-j), which dots each result gets depends on the order\n"
        "in which the threads reach it; -j 1 gives the same results every run.");

    // The whole command line is checked before a picture is read. OutputPaths comes after
    // BuildRequest because it may create the output folder, and a mistyped value should not leave
    // one behind.
    command->callback([options, command, &context, &failed] {
        const Effect& filter = FindFilter(options->filter);
        RejectExtras(*command, filter);
        const FilterRequest request = BuildRequest(filter, options->values);
        const std::vector<OutputFile> outputs = OutputPaths(options->inputs, options->output);
        if (context.verbose)
        {
            const std::string values = DescribeValues(filter, request);
            PrintNote(std::string(filter.name) + " (id " + std::to_string(filter.id) + "): " +
                      (values.empty() ? std::string("no parameters") : values));
        }
        const bool raw = options->raw;
        // The job may run on several threads at once. What it captures by reference is only read,
        // and each call owns its two images, so anything added here that is written to needs its
        // own locking.
        const bool allDone = RunBatch(
            options->inputs, outputs, options->output, context.verbose,
            [&](const std::string& input, const OutputFile& output) {
                Image source = LoadImage32(input);
                Image result = RunEffect(source.get(), request, input, raw);
                SaveImage(result.get(), output.path, output.format);
            });
        // Set only on failure and never reset to false, so a failure recorded elsewhere is kept.
        if (!allDone) failed = true;
    });
}

}  // namespace imageproc
