/*
 * Chains window procedures onto editor panes and passes messages down the chain. Hooking records
 * the procedure it displaces, message handling looks that record up, and unhooking relinks the
 * records before calling the host. All share one static table, so k must be 0 to 2.
 */
#include "other_addins.h"

namespace standin {

static OtherAddin Others[OtherAddinCount];

OtherAddin& Other(int k)
{
    return Others[k];
}

// A window procedure receives no context of its own, so K ties each instance to its record.
template <int K>
static LRESULT CALLBACK OtherAddinProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    OtherAddin& o = Others[K];
    const auto it = o.Below.find(pane);
    if (it == o.Below.end()) {
        ++o.Strays;
        return DefWindowProcA(pane, message, wParam, lParam);
    }
    // Depth spans all panes; the 17th nested call returns 0.
    if (o.Depth >= OtherMaxNesting) {
        ++o.Loops;
        return 0;
    }
    ++o.Depth;
    const LRESULT result = CallWindowProcA(it->second, pane, message, wParam, lParam);
    --o.Depth;
    return result;
}

static const WNDPROC Procs[OtherAddinCount] = {OtherAddinProc<0>, OtherAddinProc<1>,
                                               OtherAddinProc<2>};

WNDPROC OtherProc(int k)
{
    return Procs[k];
}

void ResetOthers()
{
    for (OtherAddin& o : Others)
        o = OtherAddin();
}

bool OtherHolds(int k, HWND pane)
{
    return Others[k].Below.count(pane) != 0;
}

bool AnyOtherHolds(HWND pane)
{
    for (int k = 0; k < OtherAddinCount; ++k)
        if (OtherHolds(k, pane))
            return true;
    return false;
}

void OtherHook(int k, HWND pane)
{
    // Hooking again while on top would record the procedure beneath itself, a loop.
    if (!OtherHolds(k, pane))
        Others[k].Below[pane] = (WNDPROC)SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)Procs[k]);
}

void OtherUnhook(Ide& ide, int k, HWND pane)
{
    const auto it = Others[k].Below.find(pane);
    if (it == Others[k].Below.end())
        return;
    const WNDPROC below = it->second;
    Others[k].Below.erase(it);
    // With 2 over 1 over 0, unhooking 1 leaves 2 calling 0.
    for (OtherAddin& o : Others) {
        const auto j = o.Below.find(pane);
        if (j != o.Below.end() && j->second == Procs[k])
            j->second = below;
    }
    ide.ReplacePaneProc(pane, Procs[k], below);
}

}  // namespace standin
