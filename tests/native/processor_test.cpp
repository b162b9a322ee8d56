// The choice of scan path from faked cpuid and xgetbv answers: a processor
// whose answers a path's instructions or state need must get a lesser path.
#include <gtest/gtest.h>
#include <string>
#include "engine/processor.h"
#include "scan_paths.h"

namespace {

// The processor the fake queries describe.
struct FakeProcessor {
    uint32_t MaxLeaf;
    uint32_t Leaf1Ecx, Leaf1Edx;
    uint32_t Leaf7Ebx;
    uint64_t Xcr0;
    // Asked past MaxLeaf, it answers with its last leaf's bits, as some do.
    uint32_t PastLastLeafEbx;
};

FakeProcessor Fake;
bool XgetbvAsked;
bool XgetbvFaulted;  // asked while cpuid reported no OSXSAVE: a #UD on hardware

CpuidAnswer FakeCpuid(uint32_t leaf, uint32_t)
{
    if (leaf > Fake.MaxLeaf)
        return {0, Fake.PastLastLeafEbx, 0, 0};
    switch (leaf) {
    case 0: return {Fake.MaxLeaf, 0x756E6547, 0x6C65746E, 0x49656E69};
    case 1: return {0x000306C3, 0, Fake.Leaf1Ecx, Fake.Leaf1Edx};
    case 7: return {0, Fake.Leaf7Ebx, 0, 0};
    }
    return {0, 0, 0, 0};
}

uint64_t FakeXgetbv(uint32_t index)
{
    XgetbvAsked = true;
    if (!(Fake.Leaf1Ecx & (1u << 27)))
        XgetbvFaulted = true;
    return index == 0 ? Fake.Xcr0 : 0;
}

enum : uint32_t {
    Sse = 1u << 25,
    Sse2 = 1u << 26,  // cpuid 1 edx
    Osxsave = 1u << 27,
    Avx = 1u << 28,  // cpuid 1 ecx
    Avx2 = 1u << 5,  // cpuid 7 ebx
};

TEST(BestScanPath, FollowsWhatTheProcessorAndItsSystemReport)
{
    struct Case {
        const char* name;
        FakeProcessor cpu;
        ScanPath expected;
    } cases[] = {
        {"Pentium III: SSE, no SSE2", {2, 0, Sse, 0, 0, 0}, ScanPortable},
        {"no leaf 1 at all", {0, Osxsave | Avx, Sse | Sse2, Avx2, 7, 0}, ScanPortable},
        {"Pentium 4: SSE2", {2, 0, Sse | Sse2, 0, 0, 0}, ScanSse2},
        {"Westmere: SSE2, no AVX", {11, 0, Sse | Sse2, 0, 0, 0}, ScanSse2},
        {"AVX2 but the system does not save vector state (no OSXSAVE)",
         {13, Avx, Sse | Sse2, Avx2, 7, 0},
         ScanSse2},
        {"AVX2, OSXSAVE, but XCR0 lacks the upper halves",
         {13, Osxsave | Avx, Sse | Sse2, Avx2, 3, 0},
         ScanSse2},
        {"AVX2 without AVX", {13, Osxsave, Sse | Sse2, Avx2, 7, 0}, ScanSse2},
        {"Sandy Bridge: AVX, no AVX2", {13, Osxsave | Avx, Sse | Sse2, 0, 7, 0}, ScanSse2},
        {"last leaf 6, whose bits would read as AVX2",
         {6, Osxsave | Avx, Sse | Sse2, 0, 7, Avx2},
         ScanSse2},
        {"Haswell: AVX2 with the state saved",
         {13, Osxsave | Avx, Sse | Sse2, Avx2, 7, 0},
         ScanAvx2},
        {"AVX2 reported, SSE2 masked off", {13, Osxsave | Avx, Sse, Avx2, 7, 0}, ScanPortable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fake = c.cpu;
        XgetbvAsked = XgetbvFaulted = false;
        EXPECT_STREQ(ScanPathName(BestScanPath(FakeCpuid, FakeXgetbv)), ScanPathName(c.expected));
        EXPECT_FALSE(XgetbvFaulted) << "xgetbv asked without OSXSAVE";
    }
}

TEST(SelectScanPath, PutsThisProcessorsBestPathIntoUse)
{
    UseScanPath(ScanPortable);
    SelectScanPath();
    const ScanPath chosen = ScanPathInUse();
    EXPECT_EQ(chosen, ProcessorScanPath());
    // Every x86-64 processor has SSE2.
    EXPECT_GE(chosen, ScanSse2);
    UseScanPath(ScanPortable);
}

}  // namespace
