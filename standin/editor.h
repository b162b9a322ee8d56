// The editor control: a read-only code view of single-byte text in two panes
// (class RAEditChild), answering as the host's real control was seen to.
//
// Layout: unsplit, pane A has zero size and pane B fills the view; split,
// pane A is on top, then a splitter of SplitterHeight pixels, then pane B.
// The active pane is the one that last had the keyboard focus (pane B at
// first). EM_GETRECT gives the active pane's client area in the control's
// client coordinates, from x = 0 (the gutter at the left of the text is
// inside it), so pane B's rectangle is offset by pane A's height and the
// splitter. EM_CHARFROMPOS and EM_POSFROMCHAR take and give points in the
// active pane's own client coordinates, with its scroll position.
//
// Every character occupies one cell of the fixed-pitch font: cell (line, col)
// of a pane has its top-left corner at
//   x = TextLeft + (col - leftCol) * CharWidth,  y = row * LineHeight
// where row counts the shown lines from the pane's top line to `line`. That
// is where the pane draws it, what EM_POSFROMCHAR reports and what
// EM_CHARFROMPOS inverts (any point inside the cell gives the cell's
// character; a point in the gutter, the line's first column in view). Lines end in a single CR (CR
// LF and LF are turned into CR when text is set, as a RichEdit does); the CR counts as the last
// character of its line. A tab is drawn as one blank cell.
//
// Folding hides a block of lines. A character on a hidden line is reported by
// EM_POSFROMCHAR at the y of the next shown line (and its own column's x);
// EM_CHARFROMPOS never answers a hidden character. Character indices run on
// through hidden lines, so a range between two shown points includes them.
#pragma once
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
    static HWND Create(HWND parent, int id, HFONT font, Recorder* recorder);
    static Editor* From(HWND editor);

    HWND Window() const { return hwnd_; }
    HWND Pane(int index) const { return panes_[index].Hwnd; }
    int PaneIndex(HWND pane) const;
    WNDPROC OwnPaneProc() const;

    // Script operations; each behaves as the same user action would.
    void SetText(const std::string& text);
    const std::string& Text() const { return text_; }
    // Sends the selection notice when the selection changes, or always when
    // `tell` (a mouse button or key press does, changed or not).
    void Select(LONG anchor, LONG caret, bool tell = false);
    // Scrolls a pane; the active pane stays the one with the focus.
    void ScrollTo(int pane, int topLine, int leftCol);
    // Gives the pane the keyboard focus, which makes it the active one and
    // sends a selection notice, as a click into it would.
    void FocusPane(int pane);
    int ActivePane() const { return active_; }
    // Split with pane A `paneAHeight` pixels high (0: half the view), or not.
    void SetSplit(bool split, int paneAHeight = 0);
    bool Split() const { return split_; }
    // Hides (or shows again) lines `from` to `to`, both included. The first
    // line always stays shown.
    void SetLinesHidden(LONG from, LONG to, bool hidden);
    bool LineShown(LONG line) const { return !hidden_[line]; }

    // Geometry of a pane (client coordinates of that pane).
    RECT TextRect(int pane) const;     // right of the gutter
    RECT ControlRect(int pane) const;  // its client area in the control's coordinates
    POINT PosFromChar(int pane, LONG index) const;
    LONG CharFromPos(int pane, LONG x, LONG y) const;
    int TopLine(int pane) const { return panes_[pane].TopLine; }
    int LeftCol(int pane) const { return panes_[pane].LeftCol; }
    int CharWidth() const { return charWidth_; }
    int LineHeight() const { return lineHeight_; }
    int TextLeft() const { return textLeft_; }

    LONG LineCount() const { return (LONG)starts_.size(); }
    LONG LineFromChar(LONG index) const;
    LONG LineStart(LONG line) const { return starts_[line]; }
    LONG LineLength(LONG line) const { return ends_[line] - starts_[line]; }
    LONG SelMin() const { return anchor_ < caret_ ? anchor_ : caret_; }
    LONG SelMax() const { return anchor_ < caret_ ? caret_ : anchor_; }

    // Colours the panes paint with (scenarios compare pixels against them).
    static constexpr COLORREF Paper = RGB(255, 255, 255);
    static constexpr COLORREF Ink = RGB(0, 0, 0);
    static constexpr COLORREF CommentInk = RGB(0, 128, 0);
    static constexpr COLORREF GutterPaper = RGB(236, 236, 236);
    static constexpr COLORREF GutterInk = RGB(128, 128, 128);
    static constexpr COLORREF SelPaper = RGB(51, 153, 255);
    static constexpr COLORREF SelInk = RGB(255, 255, 255);
    static constexpr COLORREF SplitterPaper = RGB(160, 160, 160);
    static constexpr int SplitterHeight = 6;

    // For scenarios that need a control which misreports: sees every message
    // the control gets once it has answered (its arguments still valid, so it
    // may also watch or rewrite them) and returns the answer to give instead.
    // Empty: the control's own answers.
    std::function<LRESULT(UINT message, WPARAM, LPARAM, LRESULT answer)> AnswerFilter;
    // For scenarios that need a control which claims more than it wrote:
    // EM_GETTEXTRANGE writes at most this many characters (and a NUL) and
    // still answers the whole range's count. Negative: all of them.
    LONG TextRangeWrites = -1;

private:
    struct PaneState {
        HWND Hwnd = nullptr;
        int TopLine = 0;
        int LeftCol = 0;
        LONG EditStyle = 0;
    };

    static LRESULT CALLBACK EditorProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PaneProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnEditorMessage(UINT, WPARAM, LPARAM);
    LRESULT OnPaneMessage(int pane, UINT, WPARAM, LPARAM);

    void Layout();
    void Paint(int pane);
    void UpdateScrollBars(int pane);
    void UpdateCaret(int pane);
    void KeepCaretVisible(int pane);
    void OnKey(int pane, WPARAM key);
    void OnScroll(int pane, int bar, WORD code);
    void SelectWordAt(LONG index);
    void TellSelection();
    void Repaint();
    int Rows(int pane) const;
    int Cols(int pane) const;
    LONG Length() const { return (LONG)text_.size(); }
    // Shown lines: the row of a line below a pane's top line (a hidden line
    // has the row of the next shown one), and the shown line at a row.
    LONG RowOf(int pane, LONG line) const;
    LONG LineAtRow(int pane, LONG row) const;
    LONG ShownLine(LONG line) const;  // `line`, or the nearest shown one after (before)
    void CountShownLines();

    EditorRecord record_;  // its address is in window extra bytes 0
    HWND hwnd_ = nullptr;
    PaneState panes_[2];
    int active_ = 1;
    bool split_ = false;
    int paneAHeight_ = 0;
    bool dragging_ = false;
    std::string text_;
    std::vector<LONG> starts_{0};          // first character of each line
    std::vector<LONG> ends_{0};            // the line's end (its CR, or the text's end)
    std::vector<char> hidden_{0};          // per line: folded away
    std::vector<LONG> shownBefore_{0, 1};  // per line and one more: shown lines before it
    std::vector<LONG> shownLines_{0};      // the shown lines in order
    LONG anchor_ = 0, caret_ = 0;
    HFONT font_ = nullptr;
    int charWidth_ = 8, lineHeight_ = 16, textLeft_ = 40, maxLineLength_ = 0;
    Recorder* recorder_ = nullptr;
};

}  // namespace standin
