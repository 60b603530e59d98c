#include "image/KernelLevel.h"

#include <atomic>

namespace kelto {
namespace {

KernelLevel DetectBestLevel() {
#if defined(KELTO_AVX2_KERNELS)
    __builtin_cpu_init();
#if defined(KELTO_AVX512_KERNELS)
    // The 512-bit kernels use the foundation, the byte and word instructions and
    // the byte permutes.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        return KernelLevel::Avx512;
#endif
    if (__builtin_cpu_supports("avx2")) return KernelLevel::Avx2;
#endif
#if defined(KELTO_SSE2_KERNELS)
    // Both targets require SSE2 of the processor.
    return KernelLevel::Sse2;
#else
    return KernelLevel::Plain;
#endif
}

std::atomic<int>& ActiveLevel() {
    static std::atomic<int> level{static_cast<int>(BestKernelLevel())};
    return level;
}

}  // namespace

KernelLevel BestKernelLevel() {
    static const KernelLevel best = DetectBestLevel();
    return best;
}

KernelLevel ActiveKernelLevel() {
    return static_cast<KernelLevel>(ActiveLevel().load(std::memory_order_relaxed));
}

KernelLevel UseKernelLevel(KernelLevel level) {
    const KernelLevel best = BestKernelLevel();
    const KernelLevel active = level < best ? level : best;
    ActiveLevel().store(static_cast<int>(active), std::memory_order_relaxed);
    return active;
}

}  // namespace kelto
