/*
 * Reports a run on stdout, flushing after each report so that it gets through a pipe at once.
 * StreamResults stores the run's name and extra checks and wraps GoogleTest's default printer; the
 * wrapper counts ended tests, and PrintRunEndingTest reads the same state. Progress stands apart,
 * timing one loop at a time in its own statics.
 */
#include "progress.h"
#include "forwarding_listener.h"
#include <windows.h>
#include <cstdio>
#include <string>

namespace standin {

namespace {

const char* RunName = nullptr;
int Ended = 0;
int ChecksAfter = 0;

int RunTotal()
{
    // Asked anew for each line, since the count follows the test filter.
    return ::testing::UnitTest::GetInstance()->test_to_run_count() + ChecksAfter;
}

std::string Seconds(long long ms)
{
    char b[32];
    snprintf(b, sizeof b, "%.1f s", (double)ms / 1000.0);
    return b;
}

// GoogleTest's own printer, with its line at each test's end replaced.
class ResultStream : public ForwardingListener {
public:
    using ForwardingListener::ForwardingListener;

private:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const ::testing::TestResult& r = *test.result();
        const char* result = r.Skipped() ? "skipped" : r.Failed() ? "FAILED" : "passed";
        printf("%s: %d/%d %s %s.%s (%s)\n", RunName, ++Ended, RunTotal(), result,
               test.test_suite_name(), test.name(), Seconds(r.elapsed_time()).c_str());
        fflush(stdout);
    }
    void OnTestPartResult(const ::testing::TestPartResult& r) override
    {
        Printer->OnTestPartResult(r);
        fflush(stdout);
    }
};

}  // namespace

void StreamResults(::testing::TestEventListeners& listeners, const char* runName, int checksAfter)
{
    RunName = runName;
    ChecksAfter = checksAfter;
    // Release hands over the default printer without deleting it, and Append gives the listener
    // list ownership of the wrapper.
    listeners.Append(new ResultStream(listeners.Release(listeners.default_result_printer())));
}

void PrintRunEndingTest(const char* name, const char* why)
{
    // The test never reached OnTestEnd, so its number is Ended + 1; a null RunName means results
    // are not streamed.
    if (RunName)
        printf("%s: %d/%d FAILED %s (%s)\n", RunName, Ended + 1, RunTotal(), name, why);
    else
        printf("[  FAILED  ] %s (%s)\n", name, why);
    fflush(stdout);
}

void Progress(const char* what, const char* unit, long done, long total)
{
    static DWORD start = 0, last = 0;
    static std::string loop;
    const DWORD now = GetTickCount();
    // A first step or another loop's name restarts the clock and prints nothing.
    if (done <= 1 || loop != what) {
        loop = what;
        start = last = now;
        return;
    }
    // Unsigned subtraction survives the tick count's wraparound. Passing this also means at least
    // 10 s since start, so the rate never divides by zero.
    if (now - last < 10000 || done >= total)
        return;
    last = now;
    // 960 steps in 10000 ms make 96 steps/s; with 200000 in total, 199040 remain, about 2073 s,
    // shown as 35 min.
    const double rate = (double)done * 1000.0 / (double)(now - start);
    const long left = (long)((double)(total - done) / rate);
    char when[32];
    if (left >= 120)
        snprintf(when, sizeof when, "%ld min", (left + 30) / 60);
    else
        snprintf(when, sizeof when, "%ld s", left);
    printf("progress: %s %ld/%ld %s, %.0f %s/s, about %s left\n", what, done, total, unit, rate,
           unit, when);
    fflush(stdout);
}

}  // namespace standin
