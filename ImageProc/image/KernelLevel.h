// Which implementation of the row kernels runs.
//
// A fast kernel (SSE2, AVX2, AVX-512) always has a plain loop beside it that gives the
// same bytes: the set's plain member, or, where that is null, the loop its caller
// runs at the plain level. A kernel family lists its implementations in a KernelSet and
// asks it for the function once per operation; the set answers with the best
// one the build has, the processor runs and the active level allows. Tests
// lower the level to compare a fast kernel with its plain loop.
#pragma once

namespace kelto {

enum class KernelLevel : int { Plain = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3 };

// The best level this build and processor offer (Plain when the build has
// only the plain loops); found once.
KernelLevel BestKernelLevel();

// The level kernels run at now: the best one unless lowered.
KernelLevel ActiveKernelLevel();

// Makes kernels run at level, or at the best one if that is lower; returns the
// level now active. Not meant to change while other threads run operations.
KernelLevel UseKernelLevel(KernelLevel level);

template <typename Fn>
struct KernelSet {
    Fn plain;
    Fn sse2 = nullptr;  // null when not built
    Fn avx2 = nullptr;
    Fn avx512 = nullptr;  // families that gain from it have one

    Fn Get() const {
        const KernelLevel level = ActiveKernelLevel();
        if (avx512 && level >= KernelLevel::Avx512) return avx512;
        if (avx2 && level >= KernelLevel::Avx2) return avx2;
        if (sse2 && level >= KernelLevel::Sse2) return sse2;
        return plain;
    }
};

}  // namespace kelto

// In a KernelSet initialiser: the function when its level is built, else null,
// so that a build without that level never names it.
#if defined(KELTO_SSE2_KERNELS)
#define KELTO_SSE2_KERNEL(fn) fn
#else
#define KELTO_SSE2_KERNEL(fn) nullptr
#endif
#if defined(KELTO_AVX2_KERNELS)
#define KELTO_AVX2_KERNEL(fn) fn
#else
#define KELTO_AVX2_KERNEL(fn) nullptr
#endif
#if defined(KELTO_AVX512_KERNELS)
#define KELTO_AVX512_KERNEL(fn) fn
#else
#define KELTO_AVX512_KERNEL(fn) nullptr
#endif
