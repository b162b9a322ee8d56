// A GoogleTest event listener that hands every event on to the printer it
// wraps (GoogleTest's own): a test program's listener overrides only the
// events it prints otherwise.
#pragma once
#include <gtest/gtest.h>
#include <memory>

class ForwardingListener : public ::testing::TestEventListener {
public:
    explicit ForwardingListener(::testing::TestEventListener* printer) : Printer(printer) {}

protected:
    std::unique_ptr<::testing::TestEventListener> Printer;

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
    }
    void OnTestEnd(const ::testing::TestInfo& t) override { Printer->OnTestEnd(t); }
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
