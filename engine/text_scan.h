// The occurrences of the word in a whole text that arrives in pieces through
// a fixed buffer, and the occurrence a jump goes to.
//
// The pieces are scanned as one text: left to right, without overlap, the
// kinds and whole-word rule of ScanPage with the text's own ends as the
// boundaries. A candidate the piece cannot decide (its bytes or the byte
// after it run past the piece) is carried into the next piece, with the byte
// before it, so a self-overlapping word (aa, --) finds what one scan of the
// whole finds.
#pragma once
#include <stdint.h>
#include "scan.h"

// The buffer holds this many bytes before each piece for what is carried: a
// candidate's bytes but its first and the byte before it, at most the
// word's length and one.
enum { TextCarryCapacity = WordCapacity };

struct TextScanRecord {
    HighlightWordRecord Word;  // the word as it was when the scan began
    uint32_t Candidate;        // text index of the first position not yet decided
    uint32_t CarryStart;       // text index of the first carried byte
    uint32_t Carried;          // bytes carried, just before the piece
    bool Ended;                // the last piece was scanned
};

void BeginTextScan(TextScanRecord& scan, const HighlightWordRecord& word);

// Scans the next `n` bytes of the text, at `piece`, which has
// TextCarryCapacity bytes of the same buffer before it; `last` when the text
// ends with them (n may be 0). Occurrences come out in increasing CharIndex,
// the text index (Offset too); their Bytes are valid during the call. The
// bytes carried are left before `piece`, where the next piece finds them
// when it is fetched to the same place.
void ScanTextPiece(TextScanRecord& scan, char* piece, uint32_t n, bool last, OccurrenceSink sink,
                   void* context);

// Where a jump from `from` (the selection's start) goes: forward, the first
// occurrence starting after it, else (wrapping) the first of the text;
// backward, the last starting before it, else the last of the text.
struct JumpSearchRecord {
    int32_t From;
    bool Backward;
    bool Any;  // an occurrence was seen
    int32_t First, Last;
    bool Found;      // forward: After; backward: Before
    int32_t Target;  // the first after From, or the last before it so far
};

void BeginJumpSearch(JumpSearchRecord& search, int32_t from, bool backward);
// An OccurrenceSink over a JumpSearchRecord; occurrences in text order.
void NoteJumpCandidate(void* search, const Occurrence& occurrence);
// Whether the rest of the text can change the target no more.
bool JumpSearchSettled(const JumpSearchRecord& search, const TextScanRecord& scan);
// The target's start; false when the text holds no occurrence.
bool JumpTarget(const JumpSearchRecord& search, int32_t& target);
