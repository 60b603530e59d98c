// Turns what a person typed (named parameters and raw request values) into a
// FilterRequest, checked against the catalogue's ranges.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Effects.h"
#include "Kelto_ImageProc.h"

namespace imageproc {

struct TypedValues {
    // (parameter name as typed, value text), in the order given.
    std::vector<std::pair<std::string, std::string>> named;
    // "N=V" texts from --value.
    std::vector<std::string> raw;
    // Send values outside the catalogue's range anyway.
    bool force = false;
};

// Throws a usage ToolError naming the parameter and the range. Catalogue
// parameters that are not given take 0, or the nearest end of their range
// when 0 lies outside it.
FilterRequest BuildRequest(const Effect& filter, const TypedValues& typed);

// A request from values chosen by the program itself (the gallery); each
// catalogue value is brought into its range.
FilterRequest RequestWithValues(const Effect& filter, const std::map<int, int32_t>& values);

// "Radius=8, value 3=20" for messages and the contact sheet.
std::string DescribeValues(const Effect& filter, const FilterRequest& request);

}  // namespace imageproc
