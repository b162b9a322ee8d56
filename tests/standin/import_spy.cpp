/*
 * Redirects a loaded module's named imports to wrappers that record each call and usually pass it
 * on to the real function. The constructor clears the shared state and patches the module's import
 * slots; the destructor puts the saved addresses back. In between, the wrappers keep lists of the
 * device contexts, regions and brushes the module still holds, which Live turns into counts. The
 * Skip methods make coming clean-up calls report success without doing the work, so a test can
 * produce a leak on purpose.
 */
#include "import_spy.h"
#include "recorder.h"
#include <algorithm>
#include <cstring>

namespace standin {

namespace {

// One spy at a time: the wrappers are plain functions and share this.
struct SpyState {
    // Holds the running totals; the counts of handles still held are filled in by Live from the
    // lists below.
    GdiLedger Ledger;
    std::vector<HGDIOBJ> Regions, Brushes;  // made by the module, not yet deleted
    struct Dc {
        HDC Handle;
        HGDIOBJ Font;  // selected when the module got it
    };
    std::vector<Dc> Dcs;
    std::vector<CaretCall> Caret;
    // Borrowed and possibly null; used only to place caret calls among the recorder's entries.
    const Recorder* Log = nullptr;
    // How many coming calls are still to be faked; each faked call takes one off.
    int SkipRegionDeletes = 0, SkipReleases = 0, SkipFontRestores = 0;
} State;
// Outlives a spy: a send still running when the spy goes keeps its entry
// until it returns.
std::vector<ImportSpy::Send> Sends;

// Removes at most one entry; a handle that was never recorded leaves the list as it is.
template <class T> bool Take(std::vector<T>& list, HGDIOBJ handle)
{
    for (size_t i = 0; i < list.size(); ++i)
        if ((HGDIOBJ)list[i] == handle) {
            list.erase(list.begin() + i);
            return true;
        }
    return false;
}

HDC WINAPI SpyGetDC(HWND window)
{
    const HDC dc = GetDC(window);
    ++State.Ledger.GetDcCalls;
    // A failed call counts as a call but holds nothing. The font is noted now, so that the release
    // can tell whether the module put it back.
    if (dc)
        State.Dcs.push_back({dc, GetCurrentObject(dc, OBJ_FONT)});
    return dc;
}

int WINAPI SpyReleaseDC(HWND window, HDC dc)
{
    // The context stays on the list and is really not released, so Live goes on reporting it.
    if (State.SkipReleases > 0) {
        --State.SkipReleases;
        return 1;
    }
    for (size_t i = 0; i < State.Dcs.size(); ++i)
        if (State.Dcs[i].Handle == dc) {
            // Asked before the real release, after which the handle may no longer be used.
            if (GetCurrentObject(dc, OBJ_FONT) != State.Dcs[i].Font)
                ++State.Ledger.FontsLeftSelected;
            State.Dcs.erase(State.Dcs.begin() + i);
            break;
        }
    return ReleaseDC(window, dc);
}

HRGN WINAPI SpyCreateRectRgn(int left, int top, int right, int bottom)
{
    const HRGN region = CreateRectRgn(left, top, right, bottom);
    ++State.Ledger.RegionCalls;
    if (region)
        State.Regions.push_back(region);
    return region;
}

HBRUSH WINAPI SpyCreateSolidBrush(COLORREF colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    ++State.Ledger.BrushCalls;
    if (brush)
        State.Brushes.push_back(brush);
    return brush;
}

BOOL WINAPI SpyDeleteObject(HGDIOBJ object)
{
    const bool region =
        std::find(State.Regions.begin(), State.Regions.end(), object) != State.Regions.end();
    // Only a region made through the wrapper uses up a skip; brushes and other objects are deleted
    // as usual.
    if (region && State.SkipRegionDeletes > 0) {
        --State.SkipRegionDeletes;
        return TRUE;
    }
    const BOOL ok = DeleteObject(object);
    // An object that could not be deleted still exists, so it stays on its list and counts as
    // held.
    if (ok) {
        Take(State.Regions, object);
        Take(State.Brushes, object);
    }
    return ok;
}

HGDIOBJ WINAPI SpySelectObject(HDC dc, HGDIOBJ object)
{
    if (State.SkipFontRestores > 0 && GetObjectType(object) == OBJ_FONT)
        for (const SpyState::Dc& d : State.Dcs)
            if (d.Handle == dc && d.Font == object) {
                --State.SkipFontRestores;
                // SelectObject returns the font it replaces, so the faked call returns the one
                // that stays selected.
                return GetCurrentObject(dc, OBJ_FONT);
            }
    return SelectObject(dc, object);
}

// The device context's state put back whole: a font restore skipped skips it
// all, when the font it would put back is the one the module found.
BOOL WINAPI SpyRestoreDC(HDC dc, int saved)
{
    if (State.SkipFontRestores > 0)
        for (const SpyState::Dc& d : State.Dcs)
            if (d.Handle == dc && GetCurrentObject(dc, OBJ_FONT) != d.Font) {
                --State.SkipFontRestores;
                return TRUE;
            }
    return RestoreDC(dc, saved);
}

int WINAPI SpyDrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    // Counts calls made by the module itself: text output that DrawTextA does internally does not
    // pass through the module's slots.
    ++State.Ledger.DrawCalls;
    return DrawTextA(dc, text, count, rect, format);
}

BOOL WINAPI SpyExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                           UINT count, const INT* dx)
{
    ++State.Ledger.DrawCalls;
    return ExtTextOutA(dc, x, y, options, rect, text, count, dx);
}

LRESULT WINAPI SpySendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Pushed before the call and popped after it, so nested sends form a stack with the innermost
    // at the back.
    Sends.push_back({window, message, wParam, lParam});
    const LRESULT result = SendMessageA(window, message, wParam, lParam);
    Sends.pop_back();
    return result;
}

// The number of entries logged so far, which puts a caret call before the entry that will get this
// index; 0 without a log.
size_t LogSize()
{
    return State.Log ? State.Log->Entries().size() : 0;
}

BOOL WINAPI SpyHideCaret(HWND window)
{
    // Noted before the real call, so anything that call causes to be logged comes after this
    // position.
    State.Caret.push_back({false, window, LogSize()});
    return HideCaret(window);
}

BOOL WINAPI SpyShowCaret(HWND window)
{
    State.Caret.push_back({true, window, LogSize()});
    return ShowCaret(window);
}

struct Wrapper {
    const char* Name;
    void* Address;
};
// Names are matched exactly, case included. Each wrapper needs the signature and calling
// convention of the function it replaces, as the module calls it through the same slot.
const Wrapper Wrappers[] = {
    {"GetDC", (void*)SpyGetDC},
    {"ReleaseDC", (void*)SpyReleaseDC},
    {"CreateRectRgn", (void*)SpyCreateRectRgn},
    {"CreateSolidBrush", (void*)SpyCreateSolidBrush},
    {"DeleteObject", (void*)SpyDeleteObject},
    {"SelectObject", (void*)SpySelectObject},
    {"RestoreDC", (void*)SpyRestoreDC},
    {"DrawTextA", (void*)SpyDrawTextA},
    {"ExtTextOutA", (void*)SpyExtTextOutA},
    {"HideCaret", (void*)SpyHideCaret},
    {"ShowCaret", (void*)SpyShowCaret},
    {"SendMessageA", (void*)SpySendMessageA},
};

// Calls `visit(name, slot)` for each import of the module taken by name.
template <class F> void ForEachImport(HMODULE module, F visit)
{
    // A module handle is the address its image is mapped at, so the offsets in its headers are
    // added to it directly.
    BYTE* base = (BYTE*)module;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return;
    for (const IMAGE_IMPORT_DESCRIPTOR* d =
             (const IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress);
         d->Name; ++d) {
        // The loader overwrites the FirstThunk entries with function addresses, so names come from
        // the parallel table when there is one. Both advance together to keep name and slot
        // paired.
        const IMAGE_THUNK_DATA* names =
            (const IMAGE_THUNK_DATA*)(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk
                                                                    : d->FirstThunk));
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const IMAGE_IMPORT_BY_NAME* byName =
                (const IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData);
            visit((const char*)byName->Name, (void**)&slots->u1.Function);
        }
    }
}

void Write(void** slot, void* value)
{
    DWORD old;
    // Import slots may lie in read-only pages; they are opened for the write and then given their
    // former protection back.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

ImportSpy::ImportSpy(HMODULE module, const Recorder* log)
{
    // Drops whatever an earlier spy recorded and any skips left over. Sends is kept apart and not
    // cleared here.
    State = SpyState();
    State.Log = log;
    module_ = module;
    if (!module_)
        return;
    ForEachImport(module_, [&](const char* name, void** slot) {
        for (const Wrapper& w : Wrappers)
            if (strcmp(name, w.Name) == 0) {
                // The address is saved before it is overwritten, for the destructor to restore. A
                // function imported in several places has every such slot patched.
                patches_.push_back({slot, *slot});
                Write(slot, w.Address);
                ++patched_;
            }
    });
}

ImportSpy::~ImportSpy()
{
    // Only while the module the slots belong to is still the one loaded.
    if (module_ && GetModuleHandleA(nullptr) && patched_) {
        MEMORY_BASIC_INFORMATION info;
        // The slot must still be committed memory of the allocation that begins at the module's
        // base; writing to a slot of an unloaded module would crash.
        for (const Patch& p : patches_)
            if (VirtualQuery(p.Slot, &info, sizeof info) && info.State == MEM_COMMIT &&
                info.AllocationBase == (void*)module_)
                Write(p.Slot, p.Original);
    }
    // The state lives on after the spy, but the recorder may not.
    State.Log = nullptr;
}

GdiLedger ImportSpy::Live() const
{
    // Works on a copy, so the totals go on undisturbed. Three successful GetDC calls and one
    // release give GetDcCalls 3 and Dcs 1.
    GdiLedger l = State.Ledger;
    l.Dcs = (int)State.Dcs.size();
    l.Regions = (int)State.Regions.size();
    l.Brushes = (int)State.Brushes.size();
    return l;
}

const std::vector<CaretCall>& ImportSpy::CaretCalls() const
{
    return State.Caret;
}
void ImportSpy::ClearCaretCalls()
{
    State.Caret.clear();
}
void ImportSpy::SkipRegionDeletes(int n)
{
    // Replaces the remaining number instead of adding to it, so 0 ends the skipping.
    State.SkipRegionDeletes = n;
}
void ImportSpy::SkipReleases(int n)
{
    State.SkipReleases = n;
}
void ImportSpy::SkipFontRestores(int n)
{
    State.SkipFontRestores = n;
}

const std::vector<ImportSpy::Send>& ImportSpy::Sending()
{
    return Sends;
}

bool ImportSpy::HandlingOwn(HWND window, UINT message)
{
    // Looks at the innermost send only: while handling message A makes the module send B, this is
    // false for A until B returns.
    return !Sends.empty() && Sends.back().Window == window && Sends.back().Message == message;
}

// Gives what the slot holds now, so the wrapper's address while patched; null when the module does
// not import the function by name.
void* ImportSpy::Slot(const char* function) const
{
    void* found = nullptr;
    if (module_)
        ForEachImport(module_, [&](const char* name, void** slot) {
            if (strcmp(name, function) == 0)
                found = *slot;
        });
    return found;
}

}  // namespace standin
