#include "editor_model.h"
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace standin {

namespace {

// Rounds towards minus infinity: a point above a pane's top is in row -1.
int FloorDiv(int a, int b)
{
    // C++ division truncates towards zero, so -1 / 16 is 0 and the nonzero remainder takes it down
    // to -1, while -16 / 16 is exact and stays -1. This holds for a positive `b`, which SetCell
    // ensures for the line height.
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

// Sums of a position and a request from outside (a point, a scroll amount)
// stay in range rather than wrap.
int Clamped(long long v)
{
    // Callers must widen to long long before they add, or the sum has already overflowed when it
    // gets here.
    return (int)std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v));
}

}  // namespace

// ---- text and lines ------------------------------------------------------------

void EditorModel::SetText(const std::string& text)
{
    // CR LF and a lone CR end a line as one CR; a lone LF is dropped, or
    // kept as a line end of its own.
    text_.clear();
    text_.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // With keepLf_ off, "a\r\nb\nc" becomes "a\rbc", two lines; with it on, "a\rb\nc", three
        // lines starting at 0, 2 and 4.
        if (text[i] == '\n' && !keepLf_)
            continue;
        text_ += text[i];
        // Skipping the LF of a pair here keeps CR LF a single line end even when lone LFs are
        // kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    starts_.assign(1, 0);
    ends_.clear();
    const int n = Length();
    for (int i = 0; i < n; ++i) {
        if (text_[i] == '\r' || (keepLf_ && text_[i] == '\n')) {
            ends_.push_back(i);
            starts_.push_back(i + 1);
        }
    }
    // The last line ends at the text's end and not at a line end character, so an empty text has
    // one line and a text ending in CR has an empty last line. starts_ and ends_ therefore keep
    // the same size.
    ends_.push_back(n);
    // The tables must be rebuilt in this order: columns need the line bounds, and the count of
    // shown lines needs hidden_ at its new size.
    CountColumns();
    folds_.clear();
    hidden_.assign(starts_.size(), 0);
    CountShownLines();
    for (PaneState& p : panes_)
        p.TopLine = p.LeftCol = 0;
    anchor_ = caret_ = 0;
    currentLine_ = 0;
}

int EditorModel::LineFromChar(int index) const
{
    index = std::max(0, std::min(index, Length()));
    return (int)(std::upper_bound(starts_.begin(), starts_.end(), index) - starts_.begin()) - 1;
}

// ---- display columns -----------------------------------------------------------

void EditorModel::CountColumns()
{
    cols_.assign(text_.size() + 1, 0);
    maxLineWidth_ = 0;
    for (int l = 0; l < LineCount(); ++l) {
        int col = 0;
        for (int i = starts_[l]; i < ends_[l]; ++i) {
            cols_[i] = col;
            // A tab goes to the next multiple of the tab width and takes at least one cell: at
            // width 4, a tab in column 5 leads to column 8, and one in column 4 also to 8.
            col = text_[i] == '\t' ? (col / tabWidth_ + 1) * tabWidth_ : col + 1;
        }
        // The entry at the line end holds the line's width, which LineWidth reads and CharAtCol
        // uses as its upper bound.
        cols_[ends_[l]] = col;
        maxLineWidth_ = std::max(maxLineWidth_, col);
    }
}

void EditorModel::SetTabWidth(int width)
{
    tabWidth_ = std::max(1, std::min(width, 32));
    CountColumns();
    // A narrower tab can shorten the longest line, so the scroll positions are brought back within
    // it.
    for (PaneState& p : panes_)
        p.LeftCol = std::min(p.LeftCol, maxLineWidth_);
}

int EditorModel::ColOf(int index) const
{
    return cols_[std::max(0, std::min(index, Length()))];
}

int EditorModel::LineWidth(int line) const
{
    return cols_[ends_[line]];
}

int EditorModel::CharAtCol(int line, int col) const
{
    // Columns rise along a line: the last character starting at or before `col`.
    const auto from = cols_.begin() + starts_[line], to = cols_.begin() + ends_[line] + 1;
    // With tab width 4, "a\tb" has columns 0, 1, 4 and 5. Column 3 finds the entry 4, and one back
    // is the tab at index 1. The max covers a negative column, for which the search stops at the
    // line's start.
    return std::max(starts_[line], (int)(std::upper_bound(from, to, col) - cols_.begin()) - 1);
}

// ---- folding -------------------------------------------------------------------

void EditorModel::CountShownLines()
{
    const int lines = LineCount();
    shownBefore_.assign(lines + 1, 0);
    shownLines_.clear();
    for (int l = 0; l < lines; ++l) {
        shownBefore_[l] = (int)shownLines_.size();
        if (!hidden_[l])
            shownLines_.push_back(l);
    }
    shownBefore_[lines] = (int)shownLines_.size();
}

void EditorModel::HideFolded()
{
    // hidden_ is always recomputed from the whole fold list, so overlapping blocks need no
    // counting. The folds were clamped to existing lines by SetLinesHidden, hence no bounds check
    // here.
    hidden_.assign(starts_.size(), 0);
    for (const Range& fold : folds_)
        for (int l = fold.Min; l <= fold.Max; ++l)
            hidden_[l] = 1;
    CountShownLines();
    // A top line must be a shown one, because rows are measured from its position in shownBefore_.
    for (PaneState& p : panes_)
        p.TopLine = ShownLine(p.TopLine);
}

// Unfolding a block shows every line of it, so the blocks inside it go too.
static void Unfold(std::vector<EditorModel::Range>& folds, int from, int to)
{
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < folds.size(); ++i) {
            if (folds[i].Max < from || folds[i].Min > to)
                continue;
            from = std::min(from, folds[i].Min);
            to = std::max(to, folds[i].Max);
            folds.erase(folds.begin() + (long)i);
            more = true;
            break;
        }
    }
}

void EditorModel::SetLinesHidden(int from, int to, bool hidden)
{
    from = std::max(1, from);
    to = std::min(to, LineCount() - 1);
    if (from > to)
        return;
    if (hidden)
        folds_.push_back({from, to});
    else
        Unfold(folds_, from, to);
    HideFolded();
}

bool EditorModel::UnfoldAround(int cpMin, int cpMax)
{
    const int lines[2] = {LineFromChar(cpMin), LineFromChar(cpMax == -1 ? Length() : cpMax)};
    bool shown = false;
    for (int line : lines) {
        // hidden_ isn't refreshed until the end, so the second line may still read as hidden after
        // the first pass removed its block. The search then finds no block, and `shown` is already
        // true.
        if (!hidden_[line])
            continue;
        for (size_t i = 0; i < folds_.size(); ++i) {
            if (folds_[i].Min <= line && line <= folds_[i].Max) {
                const Range fold = folds_[i];
                Unfold(folds_, fold.Min, fold.Max);
                // Unfold may have erased several blocks, so the scan restarts; the loop's ++i
                // wraps this value to 0.
                i = (size_t)-1;
            }
        }
        shown = true;
    }
    if (shown)
        HideFolded();
    return shown;
}

int EditorModel::ShownLine(int line) const
{
    line = std::max(0, std::min(line, LineCount() - 1));
    for (int l = line; l < LineCount(); ++l)
        if (!hidden_[l])
            return l;
    for (int l = line; l >= 0; --l)
        if (!hidden_[l])
            return l;
    return 0;
}

// ---- selection -----------------------------------------------------------------

bool EditorModel::Select(int anchor, int caret)
{
    anchor = std::max(0, std::min(anchor, Length()));
    caret = std::max(0, std::min(caret, Length()));
    // Compared after clamping, so a request beyond the text that lands on the present selection is
    // no change. Swapping anchor and caret is one, though SelMin and SelMax stay the same.
    const bool changed = anchor != anchor_ || caret != caret_;
    anchor_ = anchor;
    caret_ = caret;
    currentLine_ = LineFromChar(caret_);
    return changed;
}

EditorModel::Range EditorModel::WordAt(int index) const
{
    auto isWord = [&](int i) {
        // isalnum is undefined for negative values, which a plain char above 127 can be.
        const unsigned char c = (unsigned char)text_[i];
        return isalnum(c) || c == '_' || c == '@' || c == '$' || c == '?';
    };
    // Grows in both directions from the gap before `index`, so a position just after a word still
    // finds it: in "ab cd", index 2 gives 0 to 2 and index 3 gives 3 to 5.
    int from = index, to = index;
    while (from > 0 && isWord(from - 1))
        --from;
    while (to < Length() && isWord(to))
        ++to;
    return {from, to};
}

// ---- cells and panes -----------------------------------------------------------

void EditorModel::SetCell(int charWidth, int lineHeight)
{
    // Both sizes are divisors in Rows, Cols and the hit test, so they're kept at 1 or more. A cell
    // 8 wide puts the text at 5 * 8 + 8 = 48.
    charWidth_ = std::max(1, charWidth);
    lineHeight_ = std::max(1, lineHeight);
    textLeft_ = GutterDigits * charWidth_ + GutterPad;
}

void EditorModel::SetSplit(bool split, int paneAHeight)
{
    split_ = split;
    paneAHeight_ = paneAHeight;
    if (!split_)
        active_ = PaneB;  // pane A is gone from view
}

Rect EditorModel::PaneWindow(int pane, int width, int height) const
{
    if (!split_)
        return pane == PaneA ? Rect{} : Rect{0, 0, width, height};
    // Without a set height the panes share what the splitter leaves: a height of 406 gives pane A
    // 0 to 200 and pane B 206 to 406. In a control lower than the splitter, both panes come out
    // with no height.
    int a = paneAHeight_ > 0 ? paneAHeight_ : (height - SplitterHeight) / 2;
    a = std::max(0, std::min(a, height - SplitterHeight));
    if (pane == PaneA)
        return {0, 0, width, a};
    const int top = a + SplitterHeight;
    return {0, top, width, top + std::max(0, height - top)};
}

Rect EditorModel::TextRect(int pane) const
{
    const Rect& a = panes_[pane].Area;
    // The right edge never falls left of the text's start, so a pane narrower than its gutter has
    // zero text width, not a negative one.
    return {textLeft_, 0, std::max(a.right - a.left, textLeft_), a.bottom - a.top};
}

int EditorModel::Rows(int pane) const
{
    const Rect rc = TextRect(pane);
    return std::max(1, (rc.bottom - rc.top) / lineHeight_);
}

int EditorModel::Cols(int pane) const
{
    const Rect rc = TextRect(pane);
    return std::max(1, (rc.right - rc.left) / charWidth_);
}

void EditorModel::ScrollTo(int pane, int topLine, int leftCol)
{
    PaneState& p = panes_[pane];
    p.TopLine = ShownLine(topLine);
    p.LeftCol = std::max(0, std::min(leftCol, maxLineWidth_));
}

// Negative for a line above the pane's top. `line` isn't clamped and must exist.
int EditorModel::RowOf(int pane, int line) const
{
    // Hidden lines before a shown one count nothing, so a hidden line has
    // the row of the next shown one.
    return shownBefore_[line] - shownBefore_[panes_[pane].TopLine];
}

int EditorModel::LineAtRow(int pane, int row) const
{
    // Added in 64 bits because ScrolledBy passes a requested amount straight in as the row.
    const long long at = (long long)shownBefore_[panes_[pane].TopLine] + row;
    return shownLines_[(size_t)std::max<long long>(0, std::min<long long>(at, ShownCount() - 1))];
}

Point EditorModel::PosFromChar(int pane, int index) const
{
    index = std::max(0, std::min(index, Length()));
    const int line = LineFromChar(index);
    // Not limited to the view: a character scrolled off lies left of the text or above 0. With
    // cells 8 wide, text from 48 and left column 2, column 10 is at 48 + 8 * 8 = 112.
    return {textLeft_ + (cols_[index] - panes_[pane].LeftCol) * charWidth_,
            RowOf(pane, line) * lineHeight_};
}

int EditorModel::CharFromPos(int pane, int x, int y) const
{
    const int line = LineAtRow(pane, FloorDiv(y, lineHeight_));
    // A point in the gutter gives the line's first column in view.
    const long long col =
        (long long)panes_[pane].LeftCol + (std::max(x, textLeft_) - textLeft_) / charWidth_;
    // The inverse of PosFromChar: x 112 with the same numbers gives (112 - 48) / 8 + 2 = 10. A
    // point right of the line's text gives its line end.
    return CharAtCol(line, (int)std::min<long long>(col, INT_MAX));
}

// ---- moves ---------------------------------------------------------------------

EditorModel::View EditorModel::CaretInView(int pane) const
{
    return InView(pane, LineFromChar(caret_), cols_[caret_]);
}

EditorModel::View EditorModel::ScrollCaretView(int pane) const
{
    // The line comes from currentLine_, which the Answer methods and LineOfChar can move away from
    // the caret, while the column stays the caret's.
    return InView(pane, currentLine_, cols_[caret_]);
}

EditorModel::View EditorModel::InView(int pane, int line, int col) const
{
    const PaneState& p = panes_[pane];
    // In rows of shown lines; a caret on a hidden line counts as the next shown one.
    const int caretRow = std::min(shownBefore_[line], ShownCount() - 1);
    // Scrolls by the least that brings the cell in: with the top at 10, 20 rows and the caret at
    // position 35, the new top is 16, which puts the caret on the last whole row.
    int top = shownBefore_[p.TopLine];
    int left = p.LeftCol;
    if (caretRow < top)
        top = caretRow;
    if (caretRow >= top + Rows(pane))
        top = caretRow - Rows(pane) + 1;
    if (col < left)
        left = col;
    if (col >= left + Cols(pane))
        left = col - Cols(pane) + 1;
    return {shownLines_[top], left};
}

int EditorModel::KeyTarget(int pane, Key key, bool ctrl) const
{
    const int line = LineFromChar(caret_);
    const int col = cols_[caret_];
    const int row = shownBefore_[line];
    auto toRow = [&](int r) {
        r = std::max(0, std::min(r, ShownCount() - 1));
        return CharAtCol(shownLines_[r], col);
    };
    switch (key) {
    // May step outside the text at either end; Select clamps it.
    case Key::Left: return caret_ - 1;
    case Key::Right: return caret_ + 1;
    case Key::Up: return toRow(row - 1);
    // A hidden line already carries the position of the next shown one, so adding 1 would skip
    // that line.
    case Key::Down: return toRow(hidden_[line] ? row : row + 1);
    case Key::PageUp: return toRow(row - Rows(pane));
    case Key::PageDown: return toRow(row + Rows(pane));
    case Key::Home: return ctrl ? 0 : starts_[line];
    case Key::End: return ctrl ? Length() : ends_[line];
    }
    return caret_;
}

EditorModel::View EditorModel::Scrolled(int pane, bool vertical, Scroll code, int thumb) const
{
    const PaneState& p = panes_[pane];
    const int page = vertical ? Rows(pane) : Cols(pane);
    long long pos = vertical ? shownBefore_[p.TopLine] : p.LeftCol;
    switch (code) {
    case Scroll::LineUp: pos -= 1; break;
    case Scroll::LineDown: pos += 1; break;
    case Scroll::PageUp: pos -= page; break;
    case Scroll::PageDown: pos += page; break;
    case Scroll::Thumb: pos = thumb; break;
    case Scroll::Top: pos = 0; break;
    case Scroll::Bottom: pos = vertical ? ShownCount() - 1 : maxLineWidth_; break;
    }
    if (vertical)
        return {
            // The vertical position is turned back into a real line here. The horizontal one below
            // is just kept in int range; ScrollTo limits it to the longest line.
            shownLines_[(size_t)std::max<long long>(0, std::min<long long>(pos, ShownCount() - 1))],
            p.LeftCol};
    return {p.TopLine, Clamped(pos)};
}

EditorModel::View EditorModel::ScrolledBy(int pane, int lines, int cols) const
{
    return {LineAtRow(pane, lines), Clamped((long long)panes_[pane].LeftCol + cols)};
}

EditorModel::View EditorModel::WheelScrolled(int pane, int delta) const
{
    // The division comes first, so less than a whole notch scrolls nothing: -240 gives 6 lines
    // down, -60 gives 0.
    return {LineAtRow(pane, -delta / 120 * 3), panes_[pane].LeftCol};
}

EditorModel::Bar EditorModel::VerticalBar(int pane) const
{
    // A scroll bar stops at Max - Page + 1, so the page is added for the last shown line to reach
    // the top: 100 lines and 20 rows give Max 118 and a last position of 99.
    return {std::max(0, ShownCount() - 1 + Rows(pane) - 1), Rows(pane),
            shownBefore_[panes_[pane].TopLine]};
}

EditorModel::Bar EditorModel::HorizontalBar(int pane) const
{
    return {std::max(0, maxLineWidth_ + 1), Cols(pane), panes_[pane].LeftCol};
}

// ---- what a pane draws ---------------------------------------------------------

std::vector<EditorModel::PaneRow> EditorModel::PaneRows(int pane) const
{
    const PaneState& p = panes_[pane];
    std::vector<PaneRow> rows;
    const int count = Rows(pane) + 1;  // and the part row at the bottom
    const int left = p.LeftCol, right = p.LeftCol + Cols(pane) + 1;  // and the part column
    for (int row = 0; row < count; ++row) {
        const int shownAt = shownBefore_[p.TopLine] + row;
        if (shownAt >= ShownCount())
            break;
        PaneRow r;
        r.Line = shownLines_[shownAt];
        r.Y = row * lineHeight_;
        const int lineEnd = ends_[r.Line];
        r.First = CharAtCol(r.Line, left);
        // The characters with a cell in view: from First to the first one
        // starting right of the view.
        int end = r.First;
        // cols_ has an entry past the last character, so reading cols_[i + 1] below is valid for
        // the last one too.
        while (end < lineEnd && cols_[end] < right)
            ++end;
        for (int i = r.First; i < end; ++i) {
            // Clipping both ends keeps the visible part of a tab that straddles an edge: a tab
            // over columns 4 to 8 with left column 6 adds two blanks.
            const int from = std::max(cols_[i], left), to = std::min(cols_[i + 1], right);
            r.Shown.append(to - from, text_[i] == '\t' ? ' ' : text_[i]);
        }
        // A comment runs from a semicolon outside quotes to the line's end.
        bool quoted = false;
        int commentFrom = end;
        // Starts at the line's start, not at First, because the quote or semicolon that decides
        // may be scrolled off to the left.
        for (int i = starts_[r.Line]; i < end; ++i) {
            const char c = text_[i];
            if (c == '"' || c == '\'')
                quoted = !quoted;
            if (c == ';' && !quoted) {
                commentFrom = i;
                break;
            }
        }
        // Runs break where the selection or the comment begins or ends.
        const int selFrom = std::max(SelMin(), r.First), selTo = std::min(SelMax(), end);
        auto selected = [&](int i) { return i >= selFrom && i < selTo; };
        for (int i = r.First; i < end;) {
            const bool sel = selected(i), comment = i >= commentFrom;
            // Each run takes at least one character, so the loop advances. Selection wins over
            // comment when the ink is chosen.
            int j = i + 1;
            while (j < end && selected(j) == sel && (j >= commentFrom) == comment)
                ++j;
            const int col = std::max(cols_[i], left) - left;
            r.Runs.push_back({i, j, col, std::min(cols_[j], right) - left - col,
                              sel       ? Ink::Selected
                              : comment ? Ink::Comment
                                        : Ink::Plain});
            i = j;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// ---- message answers -----------------------------------------------------------

Point EditorModel::AnswerPosFromChar(int index)
{
    currentLine_ = LineFromChar(index);
    return PosFromChar(active_, index);
}

int EditorModel::AnswerCharFromPos(int x, int y)
{
    const int index = CharFromPos(active_, x, y);
    currentLine_ = LineFromChar(index);
    return index;
}

int EditorModel::LineIndex(int line) const
{
    if (line == -1)
        line = currentLine_;
    return line >= 0 && line < LineCount() ? starts_[line] : -1;
}

int EditorModel::LineOfChar(int index)
{
    currentLine_ = LineFromChar(index == -1 ? SelMin() : index);
    return currentLine_;
}

int EditorModel::LineLengthAt(int index) const
{
    return index < 0 ? 0 : LineLength(LineFromChar(index));
}

int EditorModel::TextRange(int cpMin, int cpMax, char* out, int writes) const
{
    if (cpMax == -1 || cpMax > Length())
        cpMax = Length();
    // Tested after cpMax is brought into the text, so a cpMin beyond the end is refused as well.
    if (cpMin < 0 || cpMin > cpMax)
        return 0;
    // `out` needs one byte more than is written, for the NUL. The return value can exceed what was
    // copied.
    const int written = writes >= 0 ? std::min(cpMax - cpMin, writes) : cpMax - cpMin;
    memcpy(out, text_.data() + cpMin, written);
    out[written] = 0;
    return cpMax - cpMin;
}

int EditorModel::SelText(char* out) const
{
    const int n = SelMax() - SelMin();
    memcpy(out, text_.data() + SelMin(), n);
    out[n] = 0;
    return n;
}

int EditorModel::GetText(char* out, int size) const
{
    if (!size)
        return 0;
    // `size` counts the NUL: with size 4, "abcdef" is copied as "abc" and the answer is 3.
    const int n = std::min(Length(), size - 1);
    memcpy(out, text_.data(), n);
    out[n] = 0;
    return n;
}

bool EditorModel::SelectRange(int cpMin, int cpMax)
{
    return Select(cpMin, cpMax == -1 ? Length() : cpMax);
}

int EditorModel::SetEditStyle(int pane, int value, int mask)
{
    int& style = panes_[pane].EditStyle;
    // Bits outside the mask survive: style 5 with value 2 and mask 3 becomes 4 | 2 = 6.
    style = (style & ~mask) | (value & mask);
    return style;
}

}  // namespace standin
