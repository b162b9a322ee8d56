// Speed of the occurrence scan's paths (portable, sse2, avx2) against the
// literal loop (the reference scan the tests check against), glibc memmem
// over a folded copy, and one memchr pass (the floor: a read of every byte). Names are page/word
// length/contender, e.g. "sample/L3/avx2". scripts/bench.sh runs the binary twice, the second time
// with glibc held to SSE2, so each path has a memchr floor of its own
// instruction set.
#include <benchmark/benchmark.h>
#include <string.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include "engine/processor.h"
#include "engine/scan.h"
#include "engine/text_scan.h"
#include "tests/native/reference_scan.h"

namespace {

enum { PageBytes = 10239 };  // the largest page: 10,240 bytes with the NUL

// What a paint pass does with each occurrence, reduced to something the
// compiler cannot drop.
struct Tally {
    uint64_t Sum = 0;
};
void Consume(void* context, const Occurrence& o)
{
    ((Tally*)context)->Sum += o.Offset * 4u + o.Style;
}

std::string SamplePage()
{
    std::ifstream f(WORDGLINT_SAMPLE_PAGE, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " WORDGLINT_SAMPLE_PAGE);
    std::stringstream s;
    s << f.rdbuf();
    std::string page = s.str();
    page.resize(PageBytes < page.size() ? PageBytes : page.size());
    return page;
}

std::string Repeat(const std::string& unit, size_t size)
{
    std::string page;
    while (page.size() < size)
        page += unit;
    page.resize(size);
    return page;
}

struct Case {
    std::string Page;  // n bytes; the buffer adds the NUL
    std::string Word;
};

HighlightWordRecord Record(const std::string& w)
{
    HighlightWordRecord r{};
    memcpy(r.Text, w.data(), w.size());
    r.Length = (uint32_t)w.size();
    r.SelStart = -1;
    return r;
}

typedef PageCounts (*ScanFn)(const char*, uint32_t, uint32_t, int32_t, uint32_t,
                             const HighlightWordRecord&, OccurrenceSink, void*);

void RunScan(benchmark::State& state, const Case& c, ScanFn scan, ScanPath path)
{
    UseScanPath(path);
    std::vector<char> buffer(c.Page.begin(), c.Page.end());
    buffer.push_back(0);
    const uint32_t n = (uint32_t)c.Page.size();
    const HighlightWordRecord word = Record(c.Word);
    Tally tally;
    for (auto _ : state) {
        PageCounts counts = scan(buffer.data(), n + 1, n, 0, n, word, Consume, &tally);
        benchmark::DoNotOptimize(counts);
    }
    benchmark::DoNotOptimize(tally.Sum);
    state.SetBytesProcessed(state.iterations() * n);
}

bool IsDelim(uint8_t b)
{
    return IsDelimiter(b);
}

// glibc memmem over a copy folded with bit 0x20 finds the same leftmost,
// non-overlapping matches; each is then classified as the scan does. The
// fold is part of the work: the page is new at every repaint.
void RunMemmem(benchmark::State& state, const Case& c)
{
    const std::string& page = c.Page;
    const size_t n = page.size(), L = c.Word.size();
    std::vector<char> folded(n);
    std::string word = c.Word;
    for (char& ch : word)
        ch = (char)(ch | 0x20);
    Tally tally;
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i)
            folded[i] = (char)(page[i] | 0x20);
        PageCounts counts = {0, 0, 0};
        size_t p = 0;
        while (p + L <= n) {
            const char* hit = (const char*)memmem(folded.data() + p, n - p, word.data(), L);
            if (!hit)
                break;
            p = (size_t)(hit - folded.data());
            const bool exact = memcmp(page.data() + p, c.Word.data(), L) == 0;
            ++(exact ? counts.Strings : counts.NoCase);
            const bool whole = (p == 0 || IsDelim((uint8_t)page[p - 1])) &&
                               (p + L == n || IsDelim((uint8_t)page[p + L]));
            counts.Words += whole;
            Occurrence o{(uint32_t)p,     (int32_t)p,
                         page.data() + p, exact,
                         whole,           whole ? StyleWord : exact ? StyleString : StyleCase};
            Consume(&tally, o);
            p += L;
        }
        benchmark::DoNotOptimize(counts);
    }
    benchmark::DoNotOptimize(tally.Sum);
    state.SetBytesProcessed(state.iterations() * n);
}

// One pass for a byte that no page contains.
void RunMemchr(benchmark::State& state, const std::string& page)
{
    for (auto _ : state) {
        const void* hit = memchr(page.data(), 0x01, page.size());
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}

// A jump's scan of a whole text: each piece copied into one fixed buffer
// (what the editor's text fetch does), scanned, carried over, until the
// target is settled. Names are text/word length/pieces/path.
enum { JumpPieceBytes = 8192 };
void RunJump(benchmark::State& state, const Case& c, ScanPath path, bool backward)
{
    UseScanPath(path);
    std::vector<char> buffer(TextCarryCapacity + JumpPieceBytes + 1);
    char* const piece = buffer.data() + TextCarryCapacity;
    HighlightWordRecord word = Record(c.Word);
    word.SelStart = backward ? (int32_t)(c.Page.size() - c.Word.size()) : 0;
    const size_t size = c.Page.size();
    int32_t target = -1;
    for (auto _ : state) {
        TextScanRecord scan;
        BeginTextScan(scan, word);
        JumpSearchRecord search;
        BeginJumpSearch(search, word.SelStart, backward);
        for (size_t at = 0; !JumpSearchSettled(search, scan); at += JumpPieceBytes) {
            const size_t n = size - at < JumpPieceBytes ? size - at : (size_t)JumpPieceBytes;
            memcpy(piece, c.Page.data() + at, n);
            piece[n] = 0;
            ScanTextPiece(scan, piece, (uint32_t)n, n < JumpPieceBytes, NoteJumpCandidate, &search);
        }
        JumpTarget(search, target);
        benchmark::DoNotOptimize(target);
    }
    if (target != (backward ? 0 : (int32_t)(size - c.Word.size())))
        state.SkipWithError("the jump went elsewhere");
    state.SetBytesProcessed(state.iterations() * size);
}

// 1 MiB of the sample page repeated, the word at its start and its end only.
void RegisterJumps(const std::string& sample)
{
    const std::string word = "hWndJumpTarget";
    std::string text = Repeat(sample, 1 << 20);
    text.replace(0, word.size(), word);
    text.replace(text.size() - word.size(), word.size(), word);
    static const struct {
        const char* name;
        ScanPath path;
    } paths[] = {{"portable", ScanPortable}, {"sse2", ScanSse2}, {"avx2", ScanAvx2}};
    for (const auto& p : paths) {
        if (p.path > ProcessorScanPath())
            continue;
        for (bool backward : {false, true})
            benchmark::RegisterBenchmark(("jump_1MiB/L" + std::to_string(word.size()) + "/" +
                                          (backward ? "back" : "next") + "/" + p.name)
                                             .c_str(),
                                         RunJump, Case{text, word}, p.path, backward);
    }
}

void Register(const std::string& page, size_t L, const Case& c)
{
    const std::string name = page + "/L" + std::to_string(L) + "/";
    benchmark::RegisterBenchmark((name + "literal").c_str(), RunScan, c, ReferenceScanPage,
                                 ScanPortable);
    static const struct {
        const char* name;
        ScanPath path;
    } paths[] = {{"portable", ScanPortable}, {"sse2", ScanSse2}, {"avx2", ScanAvx2}};
    for (const auto& p : paths)
        if (p.path <= ProcessorScanPath())
            benchmark::RegisterBenchmark((name + p.name).c_str(), RunScan, c, ScanPage, p.path);
    benchmark::RegisterBenchmark((name + "memmem").c_str(), RunMemmem, c);
    benchmark::RegisterBenchmark((name + "memchr").c_str(), RunMemchr, c.Page);
}

void RegisterAll()
{
    const std::string sample = SamplePage();
    const std::string rule = ";" + std::string(62, '-');  // a comment rule line
    // Real words from the page: a letter, a common register, a handle, a rule line.
    for (const std::string& w :
         {std::string("x"), std::string("eax"), std::string("hWndMain"), rule})
        Register("sample", w.size(), {sample, w});

    // A match (or a case-only one) at every other word.
    for (size_t L : {1, 3, 8, 63}) {
        std::string w(L, 'a');
        for (size_t i = 0; i < L; ++i)
            w[i] = (char)('a' + i % 26);
        std::string upper = w;
        for (char& ch : upper)
            ch = (char)(ch ^ 0x20);
        Register("dense", L, {Repeat(w + " " + upper + ",", PageBytes), w});
    }

    // Worst case of the literal loop: all but the last byte match everywhere.
    for (size_t L : {3, 8, 63})
        Register("adversarial", L, {std::string(PageBytes, 'a'), std::string(L - 1, 'a') + "b"});

    // Worst case of the product's filter (first, middle and last byte): they
    // match everywhere, a byte between them never.
    for (size_t L : {3, 8, 63}) {
        std::string w(L, 'a');
        w[1 + (L - 2) / 4] = 'b';
        Register("adversarial_mid", L, {std::string(PageBytes, 'a'), w});
    }

    // Real text, a word none of whose bytes occur in it.
    for (size_t L : {1, 3, 8, 63})
        Register("nomatch", L, {sample, std::string(L, '~')});

    RegisterJumps(sample);
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
