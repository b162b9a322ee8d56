// What the generated runs share: a seeded random source, the add-in's rules
// written down here from what the add-in must do (a selection becomes a
// word; a page is scanned into occurrences and counts; the page a pane
// shows), and shrinking a failing run to a short one.
#pragma once
#include "fixture.h"
#include <stdint.h>
#include <functional>
#include <string>
#include <vector>

namespace standin {

// xorshift32: a run is the same on every machine.
struct Random {
    uint32_t State;
    explicit Random(uint32_t seed) : State(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    int Below(int n) { return n <= 0 ? 0 : (int)(Next() % (uint32_t)n); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <class T, size_t N> const T& Pick(const T (&items)[N]) { return items[Below((int)N)]; }
};

// ---- the rules ---------------------------------------------------------------

// The word a text selection of `selected` (the bytes the editor gave for a
// selection `length` long) becomes; empty: none.
std::string ModelWord(const std::string& selected, uint32_t length);

// The word an ADDIN_SELCHANGE leaves held, given the notice's editor text.
// `changed` is false when the notice leaves the word as it was.
struct ModelSelection {
    bool Changed = false;
    std::string Word;
    LONG SelStart = 0;
};
ModelSelection ModelNotice(const std::string& editorText, WORD type, LONG cpMin, LONG cpMax);

enum ModelStyle { StyleWord, StyleString, StyleCase, StyleSelect };
struct ModelOccurrence {
    uint32_t Offset;
    ModelStyle Style;
};
struct ModelCounts {
    int Words = 0, Strings = 0, NoCase = 0;
};
// Every occurrence of `word` in the page, left to right without overlap.
ModelCounts ModelScan(const std::string& page, LONG rangeStart, uint32_t rangeLength,
                      const std::string& word, LONG selStart,
                      std::vector<ModelOccurrence>* occurrences = nullptr);
std::string CountsText(const ModelCounts& counts);

// The page the add-in is to highlight in an editor: the rectangle's pane (the
// active one), and the characters from the first line it shows to the one at
// its bottom-right corner, as the control answers.
struct ModelPage {
    int Pane = 1;
    HWND PaneWindow = nullptr;
    RECT Rect = {0, 0, 0, 0};  // in the pane's client coordinates
    LONG First = 0, Last = 0;
    bool Holdable() const { return First >= 0 && Last >= First && Last - First < 10240; }
};
ModelPage PageOf(HWND editor);

// The counts the status bar is to show for `word` (selected at `selStart`)
// on the page the editor shows now.
std::string CountsFor(HWND editor, const std::string& word, LONG selStart);

// What a replay line adds to the generator's own arguments so that the run
// printed is the run that failed: the DLL when it is not the build's, the
// stale-screen switches when given.
std::string ReplayArguments();

// ---- shrinking ------------------------------------------------------------------

// The shortest sub-sequence of `items` (order kept) for which `fails` still
// holds that can be found by removing chunks, halving them down to single
// items, until nothing more can go or `seconds` have passed.
template <class T>
std::vector<T> Shrink(std::vector<T> items, const std::function<bool(const std::vector<T>&)>& fails,
                      int seconds, int* tries = nullptr)
{
    const DWORD start = GetTickCount();
    int attempts = 0;
    for (size_t chunk = items.size() / 2; chunk >= 1; chunk /= 2) {
        bool removed = true;
        while (removed) {
            removed = false;
            for (size_t at = 0; at < items.size();) {
                if (GetTickCount() - start > (DWORD)seconds * 1000) {
                    if (tries)
                        *tries = attempts;
                    return items;
                }
                std::vector<T> fewer(items.begin(), items.begin() + at);
                const size_t end = std::min(items.size(), at + chunk);
                fewer.insert(fewer.end(), items.begin() + end, items.end());
                ++attempts;
                if (!fewer.empty() && fails(fewer)) {
                    items.swap(fewer);
                    removed = true;
                } else {
                    at += chunk;
                }
            }
        }
        if (chunk == 1)
            break;
    }
    if (tries)
        *tries = attempts;
    return items;
}

}  // namespace standin
