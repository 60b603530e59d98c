// imageproc info IN...
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "Context.h"
#include "ImageFiles.h"
#include "Progress.h"
#include "ToolError.h"

namespace imageproc {
namespace {

// Alpha that carries information: some value other than fully opaque. A
// channel that is 0 throughout is the spare byte of pixels without alpha
// (32-bit RGB bitmaps, colour tables of files without transparency).
struct AlphaSeen {
    bool nonZero = false;
    bool belowOpaque = false;

    void Add(const uint8_t* first, std::size_t count, std::size_t stride) {
        for (std::size_t i = 0; i < count; ++i) {
            nonZero |= first[i * stride] != 0;
            belowOpaque |= first[i * stride] != 255;
        }
    }
    bool Carried() const { return nonZero && belowOpaque; }
};

bool HasAlpha(DibImage* image, int colourEntries) {
    AlphaSeen seen;
    const int bits = DIGetBitCount(image);
    if (bits <= 8 && colourEntries > 0) {
        const auto* table = reinterpret_cast<const uint8_t*>(DIGetBitmapInfo(image)) + 40;
        seen.Add(table + 3, static_cast<std::size_t>(colourEntries), 4);
    } else if (bits == 32) {
        const auto* pixels = static_cast<const uint8_t*>(DIGetBits(image));
        const int width = DIGetWidth(image), height = DIGetHeight(image);
        const int pitch = DIGetPitch(image);
        if (!pixels || pitch < 4 * width) return false;
        for (int row = 0; row < height; ++row)
            seen.Add(pixels + static_cast<std::size_t>(row) * pitch + 3,
                     static_cast<std::size_t>(width), 4);
    }
    return seen.Carried();
}

void Describe(const std::string& path) {
    Image image = LoadImageNative(path);
    const int infoSize = DIGetBitmapInfoSize(image.get());
    const int entries = infoSize > 40 ? (infoSize - 40) / 4 : 0;
    const std::string table =
        entries ? std::to_string(entries) + " colour table entries" : "no colour table";
    std::printf("%s: %dx%d, %d bits, %s, %s\n", path.c_str(), DIGetWidth(image.get()),
                DIGetHeight(image.get()), DIGetBitCount(image.get()), table.c_str(),
                HasAlpha(image.get(), entries) ? "alpha" : "no alpha");
}

}  // namespace

void AddInfoCommand(CLI::App& app, Context& context, bool& failed) {
    auto inputs = std::make_shared<std::vector<std::string>>();
    CLI::App* command = app.add_subcommand(
        "info", "Show size, depth, colour-table size and alpha of images as decoded");
    AddVerboseFlag(*command, context);
    command->add_option("IN", *inputs, "Input images")->required();
    command->footer(
        "One line per file, e.g.\n"
        "  photo.jpg: 512x512, 24 bits, no colour table, no alpha\n"
        "  icon.gif: 32x32, 8 bits, 256 colour table entries, alpha\n\n"
        "Examples:\n"
        "  imageproc info photo.jpg\n"
        "  imageproc info *.png *.gif");
    command->callback([inputs, &context, &failed] {
        (void)context;
        for (const std::string& path : *inputs) {
            try {
                Describe(path);
            } catch (const ToolError& error) {
                std::fflush(stdout);
                PrintError(error.what());
                failed = true;
            }
        }
    });
}

}  // namespace imageproc
