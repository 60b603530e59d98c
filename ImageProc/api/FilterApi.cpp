// Exported entries of the filter catalogue and of filter requests.
#include <cstring>

#include "Kelto_ImageProc.h"
#include "api/ExportGuard.h"
#include "filters/engine/Catalogue.h"
#include "filters/engine/Dispatch.h"

extern "C" {

// Callers can walk the filter catalogue by index or look a record up by id, receive a copy in
// their own FilterItem, and then submit a request to run a filter.
KELTO_API int KELTO_CALL IRGetFilterCount(void) {
    return kelto::Guarded(0, [&] { return kelto::kCatalogueSize; });
}

KELTO_API int KELTO_CALL IRGetFilterItem(int index, FilterItem* out) {
    const FilterItem* item = kelto::CatalogueRecord(index);
    // The null test on item must stay ahead of HasEnabledParameter, which dereferences it. A 0 can
    // also mean a record with no enabled parameter, so a loop over the count should skip it, not
    // stop.
    if (item == nullptr || out == nullptr || !kelto::HasEnabledParameter(*item)) return 0;
    std::memcpy(out, item, sizeof(FilterItem));
    return 1;
}

KELTO_API int KELTO_CALL IRGetFilterParam(int filterId, FilterItem* out) {
    const FilterItem* item = kelto::FindCatalogueRecord(filterId);
    // No enabled-parameter test here: a record refused by index can still be fetched by id.
    if (item == nullptr || out == nullptr) return 0;
    std::memcpy(out, item, sizeof(FilterItem));
    return 1;
}

KELTO_API int KELTO_CALL IRImageFitler(DibImage* destination, DibImage* source,
                                       const FilterRequest* request, void*, void*) {
    // The two unnamed pointers of the signature are ignored.
    return kelto::Guarded(0, [&] { return kelto::DispatchFilter(destination, source, request); });
}

}  // extern "C"
