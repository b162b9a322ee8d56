// The stand-in editor control without its windows: the text and its lines,
// folded lines, the selection, the two panes' areas and scroll positions, and
// the geometry of fixed-pitch cells; plain C++, so it is built and checked
// natively too. What the control answers is written down once, in
// standin/README.md ("The editor control"); the window layer (editor.h) turns
// each message into calls here and answers with what they return, and keeps
// to itself only what needs the platform: windows, focus, caret, scroll bars,
// painting, notices.
//
// Character indices, lines and pixels are signed 32-bit, as the control's.
#pragma once
#include <string>
#include <vector>

namespace standin {

// Pixels, in a pane's or the control's client coordinates.
struct Point {
    int x = 0, y = 0;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class EditorModel {
public:
    static constexpr int PaneA = 0, PaneB = 1;
    static constexpr int SplitterHeight = 6;
    // The gutter of line numbers: this many digits' cells and a margin.
    static constexpr int GutterDigits = 5, GutterPad = 8;

    // ---- text and lines
    // Lines end in a single CR: CR LF becomes CR, a lone CR stays, a lone LF
    // is dropped. Unfolds every line, scrolls both panes home and empties the
    // selection.
    void SetText(const std::string& text);
    // An editor unlike the real one: a lone LF stays in the text and ends a
    // line as a CR does. For the texts given from then on.
    void SetKeepLf(bool keep) { keepLf_ = keep; }
    bool KeepLf() const { return keepLf_; }
    const std::string& Text() const { return text_; }
    int Length() const { return (int)text_.size(); }
    int LineCount() const { return (int)starts_.size(); }
    int LineFromChar(int index) const;  // the index clamped into the text first
    int LineStart(int line) const { return starts_[line]; }
    int LineEnd(int line) const { return ends_[line]; }  // its CR (or LF), or the text's end
    int LineLength(int line) const { return ends_[line] - starts_[line]; }

    // ---- display columns: a character takes one cell, a tab the cells from
    // its own to the next tab stop (every TabWidth columns, 4 unless set).
    void SetTabWidth(int width);  // clamped to 1..32
    int TabWidth() const { return tabWidth_; }
    int ColOf(int index) const;     // the column where the character starts; clamped
    int LineWidth(int line) const;  // in columns, up to its line end
    int MaxLineWidth() const { return maxLineWidth_; }
    // The character of `line` whose cells hold column `col`: a column inside
    // a tab's span gives the tab, one past the line's last gives its line end.
    int CharAtCol(int line, int col) const;

    // ---- folding: blocks of lines, each folded and unfolded whole
    // Folds lines `from` to `to`, both included, as one block (line 0 always
    // stays shown); with `hidden` false, unfolds every block that holds any
    // of them and shows them. A pane whose top line is hidden moves to the
    // next shown one.
    void SetLinesHidden(int from, int to, bool hidden);
    // Unfolds every block holding the line of `cpMin` or of `cpMax` (cpMax
    // -1: the end), every line of the block shown again, as a selection set
    // on a folded line does; true when a line came back.
    bool UnfoldAround(int cpMin, int cpMax);
    bool LineShown(int line) const { return !hidden_[line]; }
    int ShownCount() const { return (int)shownLines_.size(); }
    // `line` if shown, else the nearest shown one after it (before it at the end).
    int ShownLine(int line) const;

    // ---- selection
    // Clamps both ends into the text; true when the selection changed. Any
    // selection, changed or not, makes the caret's line the current line.
    bool Select(int anchor, int caret);
    int Anchor() const { return anchor_; }
    int Caret() const { return caret_; }
    int SelMin() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelMax() const { return anchor_ < caret_ ? caret_ : anchor_; }
    struct Range {
        int Min, Max;
    };
    // The word around `index` (letters, digits, _ @ $ ?), what a double-click
    // selects; empty at `index` when there is none.
    Range WordAt(int index) const;

    // ---- cells and panes
    // The font's cell; the text starts right of the gutter.
    void SetCell(int charWidth, int lineHeight);
    int CharWidth() const { return charWidth_; }
    int LineHeight() const { return lineHeight_; }
    int TextLeft() const { return textLeft_; }

    void SetSplit(bool split, int paneAHeight);  // unsplit: pane B becomes the active pane
    bool Split() const { return split_; }
    // Where the layout puts a pane's window in a control of that size.
    Rect PaneWindow(int pane, int width, int height) const;
    // The pane's client area in the control's coordinates, as it came out.
    void SetPaneArea(int pane, const Rect& area) { panes_[pane].Area = area; }
    Rect ControlRect(int pane) const { return panes_[pane].Area; }
    Rect TextRect(int pane) const;  // in the pane's coordinates, right of the gutter
    int Rows(int pane) const;       // whole rows in view, at least 1
    int Cols(int pane) const;       // whole columns in view, at least 1

    int Active() const { return active_; }
    void SetActive(int pane) { active_ = pane; }
    int TopLine(int pane) const { return panes_[pane].TopLine; }
    int LeftCol(int pane) const { return panes_[pane].LeftCol; }
    // Top line moved to a shown one, left column clamped to the longest line.
    void ScrollTo(int pane, int topLine, int leftCol);
    // Rows count shown lines from the pane's top line; a hidden line has the
    // row of the next shown one.
    int RowOf(int pane, int line) const;
    int LineAtRow(int pane, int row) const;  // clamped to the first or last shown line

    Point PosFromChar(int pane, int index) const;
    int CharFromPos(int pane, int x, int y) const;

    // ---- moves the window layer carries out
    struct View {
        int Top, Left;
    };
    // Where the pane must scroll for the caret to be in view (where it is
    // when it already is).
    View CaretInView(int pane) const;
    enum class Key { Left, Right, Up, Down, PageUp, PageDown, Home, End };
    // The caret's new place for a navigation key; up, down and page keys go
    // by shown lines and keep the column where the line is long enough.
    int KeyTarget(int pane, Key key, bool ctrl) const;
    enum class Scroll { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom };
    // A scroll bar's request; vertical positions count shown lines.
    View Scrolled(int pane, bool vertical, Scroll code, int thumb) const;
    struct Bar {
        int Max, Page, Pos;
    };
    // EM_LINESCROLL: by shown lines and by columns.
    View ScrolledBy(int pane, int lines, int cols) const;
    // The wheel: three shown lines a notch (WHEEL_DELTA, 120), down for a negative delta.
    View WheelScrolled(int pane, int delta) const;
    Bar VerticalBar(int pane) const;
    Bar HorizontalBar(int pane) const;

    // ---- what a pane draws: its rows, each with the cells in view (a tab
    // blank across its span) in runs of one colour.
    enum class Ink { Plain, Comment, Selected };
    struct Run {
        int From, To;    // character indices
        int Col, Cells;  // the cells they take in view, from the pane's left column
        Ink Kind;
    };
    struct PaneRow {
        int Line, Y;
        int First;          // the first character with a cell in view
        std::string Shown;  // from the pane's left column, one byte a cell
        std::vector<Run> Runs;
    };
    std::vector<PaneRow> PaneRows(int pane) const;

    // ---- the current line: the control keeps one line as its current line.
    // A selection puts it on the caret's line; the position messages and
    // EM_LINEFROMCHAR move it to the line of the character they answer
    // about; EM_LINEINDEX(-1) and EM_SCROLLCARET answer from it. Painting,
    // EM_GETTEXTRANGE, EM_LINEINDEX(n) and EM_GETRECT leave it.
    int CurrentLine() const { return currentLine_; }
    // EM_POSFROMCHAR and EM_CHARFROMPOS for the active pane: as PosFromChar
    // and CharFromPos, and the answer's line becomes the current line.
    Point AnswerPosFromChar(int index);
    int AnswerCharFromPos(int x, int y);
    // EM_SCROLLCARET: where the pane must scroll for the current line (and
    // the caret's column) to be in view.
    View ScrollCaretView(int pane) const;

    // ---- message answers, with their special arguments
    int LineIndex(int line) const;      // -1: the current line; no such line: -1
    int LineOfChar(int index);          // -1: the selection's line; moves the current line
    int LineLengthAt(int index) const;  // negative: 0
    // EM_GETTEXTRANGE: cpMax -1 or past the end means the end; cpMin < 0 or
    // past cpMax: 0, `out` untouched. Writes at most `writes` characters (and
    // a NUL) when that is not negative, and still answers the whole count.
    int TextRange(int cpMin, int cpMax, char* out, int writes = -1) const;
    int SelText(char* out) const;            // the selection and a NUL
    int GetText(char* out, int size) const;  // up to size-1 characters and a NUL
    // EM_EXSETSEL / EM_SETSEL: cpMax -1 means the end; true when changed.
    bool SelectRange(int cpMin, int cpMax);
    // Pane 0x04CC: sets the bits of `mask` to those of `value`; answers all of them.
    int SetEditStyle(int pane, int value, int mask);

private:
    struct PaneState {
        int TopLine = 0;
        int LeftCol = 0;
        int EditStyle = 0;
        Rect Area;
    };
    void CountShownLines();
    void HideFolded();  // hidden_ from folds_, then the shown lines and the top lines
    void CountColumns();
    // Where the pane must scroll for cell (line, col) to be in view.
    View InView(int pane, int line, int col) const;

    std::string text_;
    std::vector<int> starts_{0};          // first character of each line
    std::vector<int> ends_{0};            // the line's end (its CR, or the text's end)
    std::vector<char> hidden_{0};         // per line: folded away
    std::vector<Range> folds_;            // the folded blocks, first and last line
    std::vector<int> shownBefore_{0, 1};  // per line and one more: shown lines before it
    std::vector<int> shownLines_{0};      // the shown lines in order
    std::vector<int> cols_{0};            // per character and one more: its column
    int tabWidth_ = 4;
    bool keepLf_ = false;
    int maxLineWidth_ = 0;
    int anchor_ = 0, caret_ = 0;
    int currentLine_ = 0;
    PaneState panes_[2];
    int active_ = PaneB;
    bool split_ = false;
    int paneAHeight_ = 0;
    int charWidth_ = 8, lineHeight_ = 16, textLeft_ = 40;
};

}  // namespace standin
