/*
 * Puts real windows around an EditorModel, which holds text, selection and view. Messages to the
 * control run through EditorProc into OnEditorMessage, those to its panes through PaneProc into
 * OnPaneMessage; input and requests become model calls, whose results go out again as scroll bars,
 * caret, invalidated panes and a WM_NOTIFY to the parent. Register has to run before Create. The
 * Editor is born in WM_NCCREATE and deleted in WM_NCDESTROY, so the window owns it; panes keep no
 * pointer of their own and find it through their parent.
 */
#include "editor.h"
#include <algorithm>
#include <richedit.h>

namespace standin {

const char* Editor::ClassName = "WordglintStandinEdit";
const char* Editor::PaneClassName = "RAEditChild";

// Window extra bytes of the control: 0 the EditorRecord, 4 the Editor itself.
enum { ExtraRecord = 0, ExtraSelf = 4, ExtraBytes = 8 };

void Editor::Register(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EditorProc;
    // Reserves the two slots that WM_NCCREATE fills; without them there would be nowhere to store
    // the record's address and the Editor.
    wc.cbWndExtra = ExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.hbrBackground = CreateSolidBrush(SplitterPaper);  // the splitter, between the panes
    wc.lpszClassName = ClassName;
    RegisterClassA(&wc);

    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, on which word selection depends.
    // There is no background brush, since the panes answer WM_ERASEBKGND themselves.
    WNDCLASSA pc = {};
    pc.style = CS_DBLCLKS;
    pc.lpfnWndProc = PaneProc;
    pc.hInstance = instance;
    pc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    pc.lpszClassName = PaneClassName;
    RegisterClassA(&pc);
}

// Carries Create's arguments to WM_NCCREATE. It lives on Create's stack, which is enough because
// that message arrives before CreateWindowExA returns; keep no pointer to it.
struct CreateArgs {
    HFONT Font;
    Recorder* Rec;
    bool OwnDc;
};

// Fills the parent's client area. WM_CREATE has run by the time this returns, so the panes exist
// and are laid out. The font and recorder are borrowed and must outlive the window.
HWND Editor::Create(HWND parent, int id, HFONT font, Recorder* recorder, bool ownDcPanes)
{
    CreateArgs args{font, recorder, ownDcPanes};
    RECT rc;
    GetClientRect(parent, &rc);
    return CreateWindowExA(0, ClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                           rc.right, rc.bottom, parent, (HMENU)(INT_PTR)id,
                           (HINSTANCE)GetWindowLongPtrA(parent, GWLP_HINSTANCE), &args);
}

// Gives null for a null window, and also before WM_NCCREATE and after WM_NCDESTROY, when the slot
// holds zero. Both window procedures rely on that to fall back to DefWindowProcA.
Editor* Editor::From(HWND editor)
{
    return editor ? (Editor*)GetWindowLongPtrA(editor, ExtraSelf) : nullptr;
}

// Whatever is not pane B counts as 0, even a window that is no pane at all. PaneProc therefore
// compares Pane(index) with the handle before it trusts the index.
int Editor::PaneIndex(HWND pane) const
{
    return pane == panes_[1] ? 1 : 0;
}

WNDPROC Editor::OwnPaneProc() const
{
    return PaneProc;
}

// ---- text and selection ----------------------------------------------------

void Editor::SetText(const std::string& text)
{
    model_.SetText(text);
    // The emptied selection counts as a change, and is told.
    UpdateCaret(model_.Active());
    Repaint();
    // The notice is sent, not posted, so the host may query the control before this returns; the
    // model already holds the new text by then.
    TellSelection();
    for (int p = 0; p < 2; ++p)
        UpdateScrollBars(p);
    Repaint();
}

// `anchor` is the end that stays put and `caret` the end that moves, so the anchor may be the
// larger of the two.
void Editor::Select(LONG anchor, LONG caret, bool tell)
{
    Selected(model_.Select(anchor, caret), tell);
}

// A selection on a folded line unfolds its whole block first, and is told
// as the new range (the block's lines shown count as a change).
void Editor::SelectScripted(LONG cpMin, LONG cpMax)
{
    // Unfolding changes how many lines are shown, so the scroll bars of both panes are brought up
    // to date before the selection is told.
    const bool unfolded = model_.UnfoldAround(cpMin, cpMax);
    if (unfolded)
        for (int p = 0; p < 2; ++p)
            UpdateScrollBars(p);
    // SelectRange stands left of the || so that it runs in every case; the other way round, an
    // unfolding would skip the selection itself.
    Selected(model_.SelectRange(cpMin, cpMax) || unfolded, false);
}

void Editor::Selected(bool changed, bool tell)
{
    // Four cases: unchanged and not `tell` does nothing; unchanged with `tell` sends the notice
    // alone; a change moves the caret and repaints first, then sends the notice, whatever `tell`
    // says.
    if (!changed && !tell)
        return;
    if (changed) {
        UpdateCaret(model_.Active());
        Repaint();
    }
    TellSelection();
}

// The notice the host forwards as ADDIN_SELCHANGE. The real control gives
// the selection type 1 in every notice, an empty selection's too.
void Editor::TellSelection()
{
    // A local record will do, as SendMessageA returns only once the parent has handled it. A host
    // that wants the values later has to copy them.
    SelChangeRecord sel = {};
    sel.From = hwnd_;
    sel.Id = (UINT_PTR)GetDlgCtrlID(hwnd_);
    sel.Code = EDITOR_SELCHANGE;
    sel.CpMin = SelMin();
    sel.CpMax = SelMax();
    sel.SelType = SELTYPE_TEXT;
    SendMessageA(GetParent(hwnd_), WM_NOTIFY, sel.Id, (LPARAM)&sel);
}

void Editor::SetLinesHidden(LONG from, LONG to, bool hidden)
{
    model_.SetLinesHidden(from, to, hidden);
    for (int p = 0; p < 2; ++p)
        UpdateScrollBars(p);
    UpdateCaret(model_.Active());
    Repaint();
}

void Editor::SetTabWidth(int width)
{
    model_.SetTabWidth(width);
    for (int p = 0; p < 2; ++p)
        UpdateScrollBars(p);
    UpdateCaret(model_.Active());
    Repaint();
}

// ---- geometry ----------------------------------------------------------------

static RECT ToRect(const Rect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

RECT Editor::ControlRect(int pane) const
{
    return ToRect(model_.ControlRect(pane));
}

RECT Editor::TextRect(int pane) const
{
    return ToRect(model_.TextRect(pane));
}

POINT Editor::PosFromChar(int pane, LONG index) const
{
    const Point pt = model_.PosFromChar(pane, index);
    return POINT{pt.x, pt.y};
}

// Sends no selection notice, and invalidates this pane alone because the two scroll separately.
// UpdateCaret does nothing when the pane lacks the focus, so scrolling the other pane leaves the
// caret where it is.
void Editor::ScrollTo(int pane, int topLine, int leftCol)
{
    model_.ScrollTo(pane, topLine, leftCol);
    UpdateScrollBars(pane);
    UpdateCaret(pane);
    InvalidateRect(panes_[pane], nullptr, TRUE);
}

void Editor::FocusPane(int pane)
{
    SetFocus(panes_[pane]);
}

void Editor::SetSplit(bool split, int paneAHeight)
{
    // Pane A gone from view gives the focus to pane B, now the active one.
    const bool leaveA = !split && model_.Active() == EditorModel::PaneA;
    // May change the active pane, which is why leaveA is worked out before this call.
    model_.SetSplit(split, paneAHeight);
    // Moves the focus only if pane A really had it; otherwise closing the split would take the
    // focus from some other window.
    if (leaveA && GetFocus() == panes_[0])
        SetFocus(panes_[1]);
    Layout();
    // The splitter is the control's own background, not part of a pane, so the control itself has
    // to be erased and redrawn too.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Editor::Layout()
{
    RECT rc;
    GetClientRect(hwnd_, &rc);
    for (int p = 0; p < 2; ++p) {
        const Rect w = model_.PaneWindow(p, rc.right, rc.bottom);
        MoveWindow(panes_[p], w.left, w.top, w.right - w.left, w.bottom - w.top, TRUE);
    }
    // A pane whose size changes has already reported through WM_SIZE, but one that merely moved
    // gets no such message. Reading both again here keeps the model's areas right in either case.
    for (int p = 0; p < 2; ++p) {
        TakePaneArea(p);
        UpdateScrollBars(p);
    }
    // Moved and resized, a pane is drawn anew, as the control does: bits
    // copied along with a move would keep what the old size showed.
    Repaint();
}

// The model learns a pane's client area from its window, scroll bars taken off.
void Editor::TakePaneArea(int pane)
{
    // A pane that does not exist yet is given to the model as an empty area.
    RECT rc = {0, 0, 0, 0};
    if (panes_[pane]) {
        GetClientRect(panes_[pane], &rc);
        // A RECT is mapped as two points, from the pane's coordinates to the control's. A pane 100
        // pixels down has a client top of 0, which becomes 100.
        MapWindowPoints(panes_[pane], hwnd_, (POINT*)&rc, 2);
    }
    model_.SetPaneArea(pane, Rect{rc.left, rc.top, rc.right, rc.bottom});
}

void Editor::UpdateScrollBars(int pane)
{
    const HWND h = panes_[pane];
    if (!h)
        return;
    const EditorModel::Bar bars[2] = {model_.VerticalBar(pane), model_.HorizontalBar(pane)};
    const int which[2] = {SB_VERT, SB_HORZ};
    for (int b = 0; b < 2; ++b) {
        // SIF_DISABLENOSCROLL greys out a bar that is not needed. Without it SetScrollInfo would
        // hide the bar, which enlarges the client area and sends WM_SIZE back into this method.
        SCROLLINFO si = {sizeof si, SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
        si.nMax = bars[b].Max;
        si.nPage = bars[b].Page;
        si.nPos = bars[b].Pos;
        SetScrollInfo(h, which[b], &si, TRUE);
    }
}

void Editor::UpdateCaret(int pane)
{
    // The caret belongs to the focused window and SetCaretPos takes that window's coordinates, so
    // a position worked out for the other pane would put it in the wrong place.
    if (GetFocus() != panes_[pane])
        return;
    const Point pt = model_.PosFromChar(pane, model_.Caret());
    SetCaretPos(pt.x, pt.y);
}

// Compares the view the model wants with the present one, so a key press that needs no scrolling
// causes no scroll bar update here.
void Editor::KeepCaretVisible(int pane)
{
    const EditorModel::View v = model_.CaretInView(pane);
    if (v.Top != model_.TopLine(pane) || v.Left != model_.LeftCol(pane))
        ScrollTo(pane, v.Top, v.Left);
}

void Editor::Repaint()
{
    for (HWND p : panes_)
        if (p)
            InvalidateRect(p, nullptr, TRUE);
}

// ---- painting ------------------------------------------------------------------

void Editor::Paint(int pane)
{
    PAINTSTRUCT ps;
    const HWND h = panes_[pane];
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    const HGDIOBJ oldFont = SelectObject(dc, font_);
    SetBkMode(dc, OPAQUE);
    const int cw = CharWidth(), lh = LineHeight(), textLeft = TextLeft();

    // ExtTextOutA with ETO_OPAQUE and no characters fills the rectangle with the background
    // colour, so no brush has to be created or freed.
    RECT gutter = {0, 0, textLeft, client.bottom};
    SetBkColor(dc, GutterPaper);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &gutter, nullptr, 0, nullptr);
    RECT text = TextRect(pane);
    SetBkColor(dc, Paper);
    // Fills the whole text area first, so whatever lies right of a row's last run or below the
    // last row is already paper.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &text, nullptr, 0, nullptr);

    // One advance per character forces each glyph onto the column grid, whatever width the font
    // gives it. ExtTextOutA reads as many entries as the run has cells, so the vector must not be
    // shorter than a run.
    std::vector<INT> dx(model_.Cols(pane) + 2, cw);
    for (const EditorModel::PaneRow& row : model_.PaneRows(pane)) {
        char number[16];
        const int digits = wsprintfA(number, "%d", row.Line + 1);
        SetTextColor(dc, GutterInk);
        SetBkColor(dc, GutterPaper);
        // Numbers are right-aligned by their digit count. With the cell's right edge at 36 and cw
        // 8, "42" starts at 36 - 2 * 8 = 20.
        RECT numberCell = {0, row.Y, textLeft - EditorModel::GutterPad / 2, row.Y + lh};
        ExtTextOutA(dc, numberCell.right - digits * cw, row.Y, ETO_CLIPPED, &numberCell, number,
                    digits, nullptr);
        SetBkColor(dc, Paper);
        for (const EditorModel::Run& run : row.Runs) {
            const bool sel = run.Kind == EditorModel::Ink::Selected;
            SetTextColor(dc, sel                                     ? SelInk
                             : run.Kind == EditorModel::Ink::Comment ? CommentInk
                                                                     : Ink);
            SetBkColor(dc, sel ? SelPaper : Paper);
            // Runs count in shown columns. With textLeft 40 and cw 8, a run at Col 5 with 3 cells
            // starts at 80 and ends at 104.
            const int x = textLeft + run.Col * cw;
            RECT cell = {x, row.Y, x + run.Cells * cw, row.Y + lh};
            // Clips the cell but leaves x alone, so a run cut off at the edge keeps its glyphs on
            // the grid and paints nothing outside the text area.
            IntersectRect(&cell, &cell, &text);
            ExtTextOutA(dc, x, row.Y, ETO_OPAQUE | ETO_CLIPPED, &cell, row.Shown.data() + run.Col,
                        run.Cells, dx.data());
        }
    }
    // The old font has to go back: with CS_OWNDC the device context keeps its state after
    // EndPaint.
    SelectObject(dc, oldFont);
    EndPaint(h, &ps);
}

// ---- input -------------------------------------------------------------------

void Editor::OnKey(int pane, WPARAM key)
{
    using Key = EditorModel::Key;
    // GetKeyState sets the high bit of a SHORT while the key is down, hence the test for a
    // negative value.
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    Key k;
    switch (key) {
    case VK_LEFT: k = Key::Left; break;
    case VK_RIGHT: k = Key::Right; break;
    case VK_UP: k = Key::Up; break;
    case VK_DOWN: k = Key::Down; break;
    case VK_PRIOR: k = Key::PageUp; break;
    case VK_NEXT: k = Key::PageDown; break;
    case VK_HOME: k = Key::Home; break;
    case VK_END: k = Key::End; break;
    case 'A':
        if (ctrl)
            Select(0, model_.Length(), true);
        return;
    case VK_F6: SetSplit(!Split()); return;
    default: return;
    }
    const LONG to = model_.KeyTarget(pane, k, ctrl);
    // Shift keeps the anchor and moves the caret alone: with the anchor at 4 and a target of 11
    // the selection is 4 to 11. Without Shift both ends land on the target and the selection is
    // empty.
    Select(shift ? model_.Anchor() : to, to, true);
    KeepCaretVisible(pane);
}

void Editor::OnScroll(int pane, int bar, WORD code)
{
    using Scroll = EditorModel::Scroll;
    // The thumb position is asked for here because the scroll message carries just 16 bits of it,
    // too few for a text of more than 65535 lines.
    SCROLLINFO si = {sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(panes_[pane], bar, &si);
    Scroll s;
    switch (code) {
    case SB_LINEUP: s = Scroll::LineUp; break;
    case SB_LINEDOWN: s = Scroll::LineDown; break;
    case SB_PAGEUP: s = Scroll::PageUp; break;
    case SB_PAGEDOWN: s = Scroll::PageDown; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: s = Scroll::Thumb; break;
    case SB_TOP: s = Scroll::Top; break;
    case SB_BOTTOM: s = Scroll::Bottom; break;
    // SB_ENDSCROLL, which closes a scroll action, ends up here and changes nothing.
    default: return;
    }
    const EditorModel::View v = model_.Scrolled(pane, bar == SB_VERT, s, si.nTrackPos);
    ScrollTo(pane, v.Top, v.Left);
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
        self->ownDc_ = args->OwnDc;
        FillJunk(self->record_);
        SetWindowLongPtrA(hwnd, ExtraRecord, (LONG_PTR)&self->record_);
        SetWindowLongPtrA(hwnd, ExtraSelf, (LONG_PTR)self);
    }
    if (!self)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // `at` pairs this message's Finish with its Start. It is a local, so messages that arrive
    // while this one is being handled keep their own.
    const size_t at = self->recorder_
                          ? self->recorder_->Start(Channel::Editor, hwnd, message, wParam, lParam)
                          : SIZE_MAX;
    LRESULT result = 0;
    if (!(self->Intercept && self->Intercept(message, wParam, lParam, result)))
        result = self->OnEditorMessage(message, wParam, lParam);
    if (self->AnswerFilter)
        result = self->AnswerFilter(message, wParam, lParam, result);
    if (self->recorder_)
        self->recorder_->Finish(at, result);
    // Comes last because the answer filter and the recorder still use `self`. The slot is cleared
    // before the delete, so a later message finds null and not a dangling pointer.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, ExtraSelf, 0);
        delete self;
    }
    return result;
}

// `out` must have room for cpMax - cpMin + 1 bytes, and the caller has checked 0 <= cpMin <=
// cpMax. For the text "abc" and the range 1 to 5 it writes b, c, two pad bytes and a NUL, and
// returns 4.
LONG Editor::PaddedTextRange(LONG cpMin, LONG cpMax, char* out) const
{
    const std::string& text = model_.Text();
    for (LONG i = cpMin; i < cpMax; ++i)
        out[i - cpMin] = i < (LONG)text.size() ? text[i] : TextRangePad;
    out[cpMax - cpMin] = 0;
    return cpMax - cpMin;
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
        // The width of "M" stands for every column. This has to precede Layout, since the model's
        // geometry is counted in cells.
        model_.SetCell(m.cx, tm.tmHeight);
        const HINSTANCE inst = (HINSTANCE)GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE);
        // A window gets its own DC when its class has CS_OWNDC as it is
        // created (Windows) or takes its first DC (Wine): the class's style
        // is changed for these two panes only, through a window of the class
        // that is none of ours.
        HWND styler = nullptr;
        LONG_PTR style = 0;
        if (ownDc_) {
            styler = CreateWindowExA(0, PaneClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     inst, nullptr);
            // The styler has no parent, so PaneProc finds no Editor for it and passes its messages
            // to DefWindowProcA.
            style = GetClassLongPtrA(styler, GCL_STYLE);
            SetClassLongPtrA(styler, GCL_STYLE, style | CS_OWNDC);
        }
        // The 10 by 10 size is a placeholder until Layout below. The panes get control identifiers
        // 1 and 2.
        for (int p = 0; p < 2; ++p)
            panes_[p] = CreateWindowExA(0, PaneClassName, "",
                                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 10,
                                        10, hwnd_, (HMENU)(INT_PTR)(p + 1), inst, nullptr);
        if (styler) {
            // Wine gives a window its own DC at its first DC, not as it is created.
            for (HWND p : panes_)
                ReleaseDC(p, GetDC(p));
            // Put back while the styler still exists, as its handle is the way to the class; panes
            // created later for another control then start from the old style.
            SetClassLongPtrA(styler, GCL_STYLE, style);
            DestroyWindow(styler);
        }
        record_.PaneA = panes_[0];
        record_.PaneB = panes_[1];
        Layout();
        return 0;
    }
    case WM_SIZE: Layout(); return 0;
    // The control does not keep the focus itself; it hands it to the active pane, whose own
    // WM_SETFOCUS creates the caret and sends the notice.
    case WM_SETFOCUS: SetFocus(panes_[model_.Active()]); return 0;
    case WM_SETFONT: return 0;  // the host's EditFont is fixed at creation
    case WM_GETFONT: return (LRESULT)font_;
    case WM_SETTEXT: SetText(lParam ? (const char*)lParam : ""); return TRUE;
    case WM_GETTEXTLENGTH: return model_.Length();
    case WM_GETTEXT: return model_.GetText((char*)lParam, (int)wParam);
    case EM_GETRECT: *(RECT*)lParam = ControlRect(model_.Active()); return 0;
    case EM_CHARFROMPOS: {
        const POINTL* pt = (const POINTL*)lParam;
        return model_.AnswerCharFromPos(pt->x, pt->y);
    }
    case EM_POSFROMCHAR: {
        // RichEdit form: wParam is the POINTL to fill, lParam the index.
        const Point pt = model_.AnswerPosFromChar((LONG)lParam);
        POINTL* out = (POINTL*)wParam;
        out->x = pt.x;
        out->y = pt.y;
        return 0;
    }
    case EM_LINEFROMCHAR: return model_.LineOfChar((LONG)wParam);
    // Unlike EM_LINEFROMCHAR, this message carries the index in lParam.
    case EM_EXLINEFROMCHAR: return model_.LineFromChar((LONG)lParam);
    case EM_LINEINDEX: return model_.LineIndex((LONG)wParam);
    case EM_LINELENGTH: return model_.LineLengthAt((LONG)wParam);
    case EM_GETLINECOUNT: return model_.LineCount();
    case EM_GETFIRSTVISIBLELINE: return model_.TopLine(model_.Active());
    // lParam holds the lines and wParam the columns, so they are passed on in reverse order.
    case EM_LINESCROLL: {
        const EditorModel::View v = model_.ScrolledBy(model_.Active(), (LONG)lParam, (LONG)wParam);
        ScrollTo(model_.Active(), v.Top, v.Left);
        return TRUE;
    }
    case EM_SCROLLCARET: {
        const int pane = model_.Active();
        const EditorModel::View v = model_.ScrollCaretView(pane);
        if (v.Top != model_.TopLine(pane) || v.Left != model_.LeftCol(pane))
            ScrollTo(pane, v.Top, v.Left);
        return 0;
    }
    case EM_GETTEXTRANGE: {
        TEXTRANGEA* range = (TEXTRANGEA*)lParam;
        if (TextRangePad && range->chrg.cpMin >= 0 && range->chrg.cpMin <= range->chrg.cpMax)
            return PaddedTextRange(range->chrg.cpMin, range->chrg.cpMax, range->lpstrText);
        return model_.TextRange(range->chrg.cpMin, range->chrg.cpMax, range->lpstrText,
                                TextRangeWrites);
    }
    case EM_GETSELTEXT: return model_.SelText((char*)lParam);
    case EM_EXGETSEL: {
        CHARRANGE* r = (CHARRANGE*)lParam;
        r->cpMin = SelMin();
        r->cpMax = SelMax();
        return 0;
    }
    case EM_EXSETSEL: {
        const CHARRANGE* r = (const CHARRANGE*)lParam;
        // The answer is read after selecting, so it is the end the model settled on, which need
        // not be the cpMax asked for.
        SelectScripted(r->cpMin, r->cpMax);
        return SelMax();
    }
    case EM_GETSEL:
        if (wParam)
            *(DWORD*)wParam = SelMin();
        if (lParam)
            *(DWORD*)lParam = SelMax();
        // The packed answer has 16 bits for each end, so position 70000 reads as 4464 there; the
        // two optional pointers receive the full values.
        return MAKELRESULT(SelMin(), SelMax());
    case EM_SETSEL: SelectScripted((LONG)wParam, (LONG)lParam); return 0;
    case EDITOR_REFRESH:
        if (wParam == 1)
            Repaint();
        return 0;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Editor::PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    // While a pane is being created its handle is not in panes_ yet, so its first messages are
    // recorded but answered by DefWindowProcA.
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
    const HWND h = panes_[pane];
    switch (message) {
    case WM_PAINT: Paint(pane); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills every pixel
    case WM_SIZE:
        TakePaneArea(pane);
        UpdateScrollBars(pane);
        return 0;
    case WM_SETFOCUS:
        // The pane last focused is the one the control answers for; gaining
        // the focus tells the selection as it stands.
        model_.SetActive(pane);
        // The order matters: SetCaretPos needs a caret to exist, and a new caret is hidden until
        // ShowCaret, so it first appears in the right place. The notice goes last, when the host's
        // questions are already answered for this pane.
        CreateCaret(h, nullptr, 2, LineHeight());
        UpdateCaret(pane);
        ShowCaret(h);
        TellSelection();
        return 0;
    case WM_KILLFOCUS: DestroyCaret(); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Runs WM_SETFOCUS before it returns if the pane lacked the focus, so the pane is active
        // and its notice sent before the click selects anything.
        SetFocus(h);
        // The casts to short keep the sign: while the mouse is captured it can be left of or above
        // the pane, and 0xFFFB has to read as -5, not 65531.
        const LONG at = CharFromPos(pane, (short)LOWORD(lParam), (short)HIWORD(lParam));
        if (message == WM_LBUTTONDBLCLK) {
            // After the first click's notice: the caret again, then the word.
            Select(at, at, true);
            const EditorModel::Range word = model_.WordAt(at);
            Select(word.Min, word.Max, true);
            return 0;
        }
        Select((wParam & MK_SHIFT) ? model_.Anchor() : at, at, true);
        // Capture keeps the moves and the button's release coming to this pane when the mouse
        // leaves it. A double click returns earlier and so starts no drag.
        SetCapture(h);
        dragging_ = true;
        return 0;
    }
    case WM_MOUSEMOVE:
        // Leaves `tell` at false, so a drag sends a notice when the selection changes and not for
        // each mouse move.
        if (dragging_)
            Select(model_.Anchor(),
                   CharFromPos(pane, (short)LOWORD(lParam), (short)HIWORD(lParam)));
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
    case WM_MOUSEWHEEL: {
        // The wheel delta is signed, and its sign gives the direction; without the cast -120 would
        // read as 65416.
        const EditorModel::View v = model_.WheelScrolled(pane, (short)HIWORD(wParam));
        ScrollTo(pane, v.Top, v.Left);
        return 0;
    }
    case PANE_SETTYPOGRAPHY: return TRUE;
    case PANE_GETTYPOGRAPHY: return 0;  // as the real control's panes answer
    case PANE_SETEDITSTYLE: return model_.SetEditStyle(pane, (LONG)wParam, (LONG)lParam);
    }
    return DefWindowProcA(h, message, wParam, lParam);
}

}  // namespace standin
