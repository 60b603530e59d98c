// imageproc gallery IN DIR
#include <CLI/CLI.hpp>

#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Context.h"
#include "Effects.h"
#include "FilterRequestBuilder.h"
#include "FilterRun.h"
#include "GalleryPage.h"
#include "ImageFiles.h"
#include "Progress.h"
#include "Thumbnail.h"
#include "ToolError.h"

namespace imageproc {
namespace fs = std::filesystem;
namespace {

// Keeps letters and digits, lowercased, and turns each other byte into '_': id 304 with the name
// "FlipHorizontal" gives "304-fliphorizontal.png". The leading id keeps two names apart that
// become equal this way. The cast to unsigned char is needed because the cctype functions are
// undefined for negative values.
std::string FileNameFor(const Effect& filter) {
    std::string name = std::to_string(filter.id) + "-";
    for (char c : std::string(filter.name))
        name.push_back(std::isalnum(static_cast<unsigned char>(c))
                           ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                           : '_');
    return name + ".png";
}

// Side of the square the contact sheet's thumbnails fit in, in pixels.
constexpr int kThumbnailBox = 240;
// Serves both as the folder on disk and as the prefix of the links in the page, so the two cannot
// drift apart.
constexpr const char* kThumbnailFolder = "thumbs";

// Creates the folder when missing; the reason given is the one creating it failed for.
void EnsureFolder(const std::string& folder) {
    std::error_code ec;
    // Follows links, so a link to an existing folder is accepted as the folder.
    if (fs::is_directory(fs::u8path(folder), ec)) return;
    // symlink_status does not follow links, so a link whose target is missing also counts as being
    // in the way.
    if (fs::exists(fs::symlink_status(fs::u8path(folder), ec)))
        throw ToolError(folder + ": cannot create the folder: a file of that name is in the way");
    // The returned bool is ignored, because it is also false when nothing had to be created; ec
    // tells whether it failed.
    fs::create_directories(fs::u8path(folder), ec);
    if (ec) throw ToolError(folder + ": cannot create the folder: " + ec.message());
    if (!fs::is_directory(fs::u8path(folder), ec)) throw ToolError(folder + ": cannot create the folder");
}

struct GalleryOptions {
    std::string input, folder;
};

}  // namespace

void AddGalleryCommand(CLI::App& app, Context& context, bool& failed) {
    auto options = std::make_shared<GalleryOptions>();
    CLI::App* command = app.add_subcommand(
        "gallery",
        "Apply every filter to one picture and write the results with an index.html contact sheet");
    AddCommonFlags(*command, context);
    command->add_option("IN", options->input, "Input image")->required();
    command->add_option("DIR", options->folder, "Output folder (created when missing)")->required();
    command->footer(
        "Writes DIR/<id>-<name>.png for every catalogue filter and every effect reached\n"
        "by id, a thumbnail of each in DIR/thumbs/, and DIR/index.html showing them with\n"
        "the values used; open it in a browser.\n\n"
        "Example:\n"
        "  imageproc gallery samples/astronaut.jpg out/gallery");
    command->callback([options, &context, &failed] {
        // The picture is read first, so that a bad input leaves no folders behind.
        Image source = LoadImage32(options->input);
        EnsureFolder(options->folder);
        const fs::path thumbnails = fs::u8path(options->folder) / kThumbnailFolder;
        EnsureFolder(thumbnails.u8string());

        // Collected before the loop because the progress line needs the total. The lists are
        // temporary, but the pointers in them refer to effects that the lists do not own.
        std::vector<const Effect*> effects;
        for (const auto& list : {ListedEffects(), IdOnlyEffects()})
            for (const Effect* e : list)
                if (!IsGeometry(*e)) effects.push_back(e);

        std::vector<GalleryCard> cards;
        Progress progress(static_cast<int>(effects.size()), context.verbose);
        for (std::size_t i = 0; i < effects.size(); ++i) {
            const Effect& filter = *effects[i];
            progress.Step(static_cast<int>(i + 1), filter.name);
            const FilterRequest request = DefaultRequest(filter);
            const std::string file = FileNameFor(filter);
            const std::string path = (fs::u8path(options->folder) / fs::u8path(file)).u8string();
            // Caught per effect: a ToolError costs this one picture and the loop goes on, while an
            // exception of another type ends the command.
            try {
                // The same source serves each effect in turn, so RunEffect must leave it
                // unchanged, or later pictures would build on earlier ones. The last argument is
                // the raw switch, off here as it is by default in apply.
                Image result = RunEffect(source.get(), request, filter.name, false);
                // Both pictures exist before either is written, so that an
                // effect is on disk with its thumbnail or not at all.
                Image preview = MakeThumbnail(result.get(), kThumbnailBox);
                SaveImage(result.get(), path);
                const std::string thumbnail = std::string(kThumbnailFolder) + "/" + file;
                SaveImage(preview.get(), (fs::u8path(options->folder) / fs::u8path(thumbnail)).u8string());
                // Added only after both saves returned, so the page never shows an effect whose
                // files could not be written.
                cards.push_back({file, thumbnail, filter.name, filter.id,
                                 DescribeValues(filter, request)});
                if (context.verbose) PrintNote("wrote " + path);
            } catch (const ToolError& error) {
                // Removes the progress line first, so that the message does not run into it.
                progress.Clear();
                PrintError(error.what());
                failed = true;
            }
        }
        progress.Clear();
        // Written last, from the cards that succeeded; if each effect failed, the page is still
        // written, without cards. Its heading gets the input's file name, not the whole path.
        const std::string index = (fs::u8path(options->folder) / "index.html").u8string();
        SaveText(RenderGalleryPage(fs::u8path(options->input).filename().u8string(), cards), index);
        if (context.verbose) PrintNote("wrote " + index);
    });
}

}  // namespace imageproc
