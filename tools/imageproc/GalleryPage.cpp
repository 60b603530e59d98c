/*
 * Builds the whole contact sheet as one string in a single pass: a head with its styles inline,
 * one figure for each card in the order given, then the closing tags. Text from the caller goes
 * through HtmlText before it joins the markup; only the numeric id is added as it is.
 */
#include "GalleryPage.h"

#include "TextEscape.h"

namespace imageproc {

std::string RenderGalleryPage(const std::string& sourceName, const std::vector<GalleryCard>& cards) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>imageproc gallery: " + HtmlText(sourceName) + "</title>\n"
        "<style>\n"
        "body{font-family:sans-serif;margin:1.5em;background:#f4f4f4;color:#222}\n"
        "main{display:grid;grid-template-columns:repeat(auto-fill,minmax(220px,1fr));gap:1em}\n"
        "figure{margin:0;background:#fff;padding:.6em;border-radius:6px;"
        "box-shadow:0 1px 3px rgba(0,0,0,.2)}\n"
        // A checkerboard shows where a result is transparent.
        "img{display:block;width:100%;height:200px;object-fit:contain;"
        "background:repeating-conic-gradient(#ddd 0 25%,#fff 0 50%) 0 0/16px 16px}\n"
        "figcaption{margin-top:.4em;font-size:.9em}\n"
        "figcaption span{color:#666}\n"
        "</style>\n</head>\n<body>\n"
        "<h1>" + HtmlText(sourceName) + "</h1>\n"
        "<p>Each picture is one filter of the library at the values shown; "
        "click it for the full-size file.</p>\n<main>\n";
    for (const GalleryCard& card : cards) {
        // The paths are relative to the page, so the links work only when the page is saved in the
        // folder those paths start from.
        const std::string file = HtmlText(card.file);
        page += "<figure><a href=\"" + file + "\"><img src=\"" + HtmlText(card.thumbnail) +
                "\" alt=\"" +
                HtmlText(card.name) + "\" loading=\"lazy\"></a><figcaption><b>" +
                HtmlText(card.name) + "</b> <span>id " + std::to_string(card.id) + "</span><br>" +
                (card.values.empty() ? std::string("no parameters") : HtmlText(card.values)) +
                "</figcaption></figure>\n";
    }
    // With no cards the page is still complete, just with an empty grid.
    page += "</main>\n</body>\n</html>\n";
    return page;
}

}  // namespace imageproc
