// The word being highlighted and the rule that turns a selection into it.
#pragma once
#include <stdint.h>

enum { WordCapacity = 64 };      // 63 bytes of word and a NUL
enum { SelectionTypeText = 1 };  // selection type of a plain text selection (SEL_TEXT)

struct HighlightWordRecord {
    char Text[WordCapacity];
    uint32_t Length;   // 0: nothing is highlighted
    int32_t SelStart;  // character index of the selection's smaller end
};

// Copies `length` (1..63, or 0) selected bytes, starting at character index
// `selStart`, into `text`, which holds WordCapacity bytes, and returns how many
// it delivered: fewer (0 for a refused fetch) when the editor gave fewer.
typedef uint32_t (*FetchSelectedText)(void* context, int32_t selStart, uint32_t length, char* text);

// Applies one selection notice to `word`; returns true when the editor must
// repaint. `fetch` is called only for selections shorter than 64 characters.
bool CaptureWord(HighlightWordRecord& word, uint16_t selectionType, int32_t cpMin, int32_t cpMax,
                 FetchSelectedText fetch, void* context);
