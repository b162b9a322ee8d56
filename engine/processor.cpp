#include "processor.h"
#include <cpuid.h>

namespace {

enum : uint32_t {
    Leaf1EdxSse2 = 1u << 26,
    Leaf1EcxOsxsave = 1u << 27,
    Leaf1EcxAvx = 1u << 28,
    Leaf7EbxAvx2 = 1u << 5,
    Xcr0SseAndAvxState = 0x6,
};

// Every i686 has cpuid, so it is asked without probing for it.
CpuidAnswer ThisCpuid(uint32_t leaf, uint32_t subleaf)
{
    CpuidAnswer a;
    __cpuid_count(leaf, subleaf, a.Eax, a.Ebx, a.Ecx, a.Edx);
    return a;
}

uint64_t ThisXgetbv(uint32_t index)
{
    uint32_t low, high;
    __asm__ __volatile__("xgetbv" : "=a"(low), "=d"(high) : "c"(index));
    return (uint64_t)high << 32 | low;
}

}  // namespace

ScanPath BestScanPath(CpuidQuery cpuid, XgetbvQuery xgetbv)
{
    const uint32_t maxLeaf = cpuid(0, 0).Eax;
    if (maxLeaf < 1)
        return ScanPortable;
    const CpuidAnswer one = cpuid(1, 0);
    if (!(one.Edx & Leaf1EdxSse2))
        return ScanPortable;
    if (!(one.Ecx & Leaf1EcxOsxsave) || !(one.Ecx & Leaf1EcxAvx))
        return ScanSse2;
    if ((xgetbv(0) & Xcr0SseAndAvxState) != Xcr0SseAndAvxState)
        return ScanSse2;
    // Asked beyond its last leaf, a processor may answer with another leaf's bits.
    if (maxLeaf < 7 || !(cpuid(7, 0).Ebx & Leaf7EbxAvx2))
        return ScanSse2;
    return ScanAvx2;
}

ScanPath ProcessorScanPath()
{
    return BestScanPath(ThisCpuid, ThisXgetbv);
}

void SelectScanPath()
{
    UseScanPath(ProcessorScanPath());
}
