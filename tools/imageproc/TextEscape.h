// Escaping for the JSON listing and the HTML contact sheet.
#pragma once

#include <string>

namespace imageproc {

std::string JsonString(const std::string& text);  // with the quotes
std::string HtmlText(const std::string& text);    // element text and attribute values

}  // namespace imageproc
