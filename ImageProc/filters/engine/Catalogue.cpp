#include "filters/engine/Catalogue.h"

#include <array>

namespace kelto {
namespace {

// Copies an ASCII name into a zero-filled UTF-16 field.
template <size_t N>
constexpr void CopyName(KeltoChar (&field)[N], const char* name) {
    for (size_t i = 0; i + 1 < N && name[i] != '\0'; ++i)
        field[i] = static_cast<KeltoChar>(name[i]);
}

// A record with a descriptor for each listed slot. Records whose parameters
// all sit at later request values carry a disabled descriptor 0 in front of
// them (empty name, max 255, min 0).
constexpr FilterItem RecordOf(const Effect& effect) {
    FilterItem item{};
    item.id = effect.id;
    CopyName(item.name, effect.name);
    bool anyListed = false, listedFirst = false;
    for (const ValueSlot& slot : effect.slots) {
        if (!slot.listed) continue;
        anyListed = true;
        listedFirst = listedFirst || slot.position == 0;
        FilterParamInfo& info = item.params[slot.position];
        info.enabled = 1;
        CopyName(info.name, slot.name);
        info.max = slot.max;
        info.min = slot.min;
    }
    if (anyListed && !listedFirst) item.params[0].max = 255;
    return item;
}

constexpr std::array<FilterItem, kCatalogueSize> MakeCatalogue() {
    std::array<FilterItem, kCatalogueSize> records{};
    size_t next = 0;
    for (const Effect& effect : kEffects)
        if (effect.listed) records[next++] = RecordOf(effect);
    return records;
}

constexpr std::array<FilterItem, kCatalogueSize> kCatalogue = MakeCatalogue();

}  // namespace

const FilterItem* CatalogueRecord(int index) {
    if (index < 0 || index >= kCatalogueSize) return nullptr;
    return &kCatalogue[static_cast<size_t>(index)];
}

const FilterItem* FindCatalogueRecord(int filterId) {
    for (const FilterItem& item : kCatalogue)
        if (item.id == filterId) return &item;
    return nullptr;
}

bool HasEnabledParameter(const FilterItem& item) {
    for (const FilterParamInfo& p : item.params)
        if (p.enabled != 0) return true;
    return false;
}

}  // namespace kelto
