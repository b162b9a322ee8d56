/*
 * Turns what GDI draws into plain pixel arrays that can be searched and saved. Draw and Capture
 * each make a memory DC and pass it to ThroughDib, which selects a bitmap, runs a callback to fill
 * it and converts the result. For Capture that callback is a blit from the window's own DC.
 * Counting and saving then read the Snapshot through At and so share its bounds check.
 */
#include "picture.h"
#include <fstream>

namespace standin {

COLORREF Snapshot::At(int x, int y) const
{
    // This check keeps the index inside Pixels. Rows follow each other from the top, so in a
    // picture 10 wide the point (3, 2) is element 23.
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return CLR_INVALID;
    return Pixels[(size_t)y * Width + x];
}

int Snapshot::Count(COLORREF colour, RECT area) const
{
    int n = 0;
    // The right and bottom edges are exclusive: {0, 0, 2, 2} covers four pixels. Parts of the area
    // outside the picture read as CLR_INVALID and so match no real colour.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += At(x, y) == colour;
    return n;
}

int Snapshot::Count(COLORREF colour) const
{
    return Count(colour, RECT{0, 0, Width, Height});
}

// The pixels of a 32-bit top-down DIB section selected into `dc`, drawn by `draw`.
static Snapshot ThroughDib(HDC dc, int width, int height, void (*draw)(HDC, void*), void* context)
{
    Snapshot shot;
    shot.Width = width;
    shot.Height = height;
    if (width <= 0 || height <= 0)
        return shot;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, dib);
    draw(dc, context);
    // GDI may still hold drawing calls in a batch; they must be finished before the bits are read
    // directly.
    GdiFlush();
    const DWORD* p = (const DWORD*)bits;
    shot.Pixels.resize((size_t)width * height);
    // The bitmap keeps blue in the low byte and COLORREF keeps red there, so 0x00112233 becomes
    // 0x00332211.
    for (size_t i = 0; i < shot.Pixels.size(); ++i)
        shot.Pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(dib);
    return shot;
}

Snapshot Draw(int width, int height, void (*draw)(HDC dc, void* context), void* context)
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    const Snapshot shot = ThroughDib(mem, width, height, draw, context);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return shot;
}

namespace {
struct CopyFrom {
    HDC Source;
    int Width, Height;
};
void CopyPixels(HDC dc, void* context)
{
    const CopyFrom& from = *(const CopyFrom*)context;
    BitBlt(dc, 0, 0, from.Width, from.Height, from.Source, 0, 0, SRCCOPY);
}
}  // namespace

Snapshot Capture(HWND window, bool wholeWindow)
{
    RECT rc;
    if (wholeWindow) {
        GetWindowRect(window, &rc);
        // Moving the rectangle to the origin makes right and bottom the width and height, as
        // GetClientRect gives them.
        OffsetRect(&rc, -rc.left, -rc.top);
    } else {
        GetClientRect(window, &rc);
    }
    if (rc.right <= 0 || rc.bottom <= 0) {
        Snapshot empty;
        empty.Width = rc.right;
        empty.Height = rc.bottom;
        return empty;
    }
    HDC src = wholeWindow ? GetWindowDC(window) : GetDC(window);
    HDC mem = CreateCompatibleDC(src);
    CopyFrom from = {src, rc.right, rc.bottom};
    const Snapshot shot = ThroughDib(mem, rc.right, rc.bottom, CopyPixels, &from);
    DeleteDC(mem);
    ReleaseDC(window, src);
    return shot;
}

bool Snapshot::SaveBmp(const std::string& path) const
{
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const int rowBytes = (Width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof ih;
    ih.biWidth = Width;
    ih.biHeight = Height;  // bottom-up
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biSizeImage = rowBytes * Height;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out.write((const char*)&fh, sizeof fh);
    out.write((const char*)&ih, sizeof ih);
    std::vector<unsigned char> row(rowBytes, 0);
    for (int y = Height - 1; y >= 0; --y) {
        for (int x = 0; x < Width; ++x) {
            const COLORREF c = At(x, y);
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
        out.write((const char*)row.data(), rowBytes);
    }
    return (bool)out;
}

}  // namespace standin
