// What `imageproc --version` prints: the tool's and library's version and
// those of the codec libraries beneath them.
#pragma once

#include <string>

namespace imageproc {

std::string VersionText();

}  // namespace imageproc
