#include "other_addins.h"

namespace standin {

static OtherAddin Others[OtherAddinCount];

OtherAddin& Other(int k)
{
    return Others[k];
}

template <int K>
static LRESULT CALLBACK OtherAddinProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    OtherAddin& o = Others[K];
    auto it = o.Below.find(pane);
    if (it == o.Below.end())
        it = o.Left.find(pane);
    if (it == o.Left.end()) {
        ++o.Strays;
        return DefWindowProcA(pane, message, wParam, lParam);
    }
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
    if (OtherHolds(k, pane))
        return;
    OtherAddin& o = Others[k];
    const auto left = o.Left.find(pane);
    // Its own procedure on top already (put back by one that had saved it
    // after it left), or still beneath another that passes on to it: saving
    // it beneath itself would make its chain call itself. It holds the pane
    // again by what it passes on to.
    bool inChain = (WNDPROC)GetWindowLongPtrA(pane, GWLP_WNDPROC) == Procs[k];
    for (int j = 0; j < OtherAddinCount; ++j)
        for (const std::map<HWND, WNDPROC>* held : {&Others[j].Below, &Others[j].Left}) {
            const auto above = held->find(pane);
            inChain = inChain || (j != k && above != held->end() && above->second == Procs[k]);
        }
    if (inChain) {
        if (left != o.Left.end()) {
            o.Below[pane] = left->second;
            o.Left.erase(left);
        }
        return;
    }
    o.Below[pane] = (WNDPROC)SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)Procs[k]);
    if (left != o.Left.end())
        o.Left.erase(left);
}

// Whoever holds add-in k's procedure in the pane's chain takes `below`.
static void PassOver(int k, HWND pane, WNDPROC below)
{
    for (OtherAddin& o : Others)
        for (std::map<HWND, WNDPROC>* held : {&o.Below, &o.Left}) {
            const auto j = held->find(pane);
            if (j != held->end() && j->second == Procs[k])
                j->second = below;
        }
}

void OtherUnhook(Ide& ide, int k, HWND pane)
{
    const auto it = Others[k].Below.find(pane);
    if (it == Others[k].Below.end())
        return;
    const WNDPROC below = it->second;
    Others[k].Below.erase(it);
    PassOver(k, pane, below);
    ide.ReplacePaneProc(pane, Procs[k], below);
}

void OtherLeaveWithoutLooking(int k, HWND pane)
{
    const auto it = Others[k].Below.find(pane);
    if (it == Others[k].Below.end())
        return;
    const WNDPROC below = it->second;
    Others[k].Below.erase(it);
    Others[k].Left[pane] = below;
    PassOver(k, pane, below);
    SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)below);
}

}  // namespace standin
