// For a test whose loop checks thousands of inputs: the first few mismatches
// are reported in full, the rest only counted, so that one fault met at
// every position reads as a few failures and a number.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

class FirstMismatches {
public:
    explicit FirstMismatches(int shown = 3) : Shown(shown) {}
    ~FirstMismatches()
    {
        if (Seen > Shown)
            ADD_FAILURE() << Seen - Shown << Summary << Shown << " are above)";
    }
    // Called on a mismatch: true while it is still one to report in full.
    bool Report() { return ++Seen <= Shown; }

    // The mismatches a failure's message says were counted and not shown
    // (0 for any other failure): the native tests' main folds them into its
    // line of what it did not show.
    static int CountIn(const char* message)
    {
        const char* at = message ? strstr(message, Summary) : nullptr;
        if (!at)
            return 0;
        while (at > message && at[-1] >= '0' && at[-1] <= '9')
            --at;
        return atoi(at);
    }

private:
    static constexpr const char* Summary = " more mismatches in this test, not shown (the first ";
    int Shown;
    int Seen = 0;
};
