// Turns what a person typed (named parameters and raw request values) into a
// FilterRequest, checked against the catalogue's ranges.
#pragma once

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

// Throws a usage ToolError naming the parameter and the range. Values that
// are not given take the effect table's defaults, which show the effect.
// Colour values are typed RRGGBB and sent as the request wants them.
FilterRequest BuildRequest(const Effect& filter, const TypedValues& typed);

// Every value at its default.
FilterRequest DefaultRequest(const Effect& filter);

// A request value as a person writes it (RRGGBB for colours).
std::string ShownValue(const ValueSlot& slot, int32_t value);
// "1..60, default 8: side of the square window averaged, in pixels".
std::string SlotSummary(const ValueSlot& slot);
// "--Radius 1..60, default 8 (request value 0): side of ...", or for a value
// without a name "--value 3=V (colour) RRGGBB, default 000000: shadow colour".
std::string ParameterLine(const ValueSlot& slot);

// "Radius=8, value 3=20" for messages and the contact sheet.
std::string DescribeValues(const Effect& filter, const FilterRequest& request);

}  // namespace imageproc
