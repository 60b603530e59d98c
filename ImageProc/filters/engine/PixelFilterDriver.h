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
#include <cstring>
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

// The pixels of row y inside the pass, row addressing the first of them.
template <class Filter>
void FilterPassRow(DibImage& image, Filter& filter, const RECT& pass, int y, uint8_t* row,
                   int step) {
    if constexpr (HasRowKernel<Filter>::value) {
        filter.Filter::ApplyToRow(image, y, pass.left, pass.right, row, step);
    } else {
        for (int x = pass.left; x < pass.right; ++x, row += step)
            filter.Filter::ApplyToPixel(image, x, y, row);
    }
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
        detail::FilterPassRow(image, filter, pass, y, row, step);
    });
    filter.EndPass(image);
}

// The pass of a row-local filter (each pixel's result reads nothing but its own
// row, and its hooks read no pixels) from a separate source into a destination
// of the source's shape whose rows lie in its buffer: each source row is copied
// and filtered while it is in the cache, rows in the order of memory (the
// bottom row first; a row-local result does not depend on the order). The
// bytes are those of copying the whole source first and running
// RunPixelFilterAs on the copy.
template <class Filter>
void RunRowFilterInto(DibImage& destination, const DibImage& source, Filter& filter) {
    RECT pass;
    const bool runs = detail::BeginFilterPass(destination, filter, pass);
    const size_t pitch = static_cast<size_t>(destination.Pitch());
    const int step = destination.BitCount() / 8;
    for (int y = destination.Height() - 1; y >= 0; --y) {
        std::memcpy(destination.Row(y), source.Row(y), pitch);
        if (runs && y >= pass.top && y < pass.bottom)
            detail::FilterPassRow(destination, filter, pass, y,
                                  destination.PixelAddress(pass.left, y), step);
    }
    if (runs) filter.EndPass(destination);
}

}  // namespace kelto
