#include "progress.h"
#include <windows.h>
#include <cstdio>
#include <memory>
#include <string>

namespace standin {

namespace {

const char* RunName = nullptr;
int Ended = 0;
int ChecksAfter = 0;

int RunTotal()
{
    return ::testing::UnitTest::GetInstance()->test_to_run_count() + ChecksAfter;
}

std::string Seconds(long long ms)
{
    char b[32];
    snprintf(b, sizeof b, "%.1f s", (double)ms / 1000.0);
    return b;
}

// GoogleTest's own printer, with its line at each test's end replaced.
class ResultStream : public ::testing::TestEventListener {
public:
    explicit ResultStream(::testing::TestEventListener* printer) : Printer(printer) {}

private:
    std::unique_ptr<::testing::TestEventListener> Printer;

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const ::testing::TestResult& r = *test.result();
        const char* result = r.Skipped() ? "skipped" : r.Failed() ? "FAILED" : "passed";
        printf("%s: %d/%d %s %s.%s (%s)\n", RunName, ++Ended, RunTotal(), result,
               test.test_suite_name(), test.name(), Seconds(r.elapsed_time()).c_str());
        fflush(stdout);
    }
    // The rest as GoogleTest prints it.
    void OnTestProgramStart(const ::testing::UnitTest& u) override
    {
        Printer->OnTestProgramStart(u);
    }
    void OnTestIterationStart(const ::testing::UnitTest& u, int i) override
    {
        Printer->OnTestIterationStart(u, i);
    }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override
    {
        Printer->OnEnvironmentsSetUpStart(u);
    }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override
    {
        Printer->OnEnvironmentsSetUpEnd(u);
    }
    void OnTestSuiteStart(const ::testing::TestSuite& s) override { Printer->OnTestSuiteStart(s); }
    void OnTestStart(const ::testing::TestInfo& t) override { Printer->OnTestStart(t); }
    void OnTestDisabled(const ::testing::TestInfo& t) override { Printer->OnTestDisabled(t); }
    void OnTestPartResult(const ::testing::TestPartResult& r) override
    {
        Printer->OnTestPartResult(r);
        fflush(stdout);
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& s) override { Printer->OnTestSuiteEnd(s); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override
    {
        Printer->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override
    {
        Printer->OnEnvironmentsTearDownEnd(u);
    }
    void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override
    {
        Printer->OnTestIterationEnd(u, i);
    }
    void OnTestProgramEnd(const ::testing::UnitTest& u) override { Printer->OnTestProgramEnd(u); }
};

}  // namespace

void StreamResults(::testing::TestEventListeners& listeners, const char* runName, int checksAfter)
{
    RunName = runName;
    ChecksAfter = checksAfter;
    listeners.Append(new ResultStream(listeners.Release(listeners.default_result_printer())));
}

void PrintRunEndingTest(const char* name, const char* why)
{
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
    if (done <= 1 || loop != what) {
        loop = what;
        start = last = now;
        return;
    }
    if (now - last < 10000 || done >= total)
        return;
    last = now;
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
