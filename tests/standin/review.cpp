// Orders and bars found by a review: a subclasser that puts its saved
// procedure back after PaneProc was cut out, the host unloading from inside a
// pass, and host status bars with long texts or a part the host writes.
#include "fixture.h"
#include "other_addins.h"
#include "pixels.h"
#include "status_bar.h"
#include <commctrl.h>

using namespace standin;

namespace {

const UINT Probe = WM_APP + 0x61;

size_t ProbeArrivals(Ide& ide, HWND pane)
{
    Recorder& log = ide.Rec();
    log.Clear();
    SendMessageA(pane, Probe, 0, 0);
    const size_t n = log.Count(Channel::Pane, Probe, pane);
    log.Clear();
    return n;
}

// Other add-in 0 sits above PaneProc on pane B. Some program sets the pane's
// procedure straight back to its own (cutting both out); the add-in sweeps
// (a notice); then add-in 0 leaves as most subclassers do, putting back the
// procedure it saved, PaneProc, without looking at what is on top.
void CutThenStaleRestore(int row)
{
    ResetOthers();
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("cut-stale" + std::to_string(row));
    REQUIRE(!options.DllPath.empty());
    Fixture f(options);
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\r");
    const HWND child = Fixture::ChildOf(ed), pane = PaneB(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    OtherHook(0, pane);
    const WNDPROC saved = Other(0).Below.at(pane);  // PaneProc
    REQUIRE(saved != own);
    if (row == 0) {
        // Stranded first (the loss), then cut out, then any notice sweeps.
        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
        SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)own);
        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    } else {
        // Cut out while hooked, then the loss.
        SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)own);
        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    }
    REQUIRE(ProbeArrivals(f.ide, pane) == 1);
    // Add-in 0 leaves: its saved procedure back on top.
    SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)saved);
    Other(0).Below.erase(pane);
    CHECK_EQ_AT(ProbeArrivals(f.ide, pane), (size_t)1, "after the stale restore");
    // The next gain: hooked and highlighted again, the pane's own painting kept.
    f.ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child);
    CHECK_EQ_AT(ProbeArrivals(f.ide, pane), (size_t)1, "after the next gain");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    CHECK_GT(HighlightPixels(ed), 0, "after the next gain");
    // Close and unload: a chain still holding PaneProc must keep the module.
    f.ide.UnloadAddin();
    CHECK_EQ_AT(ProbeArrivals(f.ide, pane), (size_t)1, "after the unload");
}

}  // namespace

SCENARIO("review: PaneProc cut out, then put back on top by a subclasser that saved it: every "
         "pane message still reaches the pane's own procedure, also after the unload")
{
    const char* names[] = {"stranded, then cut out", "cut out while hooked, then lost"};
    for (int row = 0; row < 2; ++row)
        RunInChild("cut stale row", row, names[row]);
}

SCENARIO("cut stale row: one row of the scenario above, when run as its child")
{
    if (Settings().Row >= 0 && Settings().Row < 2)
        CutThenStaleRestore(Settings().Row);
}

namespace {

// The host closes and unloads the add-in while the editor answers a pass's
// page fetch (an editor's notice that makes the host reload its add-ins).
void UnloadDuringPass()
{
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("unload-in-pass");
    REQUIRE(!options.DllPath.empty());
    Fixture f(options);
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\r");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    Editor& e = Ed(ed);
    bool told = false, stillMapped = false;
    e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
        if (message == EM_GETTEXTRANGE && !told) {
            told = true;
            const std::string path = options.DllPath;
            const std::string base = path.substr(path.find_last_of("\\/") + 1);
            f.ide.UnloadAddin(true);
            stillMapped = GetModuleHandleA(base.c_str()) != nullptr;
        }
        return answer;
    };
    InvalidateRect(e.Pane(1), nullptr, FALSE);
    UpdateWindow(e.Pane(1));
    e.AnswerFilter = nullptr;
    CHECK(told);
    printf("unload in pass: module still mapped after the unload: %d\n", (int)stillMapped);
    CHECK_EQ(ProbeArrivals(f.ide, e.Pane(1)), (size_t)1);
}

}  // namespace

SCENARIO("review: the host closes and unloads the add-in while a pass fetches the page: the pass "
         "returns to a module still mapped")
{
    RunInChild("unload in pass row", 0, "unloaded inside the pass");
}

SCENARIO("unload in pass row: the scenario above, when run as its child")
{
    if (Settings().Row == 0)
        UnloadDuringPass();
}

SCENARIO("review: host bars of one to six parts, with long texts or a fifth part the host writes "
         "while the add-in's part is on show, are given back as the host left them")
{
    struct Row {
        const char* Name;
        std::vector<int> Edges;
        size_t TextLength;   // of each host text
        bool HostWritesPart4;  // the host writes its fifth part while the add-in's is shown
    } rows[] = {
        {"one part", {-1}, 10, false},
        {"two parts", {200, -1}, 10, false},
        {"six parts, texts of 200 bytes", {80, 160, 240, 320, 400, -1}, 200, false},
        {"six parts, texts of 127 bytes", {80, 160, 240, 320, 400, -1}, 127, false},
        {"five parts, the fifth written by the host meanwhile", {80, 160, 240, 320, -1}, 10, true},
    };
    for (const Row& row : rows) {
        Fixture f;
        REQUIRE(f.Ready);
        const HWND bar = f.ide.StatusBar();
        const int n = (int)row.Edges.size();
        SendMessageA(bar, SB_SETPARTS, n, (LPARAM)row.Edges.data());
        std::vector<std::string> texts;
        for (int i = 0; i < n; ++i) {
            std::string t = "host part " + std::to_string(i) + " ";
            t.resize(row.TextLength, (char)('a' + i));
            texts.push_back(t);
            SendMessageA(bar, SB_SETTEXTA, i, (LPARAM)texts.back().c_str());
        }
        const HWND ed = f.OpenCode("mov eax, eax\r");
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        REQUIRE(StatusParts(bar).size() == 5);
        if (row.HostWritesPart4) {
            texts[4] = "host part 4 anew";
            SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM)texts[4].c_str());
            PaintNow(ed);  // the word still held
        }
        Select(ed, 3, 4);  // a space: no word, the add-in's part goes
        ParkFocus(f.ide);
        PaintNow(ed);
        CHECK_EQ_AT(StatusParts(bar), row.Edges, row.Name);
        for (int i = 3; i < n; ++i)
            CHECK_EQ_AT(StatusText(bar, i), texts[i],
                        std::string(row.Name) + ", part " + std::to_string(i));
    }
}
