// imageproc info [--json] IN...
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <utility>

#include "ColourCount.h"
#include "Context.h"
#include "ImageFiles.h"
#include "Orientation.h"
#include "Progress.h"
#include "TextEscape.h"
#include "ToolError.h"

namespace imageproc {
namespace {

// Examine fills this in, and Line or Json turns it into text. The orientation stays 1, meaning no
// turn, unless one is read from a named file.
struct Facts {
    std::string file;
    int width = 0, height = 0, bits = 0;
    ColourSummary colours;
    int orientation = 1;
};

// Measures the decoded picture first and then corrects the size by the orientation. What
// LoadImageAsStored or ReadOrientation throws passes through to the caller's loop.
Facts Examine(const std::string& path) {
    Image image = LoadImageAsStored(path);
    Facts facts;
    facts.file = path;
    facts.width = DIGetWidth(image.get());
    facts.height = DIGetHeight(image.get());
    facts.bits = DIGetBitCount(image.get());
    facts.colours = SummariseColours(image.get());
    // The orientation is read through the path in a second step, which a standard stream does not
    // offer, so it keeps the default 1 and the decoded size stands.
    if (IsStandardStream(path)) return facts;
    // Both tests below are needed: a picture decoded as 300x400 with orientation 6 goes back to
    // 400x300 only if the decoder had already turned it. One left as stored has the right size
    // already.
    facts.orientation = ReadOrientation(path);
    // The size as the file stores it, which is what the line reports.
    if (SwapsSides(facts.orientation) && DecodedUpright(path)) std::swap(facts.width, facts.height);
    return facts;
}

std::string Line(const Facts& f) {
    std::string text = f.file + ": " + std::to_string(f.width) + "x" + std::to_string(f.height) +
                       ", " + std::to_string(f.bits) + " bits, " +
                       std::to_string(f.colours.colours) +
                       (f.colours.colours == 1 ? " colour" : " colours");
    if (f.colours.tableEntries)
        text += " (colour table of " + std::to_string(f.colours.tableEntries) + ")";
    text += f.colours.transparent ? ", transparent" : ", opaque";
    // A stored 400x300 with orientation 6 ends in "(turned upright on load: 300x400)"; an
    // orientation that keeps the sides closes the bracket without a size.
    if (f.orientation != 1)
        text += ", EXIF orientation " + std::to_string(f.orientation) + " (turned upright on load" +
                (SwapsSides(f.orientation) ? ": " + std::to_string(f.height) + "x" +
                                                 std::to_string(f.width) + ")"
                                           : std::string(")"));
    return text;
}

// No quotes are put around the file name here, so JsonString has to supply them with the escaping.
// Unlike Line, this writes out an orientation of 1 and a colour table of 0 too.
std::string Json(const Facts& f) {
    return "{\"file\":" + JsonString(f.file) + ",\"width\":" + std::to_string(f.width) +
           ",\"height\":" + std::to_string(f.height) + ",\"bits\":" + std::to_string(f.bits) +
           ",\"colours\":" + std::to_string(f.colours.colours) +
           ",\"colourTable\":" + std::to_string(f.colours.tableEntries) +
           ",\"transparent\":" + (f.colours.transparent ? "true" : "false") +
           ",\"orientation\":" + std::to_string(f.orientation) + "}";
}

struct InfoOptions {
    std::vector<std::string> inputs;
    bool json = false;
};

}  // namespace

void AddInfoCommand(CLI::App& app, Context& context, bool& failed) {
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned. The callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand(
        "info", "Show size, depth, colours and transparency of images as decoded");
    AddCommonFlags(*command, context);
    command->add_option("IN", options->inputs, "Input images ('-' for standard input)")
        ->required();
    command->add_flag("--json", options->json,
                      "Machine-readable: [{file,width,height,bits,colours,colourTable,"
                      "transparent,orientation}]");
    command->footer(
        "One line per file: the size and depth as the file stores them, the number of\n"
        "different colours the pixels use, whether any is less than opaque, and the EXIF\n"
        "orientation when it is not the stored one, e.g.\n"
        "  photo.jpg: 512x512, 24 bits, 98207 colours, opaque\n"
        "  icon.gif: 32x32, 8 bits, 16 colours (colour table of 256), transparent\n\n"
        "Examples:\n"
        "  imageproc info photo.jpg\n"
        "  imageproc info --json *.png *.gif");
    command->callback([options, &failed] {
        std::string json;
        // The try block sits inside the loop, so a ToolError for one input marks the run as failed
        // and the next input is still examined.
        for (const std::string& path : options->inputs) {
            try {
                const Facts facts = Examine(path);
                // The opening bracket goes before the first success, not the first input, so a
                // failed first file leaves no stray comma.
                if (options->json) json += (json.empty() ? "[\n " : ",\n ") + Json(facts);
                else std::printf("%s\n", Line(facts).c_str());
            } catch (const ToolError& error) {
                // Lines still buffered for standard output go out first, so the error appears
                // after the results of the files before it.
                std::fflush(stdout);
                PrintError(error.what());
                failed = true;
            }
        }
        // The array is printed in one piece at the end; if each input failed it is still valid
        // JSON, "[]".
        if (options->json) std::printf("%s\n", json.empty() ? "[]" : (json + "\n]").c_str());
    });
}

}  // namespace imageproc
