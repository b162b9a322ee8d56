// Runs scan tests once on each path: a suite derives its fixture from
// EveryScanPath, writes TEST_P and names itself in SCAN_PATHS_INSTANTIATE. A
// path the processor here cannot run is skipped, and says so.
#pragma once
#include <gtest/gtest.h>
#include <ostream>
#include "engine/processor.h"

inline const char* ScanPathName(ScanPath path)
{
    switch (path) {
    case ScanPortable: return "portable";
    case ScanSse2: return "sse2";
    case ScanAvx2: return "avx2";
    }
    return "unknown";
}

// So that a failing test's parameter reads "avx2", not a control character.
inline void PrintTo(ScanPath path, std::ostream* os)
{
    *os << ScanPathName(path);
}

class EveryScanPath : public ::testing::TestWithParam<ScanPath> {
protected:
    void SetUp() override
    {
        if (GetParam() > ProcessorScanPath())
            GTEST_SKIP() << "this processor cannot run the " << ScanPathName(GetParam()) << " path";
        UseScanPath(GetParam());
    }
    void TearDown() override { UseScanPath(ScanPortable); }
};

#define SCAN_PATHS_INSTANTIATE(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Path, Suite, ::testing::Values(ScanPortable, ScanSse2, ScanAvx2),     \
                             [](const ::testing::TestParamInfo<ScanPath>& info) {                  \
                                 return std::string(ScanPathName(info.param));                     \
                             })
