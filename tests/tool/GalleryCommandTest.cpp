// `imageproc gallery`: one result per effect, a thumbnail of each, and a
// contact sheet that refers to exactly those files.

#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// Every value of attribute="..." in the page.
void CollectAttribute(const std::string& page, const std::string& attribute,
                      std::set<std::string>& values) {
    const std::string opener = " " + attribute + "=\"";
    for (size_t at = page.find(opener); at != std::string::npos; at = page.find(opener, at)) {
        at += opener.size();
        const size_t end = page.find('"', at);
        if (end == std::string::npos) break;
        values.insert(page.substr(at, end - at));
    }
}

class GalleryCommand : public ToolTest {};

TEST_F(GalleryCommand, WritesOneFilePerEffectAndAnIndexOfExactlyThose) {
    // Wider than the thumbnails' 240-pixel box, so they are made smaller.
    const std::string picture = Path("wide.png");
    WritePng(picture, 300, 120, [](int x, int y) {
        return 0xFF000000u | (static_cast<uint32_t>(x & 0xFF) << 16) |
               (static_cast<uint32_t>(y * 2) << 8) | static_cast<uint32_t>((x ^ y) & 0xFF);
    });
    const std::vector<std::string> args = {"gallery", picture, Path("gallery")};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    EXPECT_EQ(run.out + run.err, "");

    // The ids the library's catalogue describes, plus those served by id only.
    std::set<int> ids = {4, 304, 310, 313, 320, 321, 322};
    for (int id = -1000; id <= 1000; ++id) {
        FilterItem item{};
        if (IRGetFilterParam(id, &item)) ids.insert(id);
    }

    std::set<std::string> results = FilesIn(Path("gallery"));
    ASSERT_EQ(results.erase("index.html"), 1u);
    ASSERT_EQ(results.erase("thumbs"), 1u);
    std::set<int> resultIds;
    for (const std::string& name : results) {
        resultIds.insert(std::stoi(name));
        const Pixels picture = Load32(Path("gallery/" + name));
        EXPECT_GT(picture.width, 0) << name;
    }
    EXPECT_EQ(resultIds, ids);
    EXPECT_EQ(resultIds.size(), results.size()) << "one file per effect";

    const std::string page = ReadBytes(Path("gallery/index.html"));
    std::set<std::string> sources, links;
    CollectAttribute(page, "src", sources);
    CollectAttribute(page, "href", links);
    std::set<std::string> thumbnails;
    for (const std::string& name : results) thumbnails.insert("thumbs/" + name);
    EXPECT_EQ(sources, thumbnails);
    EXPECT_EQ(links, results);
    EXPECT_EQ(FilesIn(Path("gallery/thumbs")), results);
    // A thumbnail keeps its result's proportions within the box.
    for (const std::string& name : {std::string("300-invert.png"), std::string("3-gaussblur.png")}) {
        const Pixels result = Load32(Path("gallery/" + name));
        const Pixels thumbnail = Load32(Path("gallery/thumbs/" + name));
        EXPECT_EQ(result.width, 300) << name;
        EXPECT_EQ(thumbnail.width, 240) << name;
        EXPECT_EQ(thumbnail.height, 96) << name;
    }
    for (int id : ids) {
        FilterItem item{};
        if (!IRGetFilterParam(id, &item)) continue;
        std::string name;
        for (int i = 0; i < 64 && item.name[i]; ++i) name.push_back(static_cast<char>(item.name[i]));
        EXPECT_NE(page.find("<b>" + name + "</b>"), std::string::npos) << name;
    }
}

// Thumbnails of results more than twice the box average blocks first, so a
// pattern finer than their pixels shows as its mean.
TEST_F(GalleryCommand, ThumbnailsOfLargeResultsAverageFinePatterns) {
    const std::string picture = Path("checks.png");
    WritePng(picture, 600, 200, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    const std::vector<std::string> args = {"gallery", picture, Path("gallery")};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    for (const char* name : {"300-invert.png", "303-flipvertical.png"}) {
        const Pixels thumbnail = Load32(Path(std::string("gallery/thumbs/") + name));
        ASSERT_EQ(thumbnail.width, 240) << name;
        ASSERT_EQ(thumbnail.height, 80) << name;
        for (int y = 0; y < thumbnail.height; ++y)
            for (int x = 0; x < thumbnail.width; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(thumbnail.At(x, y)[c], 128, 2) << name << " " << x << "," << y;
    }
}

}  // namespace
}  // namespace tooltest
