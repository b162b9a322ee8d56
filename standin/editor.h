// The editor control's window layer: the control's window and its two panes
// (class RAEditChild), input, caret, scroll bars, painting and selection
// notices. Everything it answers comes from its EditorModel (editor_model.h);
// what the control answers is written down in standin/README.md ("The editor
// control").
#pragma once
#include "editor_model.h"
#include "host_records.h"
#include "recorder.h"
#include <functional>
#include <string>
#include <vector>

namespace standin {

class Editor {
public:
    static const char* ClassName;      // the control
    static const char* PaneClassName;  // "RAEditChild"
    static void Register(HINSTANCE instance);

    // Creates the control as a child of `parent` with control identifier `id`.
    // With `ownDcPanes` its panes' class keeps its own device context
    // (CS_OWNDC): a DC's state outlives ReleaseDC and EndPaint.
    static HWND Create(HWND parent, int id, HFONT font, Recorder* recorder,
                       bool ownDcPanes = false);
    static Editor* From(HWND editor);

    HWND Window() const { return hwnd_; }
    HWND Pane(int index) const { return panes_[index]; }
    bool OwnDcPanes() const { return ownDc_; }
    int PaneIndex(HWND pane) const;
    WNDPROC OwnPaneProc() const;

    // Script operations; each behaves as the same user action would.
    void SetText(const std::string& text);
    const std::string& Text() const { return model_.Text(); }
    // Sends the selection notice when the selection changes, or always when
    // `tell` (a mouse button or key press does, changed or not).
    void Select(LONG anchor, LONG caret, bool tell = false);
    // Scrolls a pane; the active pane stays the one with the focus.
    void ScrollTo(int pane, int topLine, int leftCol);
    // Gives the pane the keyboard focus, which makes it the active one and
    // sends a selection notice, as a click into it would.
    void FocusPane(int pane);
    int ActivePane() const { return model_.Active(); }
    // Split with pane A `paneAHeight` pixels high (0: half the view), or not.
    void SetSplit(bool split, int paneAHeight = 0);
    bool Split() const { return model_.Split(); }
    // Hides (or shows again) lines `from` to `to`, both included. The first
    // line always stays shown.
    void SetLinesHidden(LONG from, LONG to, bool hidden);
    bool LineShown(LONG line) const { return model_.LineShown(line); }
    // Tab stops every `width` columns (4 unless set; 1 to 32), as the user
    // setting of the real control.
    void SetTabWidth(int width);
    int TabWidth() const { return model_.TabWidth(); }
    // An editor unlike the real one, which drops a lone LF: with this, a
    // lone LF given with WM_SETTEXT stays and ends a line, as a CR does.
    // Takes effect with the next text.
    void SetKeepLf(bool keep) { model_.SetKeepLf(keep); }
    bool KeepLf() const { return model_.KeepLf(); }

    // Geometry of a pane (client coordinates of that pane).
    RECT TextRect(int pane) const;     // right of the gutter
    RECT ControlRect(int pane) const;  // its client area in the control's coordinates
    POINT PosFromChar(int pane, LONG index) const;
    LONG CharFromPos(int pane, LONG x, LONG y) const { return model_.CharFromPos(pane, x, y); }
    int TopLine(int pane) const { return model_.TopLine(pane); }
    int LeftCol(int pane) const { return model_.LeftCol(pane); }
    int CharWidth() const { return model_.CharWidth(); }
    int LineHeight() const { return model_.LineHeight(); }
    int TextLeft() const { return model_.TextLeft(); }

    LONG LineCount() const { return model_.LineCount(); }
    LONG LineFromChar(LONG index) const { return model_.LineFromChar(index); }
    LONG LineStart(LONG line) const { return model_.LineStart(line); }
    LONG LineLength(LONG line) const { return model_.LineLength(line); }
    LONG SelMin() const { return model_.SelMin(); }
    LONG SelMax() const { return model_.SelMax(); }
    // The control's current line (EM_LINEINDEX(-1), EM_SCROLLCARET).
    LONG CurrentLine() const { return model_.CurrentLine(); }
    const EditorModel& Model() const { return model_; }

    // Colours the panes paint with (scenarios compare pixels against them).
    static constexpr COLORREF Paper = RGB(255, 255, 255);
    static constexpr COLORREF Ink = RGB(0, 0, 0);
    static constexpr COLORREF CommentInk = RGB(0, 128, 0);
    static constexpr COLORREF GutterPaper = RGB(236, 236, 236);
    static constexpr COLORREF GutterInk = RGB(128, 128, 128);
    static constexpr COLORREF SelPaper = RGB(51, 153, 255);
    static constexpr COLORREF SelInk = RGB(255, 255, 255);
    static constexpr COLORREF SplitterPaper = RGB(160, 160, 160);
    static constexpr int SplitterHeight = EditorModel::SplitterHeight;

    // For scenarios that need a control which misreports: sees every message
    // the control gets once it has answered (its arguments still valid, so it
    // may also watch or rewrite them) and returns the answer to give instead.
    // Empty: the control's own answers.
    std::function<LRESULT(UINT message, WPARAM, LPARAM, LRESULT answer)> AnswerFilter;
    // For scenarios that need a control which does not do what it is asked
    // (leaves an out-argument as it was, say): sees every message first and,
    // by returning true, answers in the control's place with `answer`; the
    // control then never sees the message (AnswerFilter still does).
    std::function<bool(UINT message, WPARAM, LPARAM, LRESULT& answer)> Intercept;
    // For scenarios that need a control which claims more than it wrote:
    // EM_GETTEXTRANGE writes at most this many characters (and a NUL) and
    // still answers the whole range's count. Negative: all of them.
    LONG TextRangeWrites = -1;
    // For scenarios that need a control which answers every piece in full:
    // when not 0, EM_GETTEXTRANGE of any range with 0 <= cpMin <= cpMax
    // writes the text it holds there, this byte for every character past
    // the text's end, and a NUL, and answers the whole range's count.
    char TextRangePad = 0;

private:
    static LRESULT CALLBACK EditorProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PaneProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnEditorMessage(UINT, WPARAM, LPARAM);
    LRESULT OnPaneMessage(int pane, UINT, WPARAM, LPARAM);

    void Layout();
    void TakePaneArea(int pane);
    void Paint(int pane);
    void UpdateScrollBars(int pane);
    void UpdateCaret(int pane);
    void KeepCaretVisible(int pane);
    void OnKey(int pane, WPARAM key);
    void OnScroll(int pane, int bar, WORD code);
    void Selected(bool changed, bool tell);       // caret, paint and notice after a selection
    void SelectScripted(LONG cpMin, LONG cpMax);  // EM_EXSETSEL, EM_SETSEL
    void TellSelection();
    void Repaint();
    LONG PaddedTextRange(LONG cpMin, LONG cpMax, char* out) const;

    EditorModel model_;
    EditorRecord record_;  // its address is in window extra bytes 0
    HWND hwnd_ = nullptr;
    HWND panes_[2] = {};
    bool dragging_ = false;
    bool ownDc_ = false;
    HFONT font_ = nullptr;
    Recorder* recorder_ = nullptr;
};

}  // namespace standin
