#include "settings_view.h"
#include "test_data.h"
#include <map>
#include <sstream>

namespace standin {

std::string IniOf(const std::vector<COLORREF>& colours)
{
    std::string s = "[WORDGLINT]\r\n";
    for (int i = 0; i < 8; ++i)
        s += std::string(ColorKeys[i]) + "=" + std::to_string(colours[i]) + "\r\n";
    return s;
}

std::pair<COLORREF, COLORREF> BackAndText(const Snapshot& shot, RECT area)
{
    std::map<COLORREF, int> counts;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ++counts[shot.At(x, y)];
    std::pair<COLORREF, int> first{CLR_INVALID, 0}, second{CLR_INVALID, 0};
    for (const auto& c : counts) {
        if (c.second > first.second) {
            second = first;
            first = c;
        } else if (c.second > second.second) {
            second = c;
        }
    }
    return {first.first, second.first};
}

std::pair<COLORREF, COLORREF> BackAndText(HWND control)
{
    const Snapshot shot = Capture(control);
    return BackAndText(shot, RECT{0, 0, shot.Width, shot.Height});
}

// The eight colours the four samples (IDs 10..13) show, in slot order.
std::vector<COLORREF> SampleColours(HWND dialog)
{
    PaintNow(dialog);
    std::vector<COLORREF> colours;
    for (int k = 0; k < 4; ++k) {
        const auto bt = BackAndText(GetDlgItem(dialog, 10 + k));
        colours.push_back(bt.second);
        colours.push_back(bt.first);
    }
    return colours;
}

// Opens the settings dialog with the add-in's menu command and runs `act`
// inside it; `act` must close it. False when it never showed.
bool WithDialog(Fixture& f, std::function<void(HWND)> act)
{
    DialogDriver driver(DialogTitle, std::move(act));
    const LRESULT result = f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, f.ide.LastMenuId(), 0);
    PumpMessages();
    return driver.Found() && result == 1;
}

// The colours in use, as the dialog's samples show them when it opens.
std::vector<COLORREF> InUse(Fixture& f)
{
    std::vector<COLORREF> seen;
    WithDialog(f, [&](HWND dialog) {
        seen = SampleColours(dialog);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    return seen;
}

// The lines of a file, trimmed, without blank ones.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

}  // namespace standin
