// The native tests' main: GoogleTest's own, but a run that fails in many
// places stays short. The run's first failures are printed in full, at most
// three of one test; past them a failing test gets a line saying how many
// of its failures were not shown and where the first was, and how many
// mismatches its loops counted past those (tests/shared/first_mismatches.h).
// WORDGLINT_ALL_FAILURES=1 prints every failure.
#include "first_mismatches.h"
#include "forwarding_listener.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int ShownInRun = 6;
const int ShownInTest = 3;

class BriefFailures : public ForwardingListener {
public:
    using ForwardingListener::ForwardingListener;

private:
    int ShownSoFar = 0;
    int InTest = 0;
    int Hidden = 0;
    int HiddenMismatches = 0;
    std::string FirstHidden;

    void OnTestStart(const ::testing::TestInfo& t) override
    {
        InTest = Hidden = HiddenMismatches = 0;
        FirstHidden.clear();
        Printer->OnTestStart(t);
    }
    void OnTestPartResult(const ::testing::TestPartResult& r) override
    {
        if (!r.failed() || (++InTest <= ShownInTest && ShownSoFar < ShownInRun)) {
            ShownSoFar += r.failed();
            Printer->OnTestPartResult(r);
            return;
        }
        if (const int mismatches = FirstMismatches::CountIn(r.message())) {
            HiddenMismatches += mismatches;
            return;
        }
        if (Hidden++ == 0)
            FirstHidden = std::string(r.file_name() ? r.file_name() : "?") + ":" +
                          std::to_string(r.line_number());
    }
    void OnTestEnd(const ::testing::TestInfo& t) override
    {
        std::string line;
        if (Hidden)
            line = std::to_string(Hidden) + (InTest > Hidden ? " more" : "") +
                   (Hidden == 1 ? " failure" : " failures") + " of this test not shown";
        if (HiddenMismatches)
            line += (Hidden ? ", and " : "") + std::to_string(HiddenMismatches) +
                    " more mismatches its loops counted" + (Hidden ? "" : ", not shown");
        if (Hidden)
            line += "; the first at " + FirstHidden;
        if (!line.empty())
            printf("(%s)\n", line.c_str());
        Printer->OnTestEnd(t);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const char* all = getenv("WORDGLINT_ALL_FAILURES");
    if (!(all && *all && *all != '0')) {
        ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
        listeners.Append(new BriefFailures(listeners.Release(listeners.default_result_printer())));
    }
    return RUN_ALL_TESTS();
}
