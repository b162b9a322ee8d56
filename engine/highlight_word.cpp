#include "highlight_word.h"

bool CaptureWord(HighlightWordRecord& word, uint16_t selectionType, int32_t cpMin, int32_t cpMax,
                 FetchSelectedText fetch, void* context)
{
    if (selectionType != SelectionTypeText)
        return false;

    // 64-bit difference: two far-apart ends must not wrap into a short word.
    int64_t length = (int64_t)cpMax - (int64_t)cpMin;
    int32_t selStart = cpMin;
    if (length < 0) {
        length = -length;
        selStart = cpMax;
    }
    word.SelStart = selStart;
    if (length >= WordCapacity) {
        word.Length = 0;
        return false;
    }

    const uint32_t L = (uint32_t)length;
    word.Length = L;
    // Whatever the fetch leaves unwritten reads as NUL, never as an older word.
    for (uint32_t i = 0; i < WordCapacity; ++i)
        word.Text[i] = 0;
    const uint32_t delivered = fetch(context, selStart, L, word.Text);
    word.Text[WordCapacity - 1] = 0;
    // Bytes the editor never gave are no word: their NULs would match runs of
    // spaces up to case.
    if (delivered < L) {
        word.Length = 0;
        return true;
    }

    bool hasWordByte = false;
    for (uint32_t i = 0; i < L; ++i) {
        const uint8_t b = (uint8_t)word.Text[i];
        if (b == 0x09 || b == 0x0A || b == 0x0D || b == 0x20)
            word.Length = 0;
        // (b - 1) & 0xE0 is zero exactly for 0x01..0x20; NUL wraps to 0xFF.
        if ((uint8_t)(b - 1) & 0xE0)
            hasWordByte = true;
    }
    if (!hasWordByte)
        word.Length = 0;
    return true;
}
