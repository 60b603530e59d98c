// "Did you mean": the nearest of some names to a mistyped one.
#pragma once

#include <string>
#include <vector>

namespace imageproc {

// The name closest to `typed` by edits (letters inserted, removed, changed or
// swapped), ignoring letter case; empty when none is within a third of its
// length (at least 2 edits).
std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

}  // namespace imageproc
