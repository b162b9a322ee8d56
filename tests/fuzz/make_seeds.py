#!/usr/bin/env python3
"""Writes the seed corpus of the scan fuzz target (tests/fuzz/corpus/).

The seeds are in the input layout described at the top of scan_fuzz.cpp,
whose mode bits the constants below repeat. Run it again after changing a
case; the files it writes are committed.
"""
import os
import struct

RANGE_N, RANGE_PLUS, RANGE_MINUS, RANGE_RAW = 0, 1, 2, 3
SEL_RAW, EXPAND, SHORT = 0x04, 0x08, 0x10


def seed(word, page, mode=RANGE_N, range_start=0, delta=0, raw=0):
    head = struct.pack("<BBiHI", (len(word) - 1) % 63, mode, range_start, delta, raw & 0xFFFFFFFF)
    return head + word + page


CASES = {
    "overlap_aa": seed(b"aa", b"aaaa"),
    "exact_and_case": seed(b"x", b" x X y "),
    "whole_word": seed(b"eax", b"mov eax,ebx"),
    "inside_words": seed(b"eax", b"xeax eax_1"),
    "case_pairs": seed(b"[x", b"{x a\rb @`", delta=0),
    "dash_cr": seed(b"a-b", b"a\rb"),
    "fills_range": seed(b"word", b"word"),
    "range_end_boundary": seed(b"ab", b"xab", RANGE_N),
    "range_longer": seed(b"ab", b"ab ab", RANGE_PLUS, delta=3),
    "range_shorter": seed(b"ab", b"ab ab ab", RANGE_MINUS, delta=3),
    "line_feed_left": seed(b"ab", b"\nab \rab \tab"),
    "sel_start": seed(b"ab", b"ab ab ab", range_start=100, delta=3),
    "sel_start_raw": seed(b"ab", b"ab ab", SEL_RAW, raw=7),
    "wrap_char_index": seed(b"q", b"q q q q", range_start=0x7FFFFFFE, delta=2),
    "word_longer_than_page": seed(b"abcdefgh", b"abcdefg"),
    "nul_and_high": seed(b"\x00\xe9", b"\x00\xe9 \x00\xc9 \x20\xe9"),
    "max_word": seed(b"a" * 62 + b"b", b"a" * 200 + b"a" * 62 + b"b"),
    "adversarial": seed(b"a" * 31 + b"b" + b"a" * 31, b"a" * 300),
    "dense_one_byte": seed(b"a", b"aAaA" * 40 + b"a"),
    "vector_edges": seed(b"mov", b"." * 13 + b"mov" + b"." * 13 + b"MOV" + b"." * 12 + b"mov"),
    "expand_runs": seed(b"Ab1", bytes([0xC0, 0xC1, 0x20, 0xE0, 0xC2, 0x2C] * 12), EXPAND),
    "expand_long_word": seed(b"xY" * 20, bytes([0xC0, 0x2E, 0xE3, 0xC4, 0x0A] * 8), EXPAND),
    "short_capacity": seed(b"ab", b"ab ab ab ab ab ab ab ab ab ab", SHORT, delta=17),
    "range_raw_huge": seed(b"a", b"a a", RANGE_RAW, raw=0xFFFFFFFF),
    "sample_line": seed(b"eax", b"\tmov eax, [ebp+8]\r\n\tadd eax, ecx\r\n\tpush EAX\r\n" * 6),
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out, exist_ok=True)
    for name, data in CASES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
