/*
 * Restates the add-in's selection, scanning and page rules as plain code, so that a run can
 * compare the add-in's results with an independent answer. ModelNotice turns a selection notice
 * into a held word through ModelWord, and ModelScan searches a page for that word. CountsFor joins
 * PageOf, ModelScan and CountsText to give the status bar's text for what an editor shows now.
 * ReplayArguments stands apart and rebuilds command-line switches from the run's settings.
 */
#include "generator.h"
#include "counts_text.h"
#include <algorithm>

namespace standin {

std::string ModelWord(const std::string& selected, uint32_t length)
{
    if (length == 0 || length > 63 || selected.size() < length)
        return std::string();
    bool wordByte = false;
    for (uint32_t i = 0; i < length; ++i) {
        const unsigned char b = (unsigned char)selected[i];
        if (b == '\t' || b == '\n' || b == '\r' || b == ' ')
            return std::string();
        // Other control bytes are let through but do not make a word by themselves: "\x01" gives
        // none, "\x01a" gives both bytes.
        wordByte = wordByte || b == 0 || b > 0x20;
    }
    return wordByte ? selected.substr(0, length) : std::string();
}

ModelSelection ModelNotice(const std::string& editorText, WORD type, LONG cpMin, LONG cpMax)
{
    ModelSelection m;
    if (type != 1)
        return m;
    m.Changed = true;
    const long long length = (long long)cpMax - cpMin;
    // A selection made backwards still starts at its lower end: cpMin 7 and cpMax 4 give SelStart
    // 4 and n 3. The subtraction is done in 64 bits so that extreme positions cannot overflow.
    m.SelStart = length < 0 ? cpMax : cpMin;
    const long long n = length < 0 ? -length : length;
    if (n >= 64 || m.SelStart < 0)
        return m;
    // The editor gives what the text holds of the range; a short answer is no word.
    const size_t from = (size_t)m.SelStart;
    // substr throws when the start lies beyond the text, so that case becomes an empty string
    // here.
    const std::string selected =
        from < editorText.size() ? editorText.substr(from, (size_t)n) : std::string();
    m.Word = ModelWord(selected, (uint32_t)n);
    return m;
}

static bool Delimiter(unsigned char b)
{
    static const char set[] = "\r !\t.,;:\"'=+-/*[]()<>";
    for (const char* p = set; *p; ++p)
        if ((unsigned char)*p == b)
            return true;
    return false;
}

ModelCounts ModelScan(const std::string& page, LONG rangeStart, uint32_t rangeLength,
                      const std::string& word, LONG selStart,
                      std::vector<ModelOccurrence>* occurrences)
{
    ModelCounts counts;
    const size_t L = word.size(), n = page.size();
    if (L == 0)
        return counts;
    for (size_t p = 0; p + L <= n;) {
        unsigned char d = 0;
        for (size_t i = 0; i < L; ++i)
            d |= (unsigned char)(page[p + i] ^ word[i]);
        // The bytes' differences are ORed together: 0 is an exact match, 0x20 means that only the
        // ASCII case bit differs somewhere.
        if (d != 0 && d != 0x20) {
            ++p;
            continue;
        }
        ModelStyle style = d == 0 ? StyleString : StyleCase;
        (d == 0 ? counts.Strings : counts.NoCase) += 1;
        const bool left = p == 0 || Delimiter((unsigned char)page[p - 1]);
        // The range's end closes a word as a delimiter does, and so does the page's start on the
        // left, whatever the editor holds beyond them.
        const bool right =
            p + L == rangeLength || (p + L < n && Delimiter((unsigned char)page[p + L]));
        if (left && right) {
            ++counts.Words;
            style = StyleWord;
        }
        // The selected occurrence changes its style only; it has already been counted like the
        // others.
        if (rangeStart + (LONG)p == selStart)
            style = StyleSelect;
        if (occurrences)
            occurrences->push_back({(uint32_t)p, style});
        // Going on after the match keeps matches apart: "aa" in "aaaa" is found at 0 and 2, not at
        // 1.
        p += L;
    }
    return counts;
}

std::string CountsText(const ModelCounts& counts)
{
    return CountsText(counts.Words, counts.Strings, counts.NoCase);
}

ModelPage PageOf(HWND editor)
{
    ModelPage page;
    const Editor& e = Ed(editor);
    page.Pane = e.ActivePane();
    page.PaneWindow = e.Pane(page.Pane);
    // The control's rectangle is its active pane's client area.
    page.Rect = EditorRect(editor);
    MapWindowPoints(editor, page.PaneWindow, (POINT*)&page.Rect, 2);
    const LONG corner = CharFromPos(editor, page.Rect.left, page.Rect.top);
    // Taken back to the line's start, so a line scrolled sideways is scanned whole.
    page.First = e.LineStart(e.LineFromChar(corner));
    page.Last = CharFromPos(editor, page.Rect.right, page.Rect.bottom);
    return page;
}

std::string CountsFor(HWND editor, const std::string& word, LONG selStart)
{
    const ModelPage page = PageOf(editor);
    const std::string text = Ed(editor).Text();
    return CountsText(ModelScan(text.substr(page.First, page.Last - page.First), page.First,
                                page.Last - page.First, word, selStart));
}

// Single quotes for bash: each quote inside closes, escapes and reopens.
static std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReplayArguments()
{
    const RunSettings& s = Settings();
    std::string arguments;
    if (lstrcmpiA(s.DllPath.c_str(), DefaultDll().c_str()) != 0) {
        // The suite takes the DLL as a path of this machine's; Wine's Z: is its root.
        std::string dll = s.DllPath;
        // "Z:\home\a.dll" becomes "/home/a.dll"; a path on another drive keeps its form.
        if (dll.size() > 3 && (dll.compare(0, 3, "Z:\\") == 0 || dll.compare(0, 3, "z:\\") == 0)) {
            dll = dll.substr(2);
            std::replace(dll.begin(), dll.end(), '\\', '/');
        }
        arguments += " --dll " + Quoted(dll);
    }
    if (!s.StaleOnly.empty())
        arguments += " --stale-only " + Quoted(s.StaleOnly);
    else if (s.StaleCheck)
        arguments += " --stale-check";
    return arguments;
}

}  // namespace standin
