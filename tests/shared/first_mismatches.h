// For a test whose loop checks thousands of inputs: the first few mismatches
// are reported in full, the rest only counted, so that one fault met at
// every position reads as a few failures and a number.
#pragma once
#include <gtest/gtest.h>

class FirstMismatches {
public:
    explicit FirstMismatches(int shown = 3) : Shown(shown) {}
    ~FirstMismatches()
    {
        if (Seen > Shown)
            ADD_FAILURE() << Seen - Shown << " more mismatches in this test, not shown (the first "
                          << Shown << " are above)";
    }
    // Called on a mismatch: true while it is still one to report in full.
    bool Report() { return ++Seen <= Shown; }

private:
    int Shown;
    int Seen = 0;
};
