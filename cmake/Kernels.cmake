# Row kernels: every fast (SIMD) kernel has a plain loop beside it, which is the
# reference its results are compared with byte for byte. The plain loops are
# always built; KELTO_PLAIN_KERNELS=ON builds them alone.
#
# SSE2 kernels are the baseline of both targets (the 32-bit Windows build
# compiles everything with -msse2 already). AVX2 kernels are built on x86-64
# only, each in its own source compiled with -mavx2, and run when the processor
# has AVX2 (image/KernelLevel.h picks the level once). AVX-512 kernels (F, BW
# and VBMI), for the families that gain from 512-bit lanes or byte permutes,
# are built and chosen the same way.
option(KELTO_PLAIN_KERNELS "Build the plain row loops alone, without the SIMD kernels" OFF)

set(KELTO_SSE2_KERNELS OFF)
set(KELTO_AVX2_KERNELS OFF)
set(KELTO_AVX512_KERNELS OFF)
if(NOT KELTO_PLAIN_KERNELS AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i686|i386|x86)$")
  set(KELTO_SSE2_KERNELS ON)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(KELTO_AVX2_KERNELS ON)
    set(KELTO_AVX512_KERNELS ON)
  endif()
endif()

# kelto_kernels(target [SSE2 sources...] [AVX2 sources...] [AVX512 sources...]):
# adds the fast sources that this build makes and tells the target's code which
# levels exist (KELTO_SSE2_KERNELS, KELTO_AVX2_KERNELS, KELTO_AVX512_KERNELS),
# so that its kernel tables name only functions that are compiled.
function(kelto_kernels target)
  cmake_parse_arguments(K "" "" "SSE2;AVX2;AVX512" ${ARGN})
  if(KELTO_SSE2_KERNELS)
    target_sources(${target} PRIVATE ${K_SSE2})
    target_compile_definitions(${target} PRIVATE KELTO_SSE2_KERNELS=1)
  endif()
  if(KELTO_AVX2_KERNELS)
    target_sources(${target} PRIVATE ${K_AVX2})
    set_source_files_properties(${K_AVX2} PROPERTIES COMPILE_OPTIONS "-mavx2")
    target_compile_definitions(${target} PRIVATE KELTO_AVX2_KERNELS=1)
  endif()
  if(KELTO_AVX512_KERNELS)
    target_sources(${target} PRIVATE ${K_AVX512})
    set_source_files_properties(${K_AVX512} PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw;-mavx512vbmi")
    target_compile_definitions(${target} PRIVATE KELTO_AVX512_KERNELS=1)
  endif()
endfunction()
