// The editor control: a read-only code view of single-byte text in two panes
// (class RAEditChild), split top and bottom.
//
// Geometry rule for the split view: each pane has its own scroll position
// (first line, first column). The control answers EM_GETRECT, EM_CHARFROMPOS
// and EM_POSFROMCHAR in the client coordinates of its *active* pane, the one
// last clicked, focused or scrolled (pane A at first). A drawing made in
// either pane's DC at the positions the control reports therefore lines up
// with the text in the active pane, and in the other pane only while both
// panes show the same lines, as with the real control.
//
// Every character occupies one cell of the fixed-pitch font: cell (line, col)
// of a pane has its top-left corner at
//   x = TextLeft + (col - leftCol) * CharWidth,  y = (line - topLine) * LineHeight
// which is what EM_POSFROMCHAR reports and EM_CHARFROMPOS inverts (any point
// inside the cell gives the cell's character). Lines end in a single CR (CR
// LF and LF are turned into CR when text is set, as a RichEdit does); the CR
// counts as the last character of its line. A tab is drawn as one blank cell.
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
    void Select(LONG anchor, LONG caret);  // sends the selection notice when it changes
    void ScrollTo(int pane, int topLine, int leftCol);
    void SetActivePane(int pane) { active_ = pane; }
    int ActivePane() const { return active_; }
    void SetSplit(bool split);
    bool Split() const { return split_; }

    // Geometry of a pane (client coordinates of that pane).
    RECT TextRect(int pane) const;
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

    // For scenarios that need a control which misreports: sees every message
    // the control gets once it has answered (its arguments still valid, so it
    // may also watch or rewrite them) and returns the answer to give instead.
    // Empty: the control's own answers.
    std::function<LRESULT(UINT message, WPARAM, LPARAM, LRESULT answer)> AnswerFilter;

private:
    struct PaneState {
        HWND Hwnd = nullptr;
        int TopLine = 0;
        int LeftCol = 0;
        LONG Typography = 0;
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
    void Repaint();
    int Rows(int pane) const;
    int Cols(int pane) const;
    LONG Length() const { return (LONG)text_.size(); }

    EditorRecord record_;  // its address is in window extra bytes 0
    HWND hwnd_ = nullptr;
    PaneState panes_[2];
    int active_ = 0;
    bool split_ = true;
    bool dragging_ = false;
    std::string text_;
    std::vector<LONG> starts_{0};  // first character of each line
    std::vector<LONG> ends_{0};    // the line's end (its CR, or the text's end)
    LONG anchor_ = 0, caret_ = 0;
    HFONT font_ = nullptr;
    int charWidth_ = 8, lineHeight_ = 16, textLeft_ = 40, maxLineLength_ = 0;
    Recorder* recorder_ = nullptr;
};

}  // namespace standin
