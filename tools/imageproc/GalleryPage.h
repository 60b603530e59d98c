// The contact sheet of a gallery run: one self-contained HTML page that
// opens from the disk, with no server and no other files than the results and
// their thumbnails.
#pragma once

#include <string>
#include <vector>

namespace imageproc {

struct GalleryCard {
    std::string file;       // the result, relative to the page
    std::string thumbnail;  // its small copy, relative to the page
    std::string name;
    int id = 0;
    std::string values;  // "Radius=8", or empty
};

std::string RenderGalleryPage(const std::string& sourceName, const std::vector<GalleryCard>& cards);

}  // namespace imageproc
