/*
 * Decodes an extended dialog template and a version-information block, and compares a decoded
 * dialog with an expected one. Both decoders carry a running offset through variable-length
 * fields, so the fields must be read in file order, with AlignDword skipping padding.
 * DecodeDialogEx yields the Dialog that CompareDialog checks, while DecodeVersionInfo builds a
 * tree that FixedInfo and StringValue query. Values in that tree are windows on the input bytes,
 * which must outlive it.
 */
#include "tests/pe/resource_formats.h"

#include <cctype>
#include <cstdio>

namespace pe {

namespace {

size_t AlignDword(size_t off)
{
    // Rounds up to a multiple of 4: 38 becomes 40, and 40 stays. The offset is relative to the
    // window, so the window itself must begin at an aligned position of the resource.
    return (off + 3) & ~size_t{3};
}

NameOrOrdinal ReadNameOrOrdinal(Bytes b, size_t* off)
{
    NameOrOrdinal v;
    uint16_t first = b.U16(*off);
    // The units FFFF 0080 give ordinal 0x80 and move off by 4. A lone zero unit is an empty
    // string, meaning none, and moves it by 2.
    if (first == 0xFFFF) {
        v.isOrdinal = true;
        v.ordinal = b.U16(*off + 2);
        *off += 4;
    } else {
        v.text = b.Utf16(*off, off);
    }
    return v;
}

// The names are upper-case to match the strings that ClassMeaning upper-cases; null means an atom
// outside this table.
const char* AtomClass(uint16_t atom)
{
    switch (atom) {
    case 0x0080: return "BUTTON";
    case 0x0081: return "EDIT";
    case 0x0082: return "STATIC";
    case 0x0083: return "LISTBOX";
    case 0x0084: return "SCROLLBAR";
    case 0x0085: return "COMBOBOX";
    }
    return nullptr;
}

}  // namespace

std::string Describe(const NameOrOrdinal& v)
{
    if (v.isOrdinal)
        return "ordinal " + Hex(v.ordinal);
    if (v.text.empty())
        return "none";
    return "\"" + v.text + "\"";
}

std::string ClassMeaning(const NameOrOrdinal& cls)
{
    if (cls.isOrdinal) {
        const char* name = AtomClass(cls.ordinal);
        return name ? name : "atom " + Hex(cls.ordinal);
    }
    std::string s = cls.text;
    // toupper is undefined for negative values other than EOF, so the char has to pass through
    // unsigned char first.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

Dialog DecodeDialogEx(Bytes b)
{
    Dialog d;
    d.dlgVer = b.U16(0);
    d.signature = b.U16(2);
    if (d.signature != 0xFFFF)
        throw PeError("not an extended dialog template (signature " + Hex(d.signature) + ")");
    d.helpId = b.U32(4);
    d.exStyle = b.U32(8);
    d.style = b.U32(12);
    d.itemCount = b.U16(16);
    d.x = static_cast<int16_t>(b.U16(18));
    d.y = static_cast<int16_t>(b.U16(20));
    d.cx = static_cast<int16_t>(b.U16(22));
    d.cy = static_cast<int16_t>(b.U16(24));
    // The fixed part ends at 26; menu, class and title follow back to back without padding, each
    // call moving off to the next field.
    size_t off = 26;
    d.menu = ReadNameOrOrdinal(b, &off);
    d.cls = ReadNameOrOrdinal(b, &off);
    d.title = b.Utf16(off, &off);
    // DS_SETFONT or DS_SHELLFONT: the font block follows the title.
    d.hasFont = (d.style & 0x40) != 0;
    if (d.hasFont) {
        d.pointSize = b.U16(off);
        d.weight = b.U16(off + 2);
        d.italic = b.U8(off + 4);
        d.charset = b.U8(off + 5);
        d.typeface = b.Utf16(off + 6, &off);
    }
    for (uint16_t i = 0; i < d.itemCount; ++i) {
        // Items start on 4-byte boundaries, so one that ends at 90 is followed by one at 92.
        off = AlignDword(off);
        DialogItem it;
        it.helpId = b.U32(off);
        it.exStyle = b.U32(off + 4);
        it.style = b.U32(off + 8);
        it.x = static_cast<int16_t>(b.U16(off + 12));
        it.y = static_cast<int16_t>(b.U16(off + 14));
        it.cx = static_cast<int16_t>(b.U16(off + 16));
        it.cy = static_cast<int16_t>(b.U16(off + 18));
        it.id = b.U32(off + 20);
        off += 24;
        it.cls = ReadNameOrOrdinal(b, &off);
        it.title = ReadNameOrOrdinal(b, &off);
        it.extraCount = b.U16(off);
        off += 2;
        b.Slice(off, it.extraCount);  // the creation data must be there too
        off += it.extraCount;
        d.items.push_back(it);
    }
    return d;
}

std::vector<std::string> CompareDialog(const Dialog& got, const ExpectedDialog& want)
{
    std::vector<std::string> diffs;
    auto num = [&](const std::string& what, uint32_t g, uint32_t w, bool hex) {
        if (g != w)
            diffs.push_back(what + ": got " + (hex ? Hex(g) : std::to_string(g)) + ", want " +
                            (hex ? Hex(w) : std::to_string(w)));
    };
    // Coordinates need their own helper: through num, -1 would convert to uint32_t and print as
    // 4294967295.
    auto sgn = [&](const std::string& what, int16_t g, int16_t w) {
        if (g != w)
            diffs.push_back(what + ": got " + std::to_string(g) + ", want " + std::to_string(w));
    };
    // The wanted texts come from const char* fields, and building a std::string from null is
    // undefined, so those fields must not be null.
    auto str = [&](const std::string& what, const std::string& g, const std::string& w) {
        if (g != w)
            diffs.push_back(what + ": got \"" + g + "\", want \"" + w + "\"");
    };

    num("dialog dlgVer", got.dlgVer, 1, false);
    num("dialog signature", got.signature, 0xFFFF, true);
    num("dialog helpID", got.helpId, 0, true);
    num("dialog exStyle", got.exStyle, want.exStyle, true);
    num("dialog style", got.style, want.style, true);
    num("dialog item count", got.itemCount, static_cast<uint32_t>(want.items.size()), false);
    sgn("dialog x", got.x, want.x);
    sgn("dialog y", got.y, want.y);
    sgn("dialog cx", got.cx, want.cx);
    sgn("dialog cy", got.cy, want.cy);
    if (!got.menu.IsNone())
        diffs.push_back("dialog menu: got " + Describe(got.menu) + ", want none");
    if (!got.cls.IsNone())
        diffs.push_back("dialog class: got " + Describe(got.cls) + ", want the default");
    str("dialog title", got.title, want.title);
    if (!got.hasFont) {
        diffs.push_back("dialog has no font block (DS_SETFONT clear)");
    } else {
        num("dialog font point size", got.pointSize, want.pointSize, false);
        num("dialog font weight", got.weight, want.weight, false);
        num("dialog font italic", got.italic, want.italic, false);
        num("dialog font charset", got.charset, want.charset, false);
        str("dialog typeface", got.typeface, want.typeface);
    }

    // Compare just the items both sides have; a differing count has already been reported above.
    size_t n = got.items.size() < want.items.size() ? got.items.size() : want.items.size();
    for (size_t i = 0; i < n; ++i) {
        const DialogItem& g = got.items[i];
        const ExpectedItem& w = want.items[i];
        std::string at = "item " + std::to_string(i + 1) + " (\"" + w.text + "\", id " +
                         std::to_string(static_cast<int32_t>(w.id)) + ") ";
        num(at + "helpID", g.helpId, 0, true);
        num(at + "exStyle", g.exStyle, 0, true);
        num(at + "style", g.style, w.style, true);
        sgn(at + "x", g.x, w.x);
        sgn(at + "y", g.y, w.y);
        sgn(at + "cx", g.cx, w.cx);
        sgn(at + "cy", g.cy, w.cy);
        num(at + "id", g.id, w.id, true);
        // Atom 0x0080 and the string "Button" both become "BUTTON", so w.cls must be upper-case to
        // match.
        str(at + "class", ClassMeaning(g.cls), w.cls);
        if (g.title.isOrdinal)
            diffs.push_back(at + "text: got " + Describe(g.title) + ", want \"" + w.text + "\"");
        else
            str(at + "text", g.title.text, w.text);
        num(at + "extra count", g.extraCount, 0, false);
    }
    return diffs;
}

namespace {

VersionNode ReadVersionNode(Bytes b, int depth)
{
    if (depth > 4)
        throw PeError("version information nests too deeply");
    VersionNode n;
    uint16_t length = b.U16(0);
    // Six bytes hold the three header words. The minimum also guarantees that the child loop below
    // advances, since it steps by this length.
    if (length < 6)
        throw PeError("version block of length " + std::to_string(length));
    // length covers the block together with its children, so reads go through self from here on
    // and cannot stray into a sibling.
    Bytes self = b.Slice(0, length);
    uint16_t valueLength = self.U16(2);
    n.type = self.U16(4);
    size_t off = 6;
    n.key = self.Utf16(off, &off);
    // For the root key VS_VERSION_INFO the header takes 6 bytes and the key 32 with its NUL, so 38
    // is rounded up and the value starts at 40.
    off = AlignDword(off);
    // Text values count WCHARs, binary ones bytes.
    size_t valueBytes = n.type == 1 ? size_t{valueLength} * 2 : valueLength;
    // Alignment can carry off past the end of a block that has neither value nor children; that is
    // accepted as long as no value was announced.
    if (off < self.size()) {
        size_t available = self.size() - off;
        if (valueBytes > available) {
            // Some compilers count the text value including padding; keep what exists.
            if (n.type != 1)
                throw PeError("value of \"" + n.key + "\" runs past its block");
            valueBytes = available;
        }
        n.value = self.Slice(off, valueBytes);
    } else if (valueBytes != 0) {
        throw PeError("value of \"" + n.key + "\" runs past its block");
    }
    off = AlignDword(off + valueBytes);
    while (off < self.size()) {
        VersionNode child = ReadVersionNode(self.Slice(off, self.size() - off), depth + 1);
        // The recursive call has already checked that this length is at least 6 and fits, so it is
        // read after the child is parsed. Alignment skips the padding between siblings and may
        // land past the block, which ends the loop.
        off = AlignDword(off + self.U16(off));
        n.children.push_back(std::move(child));
    }
    return n;
}

}  // namespace

VersionNode DecodeVersionInfo(Bytes data)
{
    return ReadVersionNode(data, 0);
}

FixedFileInfo FixedInfo(const VersionNode& root)
{
    // A longer value is accepted. The signature is not compared here but handed to the caller.
    if (root.value.size() < 52)
        throw PeError("fixed file information is " + std::to_string(root.value.size()) +
                      " bytes, not 52");
    FixedFileInfo f;
    f.signature = root.value.U32(0);
    f.structVersion = root.value.U32(4);
    f.fileVersionMS = root.value.U32(8);
    f.fileVersionLS = root.value.U32(12);
    f.productVersionMS = root.value.U32(16);
    f.productVersionLS = root.value.U32(20);
    return f;
}

std::string StringValue(const VersionNode& root, const std::string& key, bool* found)
{
    *found = false;
    // The first match in file order wins, so with several string tables the earliest one holding
    // the key decides. found tells an empty value from a missing key.
    for (const VersionNode& info : root.children) {
        if (info.key != "StringFileInfo")
            continue;
        for (const VersionNode& table : info.children)
            for (const VersionNode& s : table.children)
                if (s.key == key) {
                    *found = true;
                    std::string text;
                    // The value may or may not include its NUL; stop at the first one.
                    for (size_t i = 0; i + 1 < s.value.size(); i += 2) {
                        uint16_t c = s.value.U16(i);
                        if (c == 0)
                            break;
                        text += c < 0x80 ? static_cast<char>(c) : '?';
                    }
                    return text;
                }
    }
    return {};
}

}  // namespace pe
