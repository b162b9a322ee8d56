// A ledger of what a loaded DLL takes from the system and gives back: its
// import address table is patched in memory so that its calls for device
// contexts, regions, brushes, object selection, text output and the caret go through
// counting wrappers of the stand-in. Only calls made by that module are seen.
//
//   ImportSpy spy(f.ide.Module());        // patches the add-in, now loaded
//   ... paints ...
//   EXPECT_EQ(spy.Live().Regions, 0);     // every region it made was deleted
//
// The wrappers call the system's own functions; a fault can be injected
// (a deletion or a release skipped) to show that the ledger sees a leak.
#pragma once
#include <windows.h>
#include <cstddef>
#include <vector>

namespace standin {

class Recorder;

struct GdiLedger {
    // Objects taken and not yet given back.
    int Dcs = 0, Regions = 0, Brushes = 0;
    // Device contexts released with another font selected than they had.
    int FontsLeftSelected = 0;
    // Calls made, whatever their fate.
    int GetDcCalls = 0, RegionCalls = 0, BrushCalls = 0, DrawCalls = 0;
};

struct CaretCall {
    bool Show;  // ShowCaret, else HideCaret
    HWND Window;
    size_t LogIndex;  // size of the message log when it was called
};

class ImportSpy {
public:
    // Patches a loaded module; `log` gives CaretCall its place among the
    // logged messages.
    explicit ImportSpy(HMODULE module, const Recorder* log = nullptr);
    ~ImportSpy();  // puts the original addresses back if the module is still loaded
    ImportSpy(const ImportSpy&) = delete;
    ImportSpy& operator=(const ImportSpy&) = delete;

    bool Installed() const { return patched_ > 0; }
    int Patched() const { return patched_; }  // import slots redirected

    GdiLedger Live() const;
    const std::vector<CaretCall>& CaretCalls() const;
    void ClearCaretCalls();

    // Faults for proving the ledger: skip the module's next `n` DeleteObject
    // calls on a region, ReleaseDC calls, or selections of a device context's
    // own font back into it, by SelectObject or RestoreDC (each reports success).
    void SkipRegionDeletes(int n);
    void SkipReleases(int n);
    void SkipFontRestores(int n);

    // The module's SendMessageA calls still running, innermost last: what a
    // window handling a message can ask to learn whether the message is the
    // module's own (and not its host's).
    struct Send {
        HWND Window;
        UINT Message;
        WPARAM WParam;
        LPARAM LParam;
    };
    static const std::vector<Send>& Sending();
    // Whether `window` is handling, innermost, the module's own `message`.
    static bool HandlingOwn(HWND window, UINT message);

    // The address the module now calls for an import (the wrapper when patched).
    void* Slot(const char* function) const;

private:
    HMODULE module_ = nullptr;
    int patched_ = 0;
    struct Patch {
        void** Slot;
        void* Original;
    };
    std::vector<Patch> patches_;
};

}  // namespace standin
