#include "editor.h"
#include <algorithm>
#include <richedit.h>

namespace standin {

const char* Editor::ClassName = "WordglintStandinEdit";
const char* Editor::PaneClassName = "RAEditChild";

// Window extra bytes of the control: 0 the EditorRecord, 4 the Editor itself.
enum { ExtraRecord = 0, ExtraSelf = 4, ExtraBytes = 8 };
enum { GutterDigits = 5, GutterPad = 8, WheelLines = 3 };

static LONG FloorDiv(LONG a, LONG b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void Editor::Register(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EditorProc;
    wc.cbWndExtra = ExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.hbrBackground = CreateSolidBrush(SplitterPaper);  // the splitter, between the panes
    wc.lpszClassName = ClassName;
    RegisterClassA(&wc);

    WNDCLASSA pc = {};
    pc.style = CS_DBLCLKS;
    pc.lpfnWndProc = PaneProc;
    pc.hInstance = instance;
    pc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    pc.lpszClassName = PaneClassName;
    RegisterClassA(&pc);
}

struct CreateArgs {
    HFONT Font;
    Recorder* Rec;
};

HWND Editor::Create(HWND parent, int id, HFONT font, Recorder* recorder)
{
    CreateArgs args{font, recorder};
    RECT rc;
    GetClientRect(parent, &rc);
    return CreateWindowExA(0, ClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                           rc.right, rc.bottom, parent, (HMENU)(INT_PTR)id,
                           (HINSTANCE)GetWindowLongPtrA(parent, GWLP_HINSTANCE), &args);
}

Editor* Editor::From(HWND editor)
{
    return editor ? (Editor*)GetWindowLongPtrA(editor, ExtraSelf) : nullptr;
}

int Editor::PaneIndex(HWND pane) const
{
    return pane == panes_[1].Hwnd ? 1 : 0;
}

WNDPROC Editor::OwnPaneProc() const
{
    return PaneProc;
}

// ---- text and selection ----------------------------------------------------

void Editor::SetText(const std::string& text)
{
    // Lines end in a lone CR inside the control, as in a RichEdit, whatever
    // the file had: CR LF and LF become CR.
    text_.clear();
    text_.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        text_ += text[i] == '\n' ? '\r' : text[i];
    }
    starts_.assign(1, 0);
    ends_.clear();
    maxLineLength_ = 0;
    const LONG n = Length();
    for (LONG i = 0; i < n; ++i) {
        if (text_[i] == '\r') {
            ends_.push_back(i);
            starts_.push_back(i + 1);
        }
    }
    ends_.push_back(n);
    for (size_t l = 0; l < starts_.size(); ++l)
        maxLineLength_ = std::max<int>(maxLineLength_, ends_[l] - starts_[l]);
    hidden_.assign(starts_.size(), 0);
    CountShownLines();
    for (PaneState& p : panes_)
        p.TopLine = p.LeftCol = 0;
    anchor_ = caret_ = -1;  // so that the reset below counts as a change
    Select(0, 0);
    for (int p = 0; p < 2; ++p)
        UpdateScrollBars(p);
    Repaint();
}

LONG Editor::LineFromChar(LONG index) const
{
    index = std::max<LONG>(0, std::min(index, Length()));
    return (LONG)(std::upper_bound(starts_.begin(), starts_.end(), index) - starts_.begin()) - 1;
}

void Editor::Select(LONG anchor, LONG caret, bool tell)
{
    anchor = std::max<LONG>(0, std::min(anchor, Length()));
    caret = std::max<LONG>(0, std::min(caret, Length()));
    const bool changed = anchor != anchor_ || caret != caret_;
    if (!changed && !tell)
        return;
    anchor_ = anchor;
    caret_ = caret;
    if (changed) {
        UpdateCaret(active_);
        Repaint();
    }
    TellSelection();
}

// The notice the host forwards as ADDIN_SELCHANGE. The real control gives
// the selection type 1 in every notice, an empty selection's too.
void Editor::TellSelection()
{
    SelChangeRecord sel = {};
    sel.From = hwnd_;
    sel.Id = (UINT_PTR)GetDlgCtrlID(hwnd_);
    sel.Code = EDITOR_SELCHANGE;
    sel.CpMin = SelMin();
    sel.CpMax = SelMax();
    sel.SelType = SELTYPE_TEXT;
    SendMessageA(GetParent(hwnd_), WM_NOTIFY, sel.Id, (LPARAM)&sel);
}

void Editor::SelectWordAt(LONG index)
{
    auto isWord = [&](LONG i) {
        const unsigned char c = (unsigned char)text_[i];
        return isalnum(c) || c == '_' || c == '@' || c == '$' || c == '?';
    };
    LONG from = index, to = index;
    while (from > 0 && isWord(from - 1))
        --from;
    while (to < Length() && isWord(to))
        ++to;
    Select(from, to, true);
}

// ---- geometry ----------------------------------------------------------------

void Editor::CountShownLines()
{
    const LONG lines = LineCount();
    shownBefore_.assign(lines + 1, 0);
    shownLines_.clear();
    for (LONG l = 0; l < lines; ++l) {
        shownBefore_[l] = (LONG)shownLines_.size();
        if (!hidden_[l])
            shownLines_.push_back(l);
    }
    shownBefore_[lines] = (LONG)shownLines_.size();
}

LONG Editor::ShownLine(LONG line) const
{
    line = std::max<LONG>(0, std::min<LONG>(line, LineCount() - 1));
    for (LONG l = line; l < LineCount(); ++l)
        if (!hidden_[l])
            return l;
    for (LONG l = line; l >= 0; --l)
        if (!hidden_[l])
            return l;
    return 0;
}

LONG Editor::RowOf(int pane, LONG line) const
{
    // Lines before a shown line that are hidden count nothing, so a hidden
    // line has the row of the next shown one.
    return shownBefore_[line] - shownBefore_[panes_[pane].TopLine];
}

LONG Editor::LineAtRow(int pane, LONG row) const
{
    LONG at = shownBefore_[panes_[pane].TopLine] + row;
    at = std::max<LONG>(0, std::min<LONG>(at, (LONG)shownLines_.size() - 1));
    return shownLines_[at];
}

void Editor::SetLinesHidden(LONG from, LONG to, bool hidden)
{
    from = std::max<LONG>(1, from);
    to = std::min<LONG>(to, LineCount() - 1);
    for (LONG l = from; l <= to; ++l)
        hidden_[l] = hidden;
    CountShownLines();
    for (int p = 0; p < 2; ++p) {
        panes_[p].TopLine = ShownLine(panes_[p].TopLine);
        UpdateScrollBars(p);
    }
    UpdateCaret(active_);
    Repaint();
}

RECT Editor::ControlRect(int pane) const
{
    RECT rc = {0, 0, 0, 0};
    if (panes_[pane].Hwnd) {
        GetClientRect(panes_[pane].Hwnd, &rc);
        MapWindowPoints(panes_[pane].Hwnd, hwnd_, (POINT*)&rc, 2);
    }
    return rc;
}

RECT Editor::TextRect(int pane) const
{
    RECT rc = {0, 0, 0, 0};
    if (panes_[pane].Hwnd)
        GetClientRect(panes_[pane].Hwnd, &rc);
    rc.left = textLeft_;
    if (rc.right < rc.left)
        rc.right = rc.left;
    return rc;
}

int Editor::Rows(int pane) const
{
    const RECT rc = TextRect(pane);
    return std::max<int>(1, (rc.bottom - rc.top) / lineHeight_);
}

int Editor::Cols(int pane) const
{
    const RECT rc = TextRect(pane);
    return std::max<int>(1, (rc.right - rc.left) / charWidth_);
}

POINT Editor::PosFromChar(int pane, LONG index) const
{
    index = std::max<LONG>(0, std::min(index, Length()));
    const LONG line = LineFromChar(index);
    const PaneState& p = panes_[pane];
    POINT pt;
    pt.x = textLeft_ + (index - starts_[line] - p.LeftCol) * charWidth_;
    pt.y = RowOf(pane, line) * lineHeight_;
    return pt;
}

LONG Editor::CharFromPos(int pane, LONG x, LONG y) const
{
    const PaneState& p = panes_[pane];
    const LONG line = LineAtRow(pane, FloorDiv(y, lineHeight_));
    // A point in the gutter gives the line's first column in view.
    LONG col = p.LeftCol + FloorDiv(std::max<LONG>(x, textLeft_) - textLeft_, charWidth_);
    col = std::max<LONG>(0, std::min(col, LineLength(line)));
    return starts_[line] + col;
}

void Editor::ScrollTo(int pane, int topLine, int leftCol)
{
    PaneState& p = panes_[pane];
    p.TopLine = ShownLine(topLine);
    p.LeftCol = std::max(0, std::min(leftCol, maxLineLength_));
    UpdateScrollBars(pane);
    UpdateCaret(pane);
    InvalidateRect(p.Hwnd, nullptr, TRUE);
}

void Editor::FocusPane(int pane)
{
    SetFocus(panes_[pane].Hwnd);
}

void Editor::SetSplit(bool split, int paneAHeight)
{
    split_ = split;
    paneAHeight_ = paneAHeight;
    if (!split_ && active_ == 0) {
        // Pane A is gone from view; pane B, the whole view, is the active one.
        if (GetFocus() == panes_[0].Hwnd)
            SetFocus(panes_[1].Hwnd);
        active_ = 1;
    }
    Layout();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Editor::Layout()
{
    RECT rc;
    GetClientRect(hwnd_, &rc);
    const int h = rc.bottom, w = rc.right;
    if (split_) {
        int a = paneAHeight_ > 0 ? paneAHeight_ : (h - SplitterHeight) / 2;
        a = std::max(0, std::min(a, h - SplitterHeight));
        MoveWindow(panes_[0].Hwnd, 0, 0, w, a, TRUE);
        MoveWindow(panes_[1].Hwnd, 0, a + SplitterHeight, w, std::max(0, h - a - SplitterHeight),
                   TRUE);
    } else {
        MoveWindow(panes_[0].Hwnd, 0, 0, 0, 0, TRUE);
        MoveWindow(panes_[1].Hwnd, 0, 0, w, h, TRUE);
    }
    for (int p = 0; p < 2; ++p)
        UpdateScrollBars(p);
}

void Editor::UpdateScrollBars(int pane)
{
    const HWND h = panes_[pane].Hwnd;
    if (!h)
        return;
    SCROLLINFO si = {sizeof si, SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    si.nMax = std::max<int>(0, (int)shownLines_.size() - 1 + Rows(pane) - 1);
    si.nPage = Rows(pane);
    si.nPos = shownBefore_[panes_[pane].TopLine];
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    si.nMax = std::max(0, maxLineLength_ + 1);
    si.nPage = Cols(pane);
    si.nPos = panes_[pane].LeftCol;
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
}

void Editor::UpdateCaret(int pane)
{
    if (GetFocus() != panes_[pane].Hwnd)
        return;
    const POINT pt = PosFromChar(pane, caret_);
    SetCaretPos(pt.x, pt.y);
}

void Editor::KeepCaretVisible(int pane)
{
    PaneState& p = panes_[pane];
    const LONG line = LineFromChar(caret_);
    const LONG col = caret_ - starts_[line];
    // In rows of shown lines; a caret on a hidden line counts as the next shown one.
    const LONG shown = (LONG)shownLines_.size();
    const LONG caretRow = std::min<LONG>(shownBefore_[line], shown - 1);
    LONG top = shownBefore_[p.TopLine];
    int left = p.LeftCol;
    if (caretRow < top)
        top = caretRow;
    if (caretRow >= top + Rows(pane))
        top = caretRow - Rows(pane) + 1;
    if (col < left)
        left = col;
    if (col >= left + Cols(pane))
        left = col - Cols(pane) + 1;
    if (shownLines_[top] != p.TopLine || left != p.LeftCol)
        ScrollTo(pane, shownLines_[top], left);
}

void Editor::Repaint()
{
    for (PaneState& p : panes_)
        if (p.Hwnd)
            InvalidateRect(p.Hwnd, nullptr, TRUE);
}

// ---- painting ------------------------------------------------------------------

void Editor::Paint(int pane)
{
    PAINTSTRUCT ps;
    const HWND h = panes_[pane].Hwnd;
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    const PaneState& p = panes_[pane];
    const HGDIOBJ oldFont = SelectObject(dc, font_);
    SetBkMode(dc, OPAQUE);

    RECT gutter = {0, 0, textLeft_, client.bottom};
    SetBkColor(dc, GutterPaper);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &gutter, nullptr, 0, nullptr);
    RECT text = TextRect(pane);
    SetBkColor(dc, Paper);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &text, nullptr, 0, nullptr);

    std::vector<INT> dx(Cols(pane) + 2, charWidth_);
    const int rows = Rows(pane) + 1;
    for (int row = 0; row < rows; ++row) {
        const LONG shownAt = shownBefore_[p.TopLine] + row;
        if (shownAt >= (LONG)shownLines_.size())
            break;
        const LONG line = shownLines_[shownAt];
        const int y = row * lineHeight_;
        char number[16];
        const int digits = wsprintfA(number, "%d", (int)line + 1);
        SetTextColor(dc, GutterInk);
        SetBkColor(dc, GutterPaper);
        RECT numberCell = {0, y, textLeft_ - GutterPad / 2, y + lineHeight_};
        ExtTextOutA(dc, numberCell.right - digits * charWidth_, y, ETO_CLIPPED, &numberCell, number,
                    digits, nullptr);

        // The visible columns of the line, one cell per character.
        const LONG first = starts_[line] + p.LeftCol;
        const LONG end = std::min<LONG>(ends_[line], first + Cols(pane) + 1);
        std::string shown = first < end ? text_.substr(first, end - first) : std::string();
        bool quoted = false;
        LONG commentFrom = end;
        for (LONG i = starts_[line]; i < end; ++i) {
            const char c = text_[i];
            if (c == '"' || c == '\'')
                quoted = !quoted;
            if (c == ';' && !quoted) {
                commentFrom = i;
                break;
            }
        }
        for (char& c : shown)
            if (c == '\t')
                c = ' ';
        const LONG selFrom = std::max(SelMin(), first), selTo = std::min(SelMax(), end);
        SetBkColor(dc, Paper);
        for (LONG i = first; i < end;) {
            // Runs of one colour: plain, comment, or selected.
            const bool sel = i >= selFrom && i < selTo;
            const bool comment = i >= commentFrom;
            LONG j = i + 1;
            while (j < end && (j >= selFrom && j < selTo) == sel && (j >= commentFrom) == comment)
                ++j;
            SetTextColor(dc, sel ? SelInk : comment ? CommentInk : Ink);
            SetBkColor(dc, sel ? SelPaper : Paper);
            const int x = textLeft_ + (i - first) * charWidth_;
            RECT cell = {x, y, x + (j - i) * charWidth_, y + lineHeight_};
            IntersectRect(&cell, &cell, &text);
            ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &cell, shown.data() + (i - first),
                        j - i, dx.data());
            i = j;
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(h, &ps);
}

// ---- input -------------------------------------------------------------------

void Editor::OnKey(int pane, WPARAM key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    const LONG line = LineFromChar(caret_);
    const LONG col = caret_ - starts_[line];
    // Up and down go by shown lines.
    const LONG row = shownBefore_[line];
    auto toRow = [&](LONG r) {
        r = std::max<LONG>(0, std::min<LONG>(r, (LONG)shownLines_.size() - 1));
        const LONG l = shownLines_[r];
        return starts_[l] + std::min(col, LineLength(l));
    };
    LONG to = caret_;
    switch (key) {
    case VK_LEFT: to = caret_ - 1; break;
    case VK_RIGHT: to = caret_ + 1; break;
    case VK_UP: to = toRow(row - 1); break;
    case VK_DOWN: to = toRow(hidden_[line] ? row : row + 1); break;
    case VK_PRIOR: to = toRow(row - Rows(pane)); break;
    case VK_NEXT: to = toRow(row + Rows(pane)); break;
    case VK_HOME: to = ctrl ? 0 : starts_[line]; break;
    case VK_END: to = ctrl ? Length() : ends_[line]; break;
    case 'A':
        if (ctrl)
            Select(0, Length(), true);
        return;
    case VK_F6: SetSplit(!split_); return;
    default: return;
    }
    Select(shift ? anchor_ : to, to, true);
    KeepCaretVisible(pane);
}

void Editor::OnScroll(int pane, int bar, WORD code)
{
    const PaneState& p = panes_[pane];
    const int page = bar == SB_VERT ? Rows(pane) : Cols(pane);
    // Vertically in rows of shown lines.
    int pos = bar == SB_VERT ? shownBefore_[p.TopLine] : p.LeftCol;
    SCROLLINFO si = {sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(p.Hwnd, bar, &si);
    switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = bar == SB_VERT ? (int)shownLines_.size() - 1 : maxLineLength_; break;
    default: return;
    }
    if (bar == SB_VERT)
        ScrollTo(pane, shownLines_[std::max(0, std::min(pos, (int)shownLines_.size() - 1))],
                 p.LeftCol);
    else
        ScrollTo(pane, p.TopLine, pos);
}

// ---- window procedures ---------------------------------------------------------

LRESULT CALLBACK Editor::EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Editor* self = From(hwnd);
    if (message == WM_NCCREATE) {
        const CreateArgs* args = (const CreateArgs*)((CREATESTRUCTA*)lParam)->lpCreateParams;
        self = new Editor();
        self->hwnd_ = hwnd;
        self->font_ = args->Font;
        self->recorder_ = args->Rec;
        FillJunk(self->record_);
        SetWindowLongPtrA(hwnd, ExtraRecord, (LONG_PTR)&self->record_);
        SetWindowLongPtrA(hwnd, ExtraSelf, (LONG_PTR)self);
    }
    if (!self)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const size_t at = self->recorder_
                          ? self->recorder_->Start(Channel::Editor, hwnd, message, wParam, lParam)
                          : SIZE_MAX;
    LRESULT result = self->OnEditorMessage(message, wParam, lParam);
    if (self->AnswerFilter)
        result = self->AnswerFilter(message, wParam, lParam, result);
    if (self->recorder_)
        self->recorder_->Finish(at, result);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, ExtraSelf, 0);
        delete self;
    }
    return result;
}

LRESULT Editor::OnEditorMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        HDC dc = GetDC(hwnd_);
        const HGDIOBJ old = SelectObject(dc, font_);
        TEXTMETRICA tm;
        GetTextMetricsA(dc, &tm);
        SIZE m;
        GetTextExtentPoint32A(dc, "M", 1, &m);
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
        charWidth_ = std::max<int>(1, m.cx);
        lineHeight_ = std::max<int>(1, tm.tmHeight);
        textLeft_ = GutterDigits * charWidth_ + GutterPad;
        const HINSTANCE inst = (HINSTANCE)GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE);
        for (int p = 0; p < 2; ++p)
            panes_[p].Hwnd = CreateWindowExA(0, PaneClassName, "",
                                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                             10, 10, hwnd_, (HMENU)(INT_PTR)(p + 1), inst, nullptr);
        record_.PaneA = panes_[0].Hwnd;
        record_.PaneB = panes_[1].Hwnd;
        Layout();
        return 0;
    }
    case WM_SIZE: Layout(); return 0;
    case WM_SETFOCUS: SetFocus(panes_[active_].Hwnd); return 0;
    case WM_SETFONT: return 0;  // the host's EditFont is fixed at creation
    case WM_GETFONT: return (LRESULT)font_;
    case WM_SETTEXT: SetText(lParam ? (const char*)lParam : ""); return TRUE;
    case WM_GETTEXTLENGTH: return Length();
    case WM_GETTEXT: {
        if (!wParam)
            return 0;
        const LONG n = std::min<LONG>(Length(), (LONG)wParam - 1);
        memcpy((char*)lParam, text_.data(), n);
        ((char*)lParam)[n] = 0;
        return n;
    }
    case EM_GETRECT: {
        *(RECT*)lParam = ControlRect(active_);
        return 0;
    }
    case EM_CHARFROMPOS: {
        const POINTL* pt = (const POINTL*)lParam;
        return CharFromPos(active_, pt->x, pt->y);
    }
    case EM_POSFROMCHAR: {
        // RichEdit form: wParam is the POINTL to fill, lParam the index.
        const POINT pt = PosFromChar(active_, (LONG)lParam);
        POINTL* out = (POINTL*)wParam;
        out->x = pt.x;
        out->y = pt.y;
        return 0;
    }
    case EM_LINEFROMCHAR: return LineFromChar((LONG)wParam == -1 ? SelMin() : (LONG)wParam);
    case EM_EXLINEFROMCHAR: return LineFromChar((LONG)lParam);
    case EM_LINEINDEX: {
        const LONG line = (LONG)wParam == -1 ? LineFromChar(caret_) : (LONG)wParam;
        return line >= 0 && line < LineCount() ? starts_[line] : -1;
    }
    case EM_LINELENGTH: {
        const LONG index = (LONG)wParam;
        return index < 0 ? 0 : LineLength(LineFromChar(index));
    }
    case EM_GETLINECOUNT: return LineCount();
    case EM_GETFIRSTVISIBLELINE: return panes_[active_].TopLine;
    case EM_LINESCROLL:
        ScrollTo(active_, LineAtRow(active_, (LONG)lParam), panes_[active_].LeftCol + (LONG)wParam);
        return TRUE;
    case EM_GETTEXTRANGE: {
        TEXTRANGEA* range = (TEXTRANGEA*)lParam;
        LONG from = range->chrg.cpMin, to = range->chrg.cpMax;
        if (to == -1 || to > Length())
            to = Length();
        if (from < 0 || from > to)
            return 0;
        // An editor that claims the whole range but writes less (see the header).
        const LONG written = TextRangeWrites >= 0 ? std::min<LONG>(to - from, TextRangeWrites) : to - from;
        memcpy(range->lpstrText, text_.data() + from, written);
        range->lpstrText[written] = 0;
        return to - from;
    }
    case EM_GETSELTEXT: {
        const LONG n = SelMax() - SelMin();
        memcpy((char*)lParam, text_.data() + SelMin(), n);
        ((char*)lParam)[n] = 0;
        return n;
    }
    case EM_EXGETSEL: {
        CHARRANGE* r = (CHARRANGE*)lParam;
        r->cpMin = SelMin();
        r->cpMax = SelMax();
        return 0;
    }
    case EM_EXSETSEL: {
        const CHARRANGE* r = (const CHARRANGE*)lParam;
        if (r->cpMin == 0 && r->cpMax == -1)
            Select(0, Length());
        else
            Select(r->cpMin, r->cpMax == -1 ? Length() : r->cpMax);
        return SelMax();
    }
    case EM_GETSEL:
        if (wParam)
            *(DWORD*)wParam = SelMin();
        if (lParam)
            *(DWORD*)lParam = SelMax();
        return MAKELRESULT(SelMin(), SelMax());
    case EM_SETSEL:
        if ((LONG)wParam == 0 && (LONG)lParam == -1)
            Select(0, Length());
        else
            Select((LONG)wParam, (LONG)lParam == -1 ? Length() : (LONG)lParam);
        return 0;
    case EDITOR_REFRESH:
        if (wParam == 1)
            Repaint();
        return 0;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Editor::PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    Editor* self = From(GetParent(pane));
    if (!self)
        return DefWindowProcA(pane, message, wParam, lParam);
    const int index = self->PaneIndex(pane);
    const size_t at = self->recorder_
                          ? self->recorder_->Start(Channel::Pane, pane, message, wParam, lParam)
                          : SIZE_MAX;
    // Until CreateWindowEx returns, the pane is not yet one of ours.
    const LRESULT result = self->Pane(index) == pane
                               ? self->OnPaneMessage(index, message, wParam, lParam)
                               : DefWindowProcA(pane, message, wParam, lParam);
    if (self->recorder_)
        self->recorder_->Finish(at, result);
    return result;
}

LRESULT Editor::OnPaneMessage(int pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    PaneState& p = panes_[pane];
    switch (message) {
    case WM_PAINT: Paint(pane); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills every pixel
    case WM_SIZE: UpdateScrollBars(pane); return 0;
    case WM_SETFOCUS:
        // The pane last focused is the one the control answers for; gaining
        // the focus tells the selection as it stands.
        active_ = pane;
        CreateCaret(p.Hwnd, nullptr, 2, lineHeight_);
        UpdateCaret(pane);
        ShowCaret(p.Hwnd);
        TellSelection();
        return 0;
    case WM_KILLFOCUS: DestroyCaret(); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(p.Hwnd);
        const LONG at = CharFromPos(pane, (short)LOWORD(lParam), (short)HIWORD(lParam));
        if (message == WM_LBUTTONDBLCLK) {
            // After the first click's notice: the caret again, then the word.
            Select(at, at, true);
            SelectWordAt(at);
            return 0;
        }
        Select((wParam & MK_SHIFT) ? anchor_ : at, at, true);
        SetCapture(p.Hwnd);
        dragging_ = true;
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_)
            Select(anchor_, CharFromPos(pane, (short)LOWORD(lParam), (short)HIWORD(lParam)));
        return 0;
    case WM_LBUTTONUP:
        if (dragging_) {
            dragging_ = false;
            ReleaseCapture();
        }
        return 0;
    case WM_KEYDOWN: OnKey(pane, wParam); return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        OnScroll(pane, message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        ScrollTo(pane, LineAtRow(pane, -(short)HIWORD(wParam) / WHEEL_DELTA * WheelLines),
                 p.LeftCol);
        return 0;
    case PANE_SETTYPOGRAPHY: return TRUE;
    case PANE_GETTYPOGRAPHY: return 0;  // as the real control's panes answer
    case PANE_SETEDITSTYLE:
        p.EditStyle = (p.EditStyle & ~(LONG)lParam) | ((LONG)wParam & (LONG)lParam);
        return p.EditStyle;
    }
    return DefWindowProcA(p.Hwnd, message, wParam, lParam);
}

}  // namespace standin
