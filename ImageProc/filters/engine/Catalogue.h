// The constant filter catalogue that hosts list to build their user interface:
// a record for each listed row of the effect table, in the table's order.
#pragma once

#include "Kelto_ImageProc.h"
#include "filters/engine/EffectTable.h"

namespace kelto {

constexpr int CountListedEffects() {
    int count = 0;
    for (const Effect& effect : kEffects) count += effect.listed ? 1 : 0;
    return count;
}

constexpr int kCatalogueSize = CountListedEffects();

// Record index of the catalogue, or null outside 0 .. kCatalogueSize - 1.
const FilterItem* CatalogueRecord(int index);
// The first record whose id is filterId, or null.
const FilterItem* FindCatalogueRecord(int filterId);
// True when at least one descriptor of the record is enabled.
bool HasEnabledParameter(const FilterItem& item);

}  // namespace kelto
