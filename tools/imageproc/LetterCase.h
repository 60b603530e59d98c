// Names that match in any letter case (ASCII), as the command line takes them.
#pragma once

#include <string>

namespace imageproc {

std::string ToLower(std::string text);
bool EqualsIgnoreCase(const std::string& a, const std::string& b);

}  // namespace imageproc
