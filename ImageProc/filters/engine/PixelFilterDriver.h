// The pass driver for filters whose concrete type is known where they run.
//
// It keeps the contract of RunPixelFilter (hooks in order, rows from the top,
// pixels from the left) but calls ApplyToPixel qualified by the concrete type,
// so the per-pixel call is resolved at compile time and inlined. A filter that
// offers ApplyToRow(image, y, left, right, row, step), doing for each pixel of
// the row exactly what ApplyToPixel would, gets whole rows instead; such row
// kernels are written so the compiler vectorises them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "filters/engine/PixelFilter.h"

namespace kelto {
namespace detail {

// Steps 1 to 5 of a pass: PrepareImage, AcceptsImage, the pass rectangle and
// BeginPass. False when the pass ends before BeginPass. On true, pass is the
// rectangle BeginPass left, clipped to the image, and empty when the image has
// no addressable pixels (a hook may have re-shaped it).
bool BeginFilterPass(DibImage& image, FCSinglePixelProcessBase& filter, RECT& pass);

template <class Filter, class = void>
struct HasRowKernel : std::false_type {};
template <class Filter>
struct HasRowKernel<Filter, std::void_t<decltype(std::declval<Filter&>().ApplyToRow(
                                std::declval<DibImage&>(), 0, 0, 0,
                                static_cast<uint8_t*>(nullptr), 0))>> : std::true_type {};

// Rows of the pass, each handed to visitRow(y, first pixel of the row, step).
template <class VisitRow>
void WalkPassRows(DibImage& image, const RECT& pass, VisitRow&& visitRow) {
    const int step = image.BitCount() / 8;
    for (int y = pass.top; y < pass.bottom; ++y)
        visitRow(y, image.PixelAddress(pass.left, y), step);
}

}  // namespace detail

// One pass of a filter of concrete type Filter (declare concrete filters final).
template <class Filter>
void RunPixelFilterAs(DibImage& image, Filter& filter) {
    static_assert(std::is_base_of<FCSinglePixelProcessBase, Filter>::value,
                  "a per-pixel filter");
    RECT pass;
    if (!detail::BeginFilterPass(image, filter, pass)) return;
    detail::WalkPassRows(image, pass, [&](int y, uint8_t* row, int step) {
        if constexpr (detail::HasRowKernel<Filter>::value) {
            filter.Filter::ApplyToRow(image, y, pass.left, pass.right, row, step);
        } else {
            for (int x = pass.left; x < pass.right; ++x, row += step)
                filter.Filter::ApplyToPixel(image, x, y, row);
        }
    });
    filter.EndPass(image);
}

}  // namespace kelto
