// The zoom blur of 32-bit pictures at the AVX2 level (ZoomRows.h): blocks of
// eight output pixels, a row's blocks in chunks, each chunk's samples fetched
// and summed one pair of sample indices at a time along it, then divided
// exactly. The sums are those of the plain loops, so the bytes are too.
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "filters/effects/ZoomRows.h"

namespace kelto {
namespace zoom_rows {
namespace {

// Sums of eight pixels, four words each (blue, green, red weighted by alpha,
// then alpha): pair[j] holds pixels j and j + 4.
struct BlockSums {
    __m256i pair[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                       _mm256_setzero_si256()};

    // Adds two samples of the eight pixels (one 32-bit word a pixel, in the
    // block's order; a sample of zero words adds nothing): each pixel's words
    // of both side by side, so that one multiply-add of words gives the sums
    // of both products (and of both alphas) in 32 bits.
    __attribute__((always_inline)) void Add(__m256i first, __m256i second) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i ones = _mm256_set_epi16(1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
        // Words (blue, blue', green, green', red, red', alpha, alpha') of one
        // pixel in each half, and their weights (alpha, alpha') thrice, then 1, 1.
        const __m256i pick = _mm256_setr_epi8(12, 13, 14, 15, 12, 13, 14, 15, 12, 13, 14, 15, -1,
                                              -1, -1, -1, 12, 13, 14, 15, 12, 13, 14, 15, 12, 13,
                                              14, 15, -1, -1, -1, -1);
        const __m256i low = _mm256_unpacklo_epi8(first, zero);
        const __m256i lowNext = _mm256_unpacklo_epi8(second, zero);
        const __m256i high = _mm256_unpackhi_epi8(first, zero);
        const __m256i highNext = _mm256_unpackhi_epi8(second, zero);
        const __m256i both[4] = {
            _mm256_unpacklo_epi16(low, lowNext), _mm256_unpackhi_epi16(low, lowNext),
            _mm256_unpacklo_epi16(high, highNext), _mm256_unpackhi_epi16(high, highNext)};
        for (int j = 0; j < 4; ++j) {
            const __m256i weights = _mm256_or_si256(_mm256_shuffle_epi8(both[j], pick), ones);
            // Words up to 255, so the signed products and their sums are exact.
            pair[j] = _mm256_add_epi32(pair[j], _mm256_madd_epi16(both[j], weights));
        }
    }
};

// floor(n / d) in each word, for n below 2^31 and d in 1 .. 2^24 - 1 (words
// whose divisor is 0 get some value). Both convert to single precision within
// one rounding (d exactly), so the estimate is within 2^-23 of n / d relatively
// and its truncation, for quotients up to 255, the quotient or one off; the
// remainder n - q d says which.
__m256i ExactQuotients(__m256i n, __m256i d) {
    const __m256 estimate = _mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d));
    __m256i q = _mm256_cvttps_epi32(estimate);
    const __m256i r = _mm256_sub_epi32(n, _mm256_mullo_epi32(q, d));
    // r < 0: one less; r >= d: one more (each compare yields -1 where it holds).
    q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(_mm256_setzero_si256(), r));
    return _mm256_sub_epi32(q, _mm256_cmpgt_epi32(r, _mm256_sub_epi32(d, _mm256_set1_epi32(1))));
}

// Pixel j of pair p's low half is block pixel p, of its high half p + 4.
__m256i PairCounts(__m256i counts, int p) {
    return _mm256_permutevar8x32_epi32(counts, _mm256_setr_epi32(p, p, p, p, p + 4, p + 4, p + 4,
                                                                 p + 4));
}

// The block's eight output pixels from its sums; old holds the pixels as they
// are, whose colours stay where the new alpha is 0.
__attribute__((always_inline)) inline __m256i Means(const BlockSums& sums, __m256i counts, __m256i old) {
    __m256i q[4];
    for (int p = 0; p < 4; ++p) {
        const __m256i s = sums.pair[p];
        // Colours by the alpha sum, alpha by the count.
        const __m256i divisors =
            _mm256_blend_epi32(_mm256_shuffle_epi32(s, 0xFF), PairCounts(counts, p), 0x88);
        q[p] = ExactQuotients(s, divisors);
    }
    // Words 0 .. 255 (or anything where the alpha sum is 0, and then the alpha
    // is 0 too and the colours are not taken): saturating packs make bytes in
    // the block's order, pixels 0 .. 3 | 4 .. 7.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(q[0], q[1]),
                                              _mm256_packus_epi32(q[2], q[3]));
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i clear =
        _mm256_cmpeq_epi32(_mm256_and_si256(bytes, alphaMask), _mm256_setzero_si256());
    return _mm256_blendv_epi8(bytes, _mm256_andnot_si256(alphaMask, old), clear);
}

// Up to this sample index the eight columns a block samples lie within 16
// pixels: consecutive columns x + trunc((x - cx) k / 50) rise by 1, and over
// seven steps by at most 7 + floor(7 k / 50) + 1, which is 15 for k <= 57.
constexpr int kMaxContiguous = 57;

// Blocks whose sums a row keeps at once (4 KiB).
constexpr int kChunkBlocks = 32;

// Eight pixels of the 16 from p, pixel i at offset[i] (0 .. 15).
__m256i FromSixteen(const uint8_t* p, __m256i offset) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    // The permutes look at the offsets' low three bits only.
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, offset),
                              _mm256_permutevar8x32_epi32(high, offset),
                              _mm256_cmpgt_epi32(offset, _mm256_set1_epi32(7)));
}

int HorizontalMax(__m256i v) {
    __m128i m = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_max_epi32(m, _mm_shuffle_epi32(m, 0x4E));
    m = _mm_max_epi32(m, _mm_shuffle_epi32(m, 0xB1));
    return _mm_cvtsi128_si32(m);
}

int HorizontalMin(__m256i v) {
    __m128i m = _mm_min_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, 0x4E));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, 0xB1));
    return _mm_cvtsi128_si32(m);
}

}  // namespace

void ZoomRowAvx2(const ZoomRow& row) {
    const int width = row.width;
    // Up to kMaxContiguous the block's samples lie in a window of 16 pixels,
    // which a row of 16 or more holds whole.
    const bool windows = width >= 16;
    // The eight pixels of sample index k at the table's columns at.
    auto taken = [&](int k, const int32_t* at) {
        const __m256i sampled = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const uint8_t* picture = row.rows[k];
        if (k <= kMaxContiguous && windows) {
            const int32_t base = std::min(at[0], width - 16);
            return FromSixteen(picture + 4 * base,
                               _mm256_sub_epi32(sampled, _mm256_set1_epi32(base)));
        }
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(picture), sampled, 4);
    };
    // The same where only the lanes of taking take it, the others 0: their
    // columns may lie outside the row, so they are clamped into it first.
    auto takenBySome = [&](int k, const int32_t* at, __m256i taking) {
        const __m256i sampled = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const uint8_t* picture = row.rows[k];
        if (k <= kMaxContiguous && windows) {
            const __m256i clamped = _mm256_min_epi32(
                _mm256_max_epi32(sampled, _mm256_setzero_si256()), _mm256_set1_epi32(width - 1));
            const int32_t base = std::min(_mm256_cvtsi256_si32(clamped), width - 16);
            return _mm256_and_si256(
                taking, FromSixteen(picture + 4 * base,
                                    _mm256_sub_epi32(clamped, _mm256_set1_epi32(base))));
        }
        return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(),
                                           reinterpret_cast<const int*>(picture), sampled, taking,
                                           4);
    };

    // The row in chunks of blocks, each chunk's sums in memory: every sample
    // index walks its table row and picture row along the chunk, so each of
    // the many rows a pixel samples is read in one run rather than a little
    // for each block.
    BlockSums sums[kChunkBlocks];
    __m256i counts[kChunkBlocks];
    int all[kChunkBlocks], most[kChunkBlocks];
    for (int chunk = 0; chunk < width; chunk += 8 * kChunkBlocks) {
        const int blocks = std::min(kChunkBlocks, (width - chunk + 7) / 8);
        int chunkMost = 0;
        for (int b = 0; b < blocks; ++b) {
            const int x = chunk + 8 * b;
            const int lanes = std::min(width - x, 8);
            // Lanes beyond the row take no samples.
            const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(lanes),
                                                    _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            counts[b] = _mm256_and_si256(
                live, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.counts + x)));
            all[b] = lanes == 8 ? HorizontalMin(counts[b]) : 0;
            most[b] = HorizontalMax(counts[b]);
            chunkMost = std::max(chunkMost, most[b]);
            sums[b] = BlockSums();
        }
        // Sample indices two at a time: those every pixel of a block takes,
        // then those some take.
        for (int k = 0; k < chunkMost; k += 2) {
            const int32_t* columns = row.columns + static_cast<ptrdiff_t>(k) * width + chunk;
            for (int b = 0; b < blocks; ++b, columns += 8) {
                if (k + 1 < all[b]) {
                    sums[b].Add(taken(k, columns), taken(k + 1, columns + width));
                } else if (k < most[b]) {
                    const __m256i first =
                        k < all[b] ? taken(k, columns)
                                   : takenBySome(k, columns,
                                                 _mm256_cmpgt_epi32(counts[b], _mm256_set1_epi32(k)));
                    const __m256i second =
                        k + 1 < most[b]
                            ? takenBySome(k + 1, columns + width,
                                          _mm256_cmpgt_epi32(counts[b], _mm256_set1_epi32(k + 1)))
                            : _mm256_setzero_si256();
                    sums[b].Add(first, second);
                }
            }
        }
        for (int b = 0; b < blocks; ++b) {
            const int x = chunk + 8 * b;
            const int lanes = std::min(width - x, 8);
            uint8_t* out = row.out + 4 * x;
            if (lanes == 8) {
                const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Means(sums[b], counts[b], old));
            } else {
                uint8_t block[32] = {};
                std::memcpy(block, out, static_cast<size_t>(lanes) * 4);
                const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(block),
                                    Means(sums[b], counts[b], old));
                std::memcpy(out, block, static_cast<size_t>(lanes) * 4);
            }
        }
    }
}

}  // namespace zoom_rows
}  // namespace kelto
