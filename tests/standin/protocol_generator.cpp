// Generated runs over the whole interface the add-in has with its host:
// installations (again, without an unload), every notice with arguments from
// their legal ranges in any order the interface allows (a gain before the
// loss, a non-code editor current, notices after the close), selection
// notices during a paint pass, other subclassers coming and going out of
// stack order and procedures set straight back, windows closed at any
// point, the bar's parts changed by the host, close and unload.
//
// A model of what the add-in should hold follows every notice the host
// delivers; after each step the invariants are checked against it. A
// failing run is shrunk, each try in a process of its own (an add-in at
// fault may crash the IDE), and the shortest failing sequence printed with
// the command that replays it.
#include "protocol_generator.h"
#include "other_addins.h"
#include "progress.h"
#include <cstdio>

using namespace protocol;

namespace {

// Runs the steps in this process; the index of the step after which an
// invariant broke (and what), or -1.
int RunSteps(const std::vector<Step>& steps, std::string& problem, World** out = nullptr)
{
    FixtureOptions small;
    small.Width = 360;
    small.Height = 260;
    small.LoadAddin = false;
    Fixture f(small);
    if (!f.Ready) {
        problem = "no IDE";
        return 0;
    }
    ResetOthers();
    World w(f);
    w.Dll = PrivateDllCopy("protocol" + std::to_string(GetTickCount()));
    f.ide.NoticeObserver = [&w](HWND h, UINT m, WPARAM wp, LPARAM lp) { w.Observe(h, m, wp, lp); };
    w.Open(true);
    w.Open(true);
    w.Open(false);
    w.WatchHost();
    if (!w.Load()) {
        w.UnwatchHost();
        problem = w.Problem;
        return 0;
    }
    f.ide.Activate(w.Windows[0].Child);
    PumpMessages();
    w.PaintAndCheck();
    int failedAt = -1;
    std::vector<DWORD> spent(OpCount), checking(OpCount);
    std::vector<int> done(OpCount);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Op& op = Ops[steps[i].Op];
        SetCrashNote("at step " + std::to_string(i) + " (" + op.Name + ")");
        Progress("protocol", "steps", (long)i + 1, (long)steps.size());
        Random r(steps[i].Seed);
        w.Doing.clear(), w.Where.clear();
        w.StepName = op.Name, w.StepIndex = steps[i].Index;
        const DWORD t0 = GetTickCount();
        op.Run(w, r);
        const DWORD t1 = GetTickCount();
        w.PaintAndCheck();
        spent[steps[i].Op] += t1 - t0;
        checking[steps[i].Op] += GetTickCount() - t1;
        ++done[steps[i].Op];
        if ((int)(steps.size() - i) <= Settings().Trace)
            printf("trace %d. %s: %s\n", steps[i].Index, op.Name, w.Chains().c_str());
        if (!w.Problem.empty()) {
            failedAt = (int)i;
            problem = std::string(op.Name) + ": " + w.Problem;
            break;
        }
    }
    SetCrashNote("after the steps");
    if (out)
        *out = nullptr;
    printf("protocol: %d steps, %d paint passes, %d occurrences drawn; by operation (times, ms "
           "running, ms checking):",
           failedAt < 0 ? (int)steps.size() : failedAt + 1, w.Passes, w.Draws);
    for (int op = 0; op < OpCount; ++op)
        printf("%s %s %d/%lu/%lu", op ? "," : "", Ops[op].Name, done[op], (unsigned long)spent[op],
               (unsigned long)checking[op]);
    printf("\n");
    if (StaleChecked()) {
        printf("protocol: %d steps compared with a fresh repaint; intended leftovers, compared "
               "after the next repaint:",
               w.Compared);
        for (const auto& l : w.Leftovers)
            printf(" %s %d times;", l.first.c_str(), l.second);
        printf("\n");
        for (const auto& p : w.Passed)
            printf("protocol: stale, let pass: %s, first in step %d, %d steps\n", p.first.c_str(),
                   p.second.first, p.second.second);
    }
    // The others leave; a close then gives every pane its own procedure back.
    for (int k = 0; k < OtherAddinCount; ++k)
        for (const Window& win : w.Windows)
            for (HWND pane : win.Panes)
                OtherUnhook(f.ide, k, pane);
    f.ide.NoticeObserver = nullptr;
    w.UnwatchHost();
    w.Spy.reset();
    SetCrashNote("");
    return failedAt;
}

}  // namespace

static void RunProtocol();

// Random runs over the whole interface with other subclassers; after every step each pane's message
// arrives once, the status bar, menu, dialogs, module pin and GDI objects as the model says
TEST(Protocol, RandomRunsOverTheWholeInterfaceMatchTheModel)
{
    if (Settings().Row >= 0) {  // the child of a run below
        RunProtocol();
        return;
    }
    const uint32_t seed = RunSeed();
    const std::vector<Step> steps = RunOfSettings();
    const bool replay = !Settings().KeepSteps.empty();  // a shrunk run, replayed as printed
    std::string line;
    int at = -1;
    const DWORD start = GetTickCount();
    const bool failed = ChildFails(steps, &line, &at);
    printf("protocol: %u steps of seed %lu in %lu ms\n", (unsigned)steps.size(),
           (unsigned long)seed, (unsigned long)(GetTickCount() - start));
    EXPECT_FALSE(failed) << "seed " << seed << ": " << line;
    if (!failed)
        return;
    ShrinkAndReport(steps, line, at, replay);
}

// The run above, in the child process: generated, or replayed from --script.
static void RunProtocol()
{
    const std::vector<Step> steps =
        Settings().Script.empty() ? RunOfSettings() : ParseScript(ReadFile(Settings().Script));
    std::string problem;
    const int at = RunSteps(steps, problem);
    if (at >= 0 || !problem.empty()) {
        ADD_FAILURE() << "at step " << at << ": " << problem;
        return;
    }
    printf("protocol: clean\n");
}
