/*
 * Runs registered test scenarios and gives them the tools to drive an editor, its panes, menus and
 * dialogs. RunScenarios calls each selected scenario on the main thread, while Check adds to
 * shared pass and fail totals and a second thread watches the clock. RunInChild starts the same
 * program for a scenario of its own and reads the totals back from its printed output, so the
 * printed formats are part of the contract. The helpers mostly send messages straight to the
 * windows; PumpMessages handles what was posted, including the timers that serve DialogDriver.
 */
#include "scenario.h"
#include <commctrl.h>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>

namespace standin {

std::vector<ScenarioInfo>& Scenarios()
{
    // Built on the first call, so the list is ready even for code that runs during static
    // initialization.
    static std::vector<ScenarioInfo> all;
    return all;
}

RunSettings& Settings()
{
    static RunSettings settings;
    return settings;
}

// ---- running -------------------------------------------------------------------

static int Passed = 0, Failed = 0;
static const char* CurrentName = "(none)";
// The main thread writes this and the variables below, and the Watchdog thread reads them.
static volatile DWORD ScenarioStart = 0;
static volatile bool ScenarioRunning = false;
// While a scenario waits for a child process: the child and how long it may take.
static volatile HANDLE RunningChild = nullptr;
static volatile DWORD ChildAllowanceMs = 0;

static const char* BaseName(const char* path)
{
    // The result points into `path` and lives as long as it does. Both kinds of slash count:
    // "a\b/c.cpp" gives "c.cpp".
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

// Counts one check and hands `ok` back, so a caller can stop when what follows depends on it.
// Passes are counted silently.
bool Check(bool ok, const char* file, int line, const std::string& what)
{
    if (ok) {
        ++Passed;
    } else {
        ++Failed;
        printf("FAIL [%s] %s:%d: %s\n", CurrentName, BaseName(file), line, what.c_str());
        fflush(stdout);
    }
    return ok;
}

static void PrintCounts()
{
    // RunInChild reads this line from a child's output with the same format; the two must change
    // together.
    printf("%d passed, %d failed\n", Passed, Failed);
    fflush(stdout);
}

// Runs one scenario in a new process and adds its totals to this run's. The result is true only if
// a count line arrived, it shows no failures and the exit code is 0. When the child can't be
// started or leaves no count, that is recorded as one failed check.
bool RunInChild(const std::string& only, int row, const std::string& note, DWORD timeoutMs)
{
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // The limit is passed in whole seconds, so 2500 ms becomes "2".
    std::string command = std::string("\"") + exe + "\" --scenarios \"" + Settings().DllPath + "\" --only \"" +
                          only + "\" --row " + std::to_string(row) + " --scenario-seconds " +
                          std::to_string(timeoutMs / 1000);
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0))
        return Check(false, __FILE__, __LINE__, note + ": no pipe for the child");
    // The pipe was made with inheritable handles, but the child needs just the writing end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    // CreateProcessA takes a non-const command line, so it gets a writable, null-terminated copy.
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The parent must give up its own copy of the writing end. While that stayed open, the pipe
    // would not report its end when the child exits, and the loop below would wait for the time
    // limit.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return Check(false, __FILE__, __LINE__, note + ": child not started, error " + std::to_string(GetLastError()));
    }
    // The child's own watchdog bounds it; this scenario's clock waits for it.
    RunningChild = pi.hProcess;
    ScenarioStart = GetTickCount();
    // The extra 30 s let the read loop's limit and the 10 s wait below run out before Watchdog
    // steps in.
    ChildAllowanceMs = timeoutMs + 30000;
    // Read until the child closes its end (it exits, or crashes), or the time
    // is up: a child hung in silence ends here, not in a read that never returns.
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD waiting = 0;
        // Peeking first means ReadFile is called only when bytes are waiting, so it doesn't block
        // on a silent child.
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr))
            break;  // the child's end is closed
        if (waiting > 0) {
            // The leading :: picks the Windows call, since this namespace has a ReadFile of its
            // own.
            if (!::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0)
                break;
            output.append(buffer, got);
            continue;
        }
        // Unsigned subtraction gives the right elapsed time even when the tick count wraps past
        // zero.
        if (GetTickCount() - start > timeoutMs) {
            output += "FAIL the child still ran after " + std::to_string(timeoutMs / 1000) + " s (hung?)\n";
            TerminateProcess(pi.hProcess, 124);
            break;
        }
        Sleep(20);
    }
    CloseHandle(readEnd);
    // A closed pipe doesn't prove that the process has ended, so it gets up to 10 s to exit before
    // its code is read.
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 124);
    DWORD exitCode = 0;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    // Cleared before the handle is closed, so that Watchdog doesn't pick up a closed handle.
    RunningChild = nullptr;
    ChildAllowanceMs = 0;
    // The scenario's clock starts again, so the time spent on the child isn't held against the
    // rest of it.
    ScenarioStart = GetTickCount();
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    // -1 means no count line seen, which differs from a child that counted 0.
    int passed = -1, failed = -1;
    size_t from = 0;
    while (from < output.size()) {
        // A last line without a newline is still handled: `to` becomes the size, and the step past
        // it ends the loop.
        size_t to = output.find('\n', from);
        if (to == std::string::npos)
            to = output.size();
        std::string text = output.substr(from, to - from);
        // Text output on Windows ends lines with \r\n, and the split above removes just the \n.
        while (!text.empty() && text.back() == '\r')
            text.pop_back();
        int p = 0, q = 0;
        if (sscanf(text.c_str(), "%d passed, %d failed", &p, &q) == 2 && text.find(" passed, ") != std::string::npos) {
            // If there are several count lines, the last one wins.
            passed = p;
            failed = q;
        } else if (text.compare(0, 5, "FAIL ") == 0) {
            // Reprinted under this scenario's name and the note, without being counted here; the
            // child's own total is added below.
            printf("FAIL [%s] (%s) %s\n", CurrentName, note.c_str(), text.c_str() + 5);
        } else if (!text.empty() && text.compare(0, 5, "ok   ") != 0 && text.compare(0, 7, "FAILED ") != 0) {
            printf("%s\n", text.c_str());  // what the child's scenarios print of their own
        }
        from = to + 1;
    }
    if (passed < 0)
        return Check(false, __FILE__, __LINE__,
                     note + ": the child ended (exit code " + std::to_string(exitCode) + ") without its count");
    // The child's own runner check ("a scenario matched") is one of its passes.
    Passed += passed;
    Failed += failed;
    fflush(stdout);
    return failed == 0 && exitCode == 0;
}

// A crash inside a scenario (in the add-in, say) still ends with a count.
static LONG WINAPI OnCrash(EXCEPTION_POINTERS* info)
{
    // Installed as the process-wide filter for unhandled exceptions. It prints the totals itself
    // because RunScenarios won't get to do so.
    printf("FAIL [%s] crashed: exception 0x%08lX at %p; the run ends here\n", CurrentName,
           (unsigned long)info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
    // Counted before PrintCounts, so the last line includes the crash.
    ++Failed;
    PrintCounts();
    // Code 3 marks a crash and 4 a hang; RunScenarios returns 1 for ordinary failures.
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A scenario stuck (a modal loop nobody closes) ends the run with a count,
// well before the outer timeout of the script.
static DWORD WINAPI Watchdog(void*)
{
    for (;;) {
        Sleep(500);
        // Worked out anew on each round, as RunInChild changes the allowance. With 20 scenario
        // seconds and a child limit of 60000 ms it is 20000 + 90000 = 110000 ms.
        const DWORD limit = (DWORD)Settings().ScenarioSeconds * 1000 + ChildAllowanceMs;
        if (ScenarioRunning && GetTickCount() - ScenarioStart > limit) {
            printf("FAIL [%s] still running after %lu s (hung?); the run ends here\n", CurrentName,
                   (unsigned long)(limit / 1000));
            ++Failed;
            PrintCounts();
            // A child doesn't end with its parent, so it is stopped first.
            if (RunningChild)
                TerminateProcess(RunningChild, 4);
            ExitProcess(4);
        }
    }
}

int RunScenarios()
{
    // Both guards are set up before the first scenario, so a crash or a hang in it still prints
    // the totals.
    SetUnhandledExceptionFilter(OnCrash);
    CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    int ran = 0;
    for (const ScenarioInfo& s : Scenarios()) {
        // The filter is a case-sensitive part of the name, so one value can select several
        // scenarios; an empty one selects all.
        if (!Settings().Only.empty() && !strstr(s.Name, Settings().Only.c_str()))
            continue;
        CurrentName = s.Name;
        // Failures are counted for the whole run, so comparing with this value tells whether this
        // scenario added one.
        const int failedBefore = Failed;
        const DWORD start = GetTickCount();
        // Set before ScenarioRunning, or Watchdog could measure from the previous scenario's start
        // and end the run.
        ScenarioStart = start;
        ScenarioRunning = true;
        try {
            s.Fn();
        } catch (const std::exception& e) {
            Check(false, s.File, 0, std::string("exception: ") + e.what());
        }
        ScenarioRunning = false;
        // Handles messages left in the queue, so they don't reach the next scenario. The watchdog
        // is already off at this point.
        PumpMessages();
        // RunInChild drops these lines by their first characters, "ok" with three spaces or
        // "FAILED" with one, so the padding matters.
        printf("%s %s (%lu ms)\n", Failed == failedBefore ? "ok  " : "FAILED", s.Name,
               (unsigned long)(GetTickCount() - start));
        fflush(stdout);
        ++ran;
    }
    CurrentName = "(runner)";
    // A filter that matches nothing counts as a failure; otherwise a mistyped name would look like
    // a clean run.
    Check(ran > 0, __FILE__, __LINE__, "no scenario matched '" + Settings().Only + "'");
    PrintCounts();
    return Failed == 0 ? 0 : 1;
}

// ---- fixture ---------------------------------------------------------------------

std::string FreshSettingsPath()
{
    // The counter keeps names apart within this process, and the process id keeps them apart from
    // other running copies.
    static int counter = 0;
    char name[64];
    snprintf(name, sizeof name, "wordglint-%lu-%d.ini", (unsigned long)GetCurrentProcessId(), ++counter);
    // The name is appended as it is, so TempDir has to end with a separator.
    std::string path = Settings().TempDir + name;
    // Process ids are reused, so an older run may have left a file of this name.
    DeleteFileA(path.c_str());
    return path;
}

// Sets up in a fixed order: settings file, main window, add-in, then waiting messages. A step that
// fails is recorded and ends the setup before Ready is set, so a scenario should look at Ready
// first. The destructor still runs in that case.
Fixture::Fixture(const FixtureOptions& options)
{
    SettingsFile = FreshSettingsPath();
    // Written before Create, which is given the path, so the content is there from the start.
    if (!options.IniContent.empty())
        WriteFile(SettingsFile, options.IniContent);
    if (!ide.Create(SettingsFile, options.Width, options.Height)) {
        Check(false, __FILE__, __LINE__, "IDE not created: " + ide.Error());
        return;
    }
    const std::string dll = options.DllPath.empty() ? Settings().DllPath : options.DllPath;
    if (options.LoadAddin && !ide.LoadAddin(dll)) {
        Check(false, __FILE__, __LINE__, "add-in not loaded: " + ide.Error());
        return;
    }
    PumpMessages();
    Ready = true;
}

// Returns the path of the copy, or an empty string if copying fails, for instance because a file
// of that name is loaded and can't be overwritten. Check for that: FixtureOptions takes an empty
// DllPath to mean the usual DLL.
std::string PrivateDllCopy(const std::string& tag)
{
    char name[96];
    snprintf(name, sizeof name, "Wordglint-%lu-%s.dll", (unsigned long)GetCurrentProcessId(), tag.c_str());
    const std::string path = Settings().TempDir + name;
    // A copy pinned by an earlier run of the same name stays; a fresh name is made then.
    if (!CopyFileA(Settings().DllPath.c_str(), path.c_str(), FALSE))
        return std::string();
    return path;
}

Fixture::~Fixture()
{
    // The settings file is deleted last, so whatever is written to it during closing goes too.
    ide.Close();
    PumpMessages();
    DeleteFileA(SettingsFile.c_str());
}

HWND Fixture::OpenCode(const std::string& text, const std::string& title)
{
    // The last argument is the one difference from OpenText. Both return the editor inside the new
    // window, not the window itself.
    const HWND child = ide.OpenWindow(title, text, true);
    PumpMessages();
    return Ide::EditorOf(child);
}

HWND Fixture::OpenText(const std::string& text, const std::string& title)
{
    const HWND child = ide.OpenWindow(title, text, false);
    PumpMessages();
    return Ide::EditorOf(child);
}

// ---- editor helpers ----------------------------------------------------------------

Editor& Ed(HWND editor)
{
    // The pointer is used without a check, so `editor` must be a window that Editor::From knows.
    return *Editor::From(editor);
}

void SetText(HWND editor, const std::string& text)
{
    SendMessageA(editor, WM_SETTEXT, 0, (LPARAM)text.c_str());
}

void Select(HWND editor, LONG cpMin, LONG cpMax)
{
    CHARRANGE range = {cpMin, cpMax};
    SendMessageA(editor, EM_EXSETSEL, 0, (LPARAM)&range);
}

void ScrollTo(HWND editor, int pane, int topLine, int leftCol)
{
    Ed(editor).ScrollTo(pane, topLine, leftCol);
}

static const EditorRecord* RecordOf(HWND editor)
{
    // The record's address is kept in the window's extra bytes at offset 0, so this works for
    // editor windows alone.
    return (const EditorRecord*)GetWindowLongPtrA(editor, 0);
}

HWND PaneA(HWND editor) { return RecordOf(editor)->PaneA; }
HWND PaneB(HWND editor) { return RecordOf(editor)->PaneB; }

POINTL PosFromChar(HWND editor, LONG index)
{
    // An unlikely start value, so a message that leaves the point unfilled can be told from one
    // that answers (0, 0).
    POINTL pt = {-12345, -12345};
    // The point travels in wParam and the index in lParam; EM_CHARFROMPOS below has its point in
    // lParam.
    SendMessageA(editor, EM_POSFROMCHAR, (WPARAM)&pt, index);
    return pt;
}

LONG CharFromPos(HWND editor, LONG x, LONG y)
{
    POINTL pt = {x, y};
    return (LONG)SendMessageA(editor, EM_CHARFROMPOS, 0, (LPARAM)&pt);
}

RECT EditorRect(HWND editor)
{
    RECT rc = {-1, -1, -1, -1};
    SendMessageA(editor, EM_GETRECT, 0, (LPARAM)&rc);
    return rc;
}

LONG TextRange(HWND editor, LONG cpMin, LONG cpMax, std::string& out)
{
    // Filled with '#' and 64 longer than the text, so a test can see how far the answer wrote.
    std::vector<char> buffer(Ed(editor).Text().size() + 64, '#');
    TEXTRANGEA range;
    range.chrg.cpMin = cpMin;
    range.chrg.cpMax = cpMax;
    range.lpstrText = buffer.data();
    const LONG n = (LONG)SendMessageA(editor, EM_GETTEXTRANGE, 0, (LPARAM)&range);
    // `out` gets the whole buffer, not just the range: for a text of 5 characters it is 69 long.
    // The return value is the message's own answer.
    out.assign(buffer.data(), buffer.size());
    return n;
}

// Gives the mouse position for a character, in the pane's coordinates and packed as mouse messages
// carry it.
static LPARAM PointIn(HWND pane, LONG index)
{
    Editor& ed = Ed(GetParent(pane));
    const POINT pt = ed.PosFromChar(ed.PaneIndex(pane), index);
    // One pixel right and down puts the point inside the character instead of on its edge.
    return MAKELPARAM(pt.x + 1, pt.y + 1);
}

void ClickChar(HWND pane, LONG index, bool shift)
{
    const WPARAM keys = MK_LBUTTON | (shift ? MK_SHIFT : 0);
    SendMessageA(pane, WM_LBUTTONDOWN, keys, PointIn(pane, index));
    // The point is worked out again, since the press may have scrolled the pane. The button's flag
    // is gone, as it is in a real release.
    SendMessageA(pane, WM_LBUTTONUP, keys & ~MK_LBUTTON, PointIn(pane, index));
}

void DoubleClickChar(HWND pane, LONG index)
{
    // Windows sends press, release, double-click, release; the first two come from here.
    ClickChar(pane, index);
    SendMessageA(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, PointIn(pane, index));
    SendMessageA(pane, WM_LBUTTONUP, 0, PointIn(pane, index));
}

void DragChars(HWND pane, LONG fromIndex, LONG toIndex)
{
    SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, PointIn(pane, fromIndex));
    // The button's flag stays set during the move, which marks it as a drag.
    SendMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, PointIn(pane, toIndex));
    SendMessageA(pane, WM_LBUTTONUP, 0, PointIn(pane, toIndex));
}

// Sends a key press and release with Shift up or down. No character message follows, so this tests
// key handling and not typing.
void PressKey(HWND pane, UINT key, bool shift)
{
    BYTE state[256];
    GetKeyboardState(state);
    const BYTE saved = state[VK_SHIFT];
    // Key messages don't carry Shift; a handler asks the keyboard state for it, where 0x80 means
    // down.
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageA(pane, WM_KEYDOWN, key, 1);
    // The low bit is a repeat count of 1; the two top bits mark a key that was down and is now
    // released.
    SendMessageA(pane, WM_KEYUP, key, 0xC0000001);
    // Put back, or later keys and clicks would still see the changed Shift.
    state[VK_SHIFT] = saved;
    SetKeyboardState(state);
}

// ---- windows, paint and pixels ---------------------------------------------------------

LRESULT NotifySelection(Ide& ide, HWND editor, LONG cpMin, LONG cpMax, WORD type)
{
    SelChangeSource source;
    // Comes before Editor is set, so that the junk doesn't overwrite it.
    FillJunk(source);
    source.Editor = editor;
    SelChangeRecord sel = {};
    sel.From = editor;
    sel.Code = EDITOR_SELCHANGE;
    sel.CpMin = cpMin;
    sel.CpMax = cpMax;
    sel.SelType = type;
    // Both records are locals, so the pointers are good only until Notify returns.
    return ide.Notify(ide.Main(), ADDIN_SELCHANGE, (WPARAM)&source, (LPARAM)&sel);
}

int HighlightPixels(HWND editor)
{
    // Matched exactly, so pixels blended with text at smoothed edges don't count. The four colours
    // differ, so no pixel is counted twice.
    static const COLORREF backs[] = {0x0000FF00, 0x00404080, 0x00400040, 0x00C8E01F};
    int n = 0;
    for (HWND pane : {PaneA(editor), PaneB(editor)}) {
        // A pane without any area gives an empty picture and adds 0.
        const Snapshot shot = Capture(pane);
        for (COLORREF c : backs)
            n += shot.Count(c);
    }
    return n;
}

void ParkFocus(Ide& ide)
{
    SetFocus(ide.StatusBar());
}

void PumpMessages()
{
    MSG msg;
    // Bounded: a window that invalidates itself while painting must not hang us.
    for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        // Thread timers are delivered here too, which is how DialogDriver gets its turn outside a
        // dialog's own loop.
        DispatchMessageA(&msg);
    }
}

void PaintNow(HWND window)
{
    // Waiting messages go first, so the paint shows their effects.
    PumpMessages();
    // RDW_UPDATENOW has the windows painted before the call returns, not at some later pump.
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
}

COLORREF Snapshot::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return CLR_INVALID;
    return Pixels[(size_t)y * Width + x];
}

int Snapshot::Count(COLORREF colour, RECT area) const
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += At(x, y) == colour;
    return n;
}

int Snapshot::Count(COLORREF colour) const
{
    return Count(colour, RECT{0, 0, Width, Height});
}

Snapshot Capture(HWND window, bool wholeWindow)
{
    Snapshot shot;
    RECT rc;
    if (wholeWindow) {
        GetWindowRect(window, &rc);
        // A window from 100 to 500 across ends up with right = 400, its width.
        OffsetRect(&rc, -rc.left, -rc.top);
    } else {
        GetClientRect(window, &rc);
    }
    shot.Width = rc.right;
    shot.Height = rc.bottom;
    // Returns before a DC is taken, with the size set and Pixels empty; At is then out of range
    // everywhere.
    if (shot.Width <= 0 || shot.Height <= 0)
        return shot;
    // The window DC starts at the frame's corner and the client DC at the client area's, which
    // fits the rectangle chosen above.
    HDC src = wholeWindow ? GetWindowDC(window) : GetDC(window);
    HDC mem = CreateCompatibleDC(src);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = shot.Width;
    bi.bmiHeader.biHeight = -shot.Height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, shot.Width, shot.Height, src, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD* p = (const DWORD*)bits;
    shot.Pixels.resize((size_t)shot.Width * shot.Height);
    for (size_t i = 0; i < shot.Pixels.size(); ++i)
        shot.Pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
    // The pixels have been copied by now; `bits` goes away with the bitmap.
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(window, src);
    return shot;
}

bool Snapshot::SaveBmp(const std::string& path) const
{
    const int rowBytes = (Width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof ih;
    ih.biWidth = Width;
    ih.biHeight = Height;  // bottom-up
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biSizeImage = rowBytes * Height;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out.write((const char*)&fh, sizeof fh);
    out.write((const char*)&ih, sizeof ih);
    // The padding bytes stay zero, as the loop below fills only Width * 3 of them.
    std::vector<unsigned char> row(rowBytes, 0);
    // A positive height in the header means the bottom row comes first.
    for (int y = Height - 1; y >= 0; --y) {
        for (int x = 0; x < Width; ++x) {
            const COLORREF c = At(x, y);
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
        out.write((const char*)row.data(), rowBytes);
    }
    return (bool)out;
}

// ---- status bar, menus, files ------------------------------------------------------------

std::vector<int> StatusParts(HWND bar)
{
    // A status bar has at most 256 parts, so the array holds them. The values are right edges,
    // with -1 for a part that reaches to the end of the bar.
    int edges[256];
    const int n = (int)SendMessageA(bar, SB_GETPARTS, 256, (LPARAM)edges);
    return std::vector<int>(edges, edges + (n > 0 ? n : 0));
}

std::string StatusText(HWND bar, int part)
{
    // The length is in the low word; the high word holds the drawing style. One more byte is
    // needed for the terminator.
    const int length = LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0));
    std::vector<char> buffer(length + 1, 0);
    SendMessageA(bar, SB_GETTEXTA, part, (LPARAM)buffer.data());
    return buffer.data();
}

std::vector<MenuItem> MenuItems(HMENU menu)
{
    std::vector<MenuItem> items;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
        info.dwTypeData = text;
        // Set for each item because GetMenuItemInfoA overwrites it with the text's length. Longer
        // text is cut to 255 characters.
        info.cch = sizeof text - 1;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        items.push_back({info.wID, info.fType, (info.fType & MFT_SEPARATOR) ? "" : text, info.hSubMenu});
    }
    return items;
}

// Searches depth first for an item that has this id and opens a submenu. A plain command with the
// id doesn't match, and null means nothing was found.
HMENU SubmenuOf(HMENU menu, UINT commandId)
{
    for (const MenuItem& item : MenuItems(menu)) {
        if (item.Id == commandId && item.Submenu)
            return item.Submenu;
        if (item.Submenu)
            if (HMENU found = SubmenuOf(item.Submenu, commandId))
                return found;
    }
    return nullptr;
}

std::string ReadFile(const std::string& path)
{
    // A file that can't be opened gives an empty string, just as an empty file does. Binary mode
    // keeps \r\n as it is.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    return (bool)out;
}

static std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    const size_t b = s.find_last_not_of(" \t\r\n");
    // Blank input gives an empty string. For "  a b " the ends are 2 and 4, so three characters
    // are taken: "a b".
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Returns the section's keys in file order, with repeated keys kept. If the section appears more
// than once, its parts are joined.
std::vector<std::pair<std::string, std::string>> IniSection(const std::string& path,
                                                            const std::string& section)
{
    std::vector<std::pair<std::string, std::string>> keys;
    std::istringstream in(ReadFile(path));
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (!line.empty() && line[0] == '[') {
            // Each header switches this on or off, ignoring case, so a different section ends the
            // one being read.
            inside = lstrcmpiA(line.c_str(), ("[" + section + "]").c_str()) == 0;
            continue;
        }
        // Split at the first '=', so "k = a=b" gives "k" and "a=b". Lines without one are skipped.
        const size_t eq = line.find('=');
        if (inside && eq != std::string::npos)
            keys.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    return keys;
}

// ---- dialogs --------------------------------------------------------------------------

static std::vector<DialogDriver*> Drivers;

DialogDriver::DialogDriver(const std::string& title, std::function<void(HWND)> act, double seconds)
    : title_(title), act_(std::move(act)), deadline_(GetTickCount() + (DWORD)(seconds * 1000))
{
    // The timer belongs to the thread and fires from whatever loop handles its messages, a modal
    // dialog's included. So a driver made before the call that opens the dialog can act while that
    // call blocks.
    timer_ = SetTimer(nullptr, 0, 50, OnTimer);
    Drivers.push_back(this);
}

DialogDriver::~DialogDriver()
{
    // timer_ is 0 once the driver has acted or given up.
    if (timer_)
        KillTimer(nullptr, timer_);
    // Taken off the list so that OnTimer can't reach a destroyed driver.
    for (size_t i = 0; i < Drivers.size(); ++i)
        if (Drivers[i] == this)
            Drivers.erase(Drivers.begin() + i);
}

struct FindArgs {
    const std::string* Title;
    HWND Found;
};

static BOOL CALLBACK FindTitled(HWND window, LPARAM lParam)
{
    FindArgs* args = (FindArgs*)lParam;
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    // The title must match exactly, and hidden windows are passed over. Returning FALSE ends the
    // search.
    if (IsWindowVisible(window) && *args->Title == text) {
        args->Found = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK DialogDriver::OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    for (DialogDriver* d : Drivers) {
        // A timer callback gets just the timer's id, so the driver is looked up by it.
        if (d->timer_ != id)
            continue;
        FindArgs args{&d->title_, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), FindTitled, (LPARAM)&args);
        if (args.Found) {
            // The timer is stopped before act_ runs. If act_ handles messages itself, a further
            // tick would otherwise find the dialog and call it a second time.
            KillTimer(nullptr, d->timer_);
            d->timer_ = 0;
            d->found_ = true;
            d->act_(args.Found);
        } else if ((LONG)(GetTickCount() - d->deadline_) > 0) {
            // Reached when the deadline has passed; the signed difference stays right when the
            // tick count wraps.
            KillTimer(nullptr, d->timer_);
            d->timer_ = 0;
            d->timedOut_ = true;
        }
        // Leaves the loop at once, because act_ may have created or destroyed a driver and so
        // changed the list being walked.
        return;
    }
}

}  // namespace standin
