// Which scan path the processor runs: cpuid and xgetbv, read with the
// instructions themselves (no runtime library, no heap).
#pragma once
#include <stdint.h>
#include "scan.h"

struct CpuidAnswer {
    uint32_t Eax, Ebx, Ecx, Edx;
};
typedef CpuidAnswer (*CpuidQuery)(uint32_t leaf, uint32_t subleaf);
// Only asked when cpuid reports OSXSAVE: without it the instruction faults.
typedef uint64_t (*XgetbvQuery)(uint32_t index);

// The fastest path the processor and its operating system allow, from their
// answers: AVX2 needs cpuid 7's AVX2 bit, AVX, and the system saving the
// vector registers' upper halves (OSXSAVE, XCR0 bits 1 and 2); SSE2 needs its
// cpuid 1 bit.
ScanPath BestScanPath(CpuidQuery cpuid, XgetbvQuery xgetbv);

// The best path for the processor this runs on.
ScanPath ProcessorScanPath();

// Puts this processor's best path into use (ScanPathInUse tells which), once,
// when the module loads.
void SelectScanPath();
