// The constant filter catalogue that hosts list to build their user interface.
#pragma once

#include "Kelto_ImageProc.h"

namespace kelto {

constexpr int kCatalogueSize = 20;

// Record index of the catalogue, or null outside 0 .. kCatalogueSize - 1.
const FilterItem* CatalogueRecord(int index);
// The first record whose id is filterId, or null.
const FilterItem* FindCatalogueRecord(int filterId);
// True when at least one descriptor of the record is enabled.
bool HasEnabledParameter(const FilterItem& item);

}  // namespace kelto
