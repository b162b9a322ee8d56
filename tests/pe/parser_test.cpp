// The reader itself: damaged images and templates must end in a PeError that
// says what is wrong, never in a crash, a hang or a silently wrong decode.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/pe/dll_under_test.h"
#include "tests/shared/first_mismatches.h"
#include "tests/pe/expected_dialog.h"
#include "tests/pe/pe_image.h"
#include "tests/pe/resource_formats.h"

namespace pe {
namespace {

void Put16(std::vector<uint8_t>& b, size_t off, uint16_t v)
{
    b.at(off) = static_cast<uint8_t>(v);
    b.at(off + 1) = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t off, uint32_t v)
{
    Put16(b, off, static_cast<uint16_t>(v));
    Put16(b, off + 2, static_cast<uint16_t>(v >> 16));
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t off)
{
    return static_cast<uint32_t>(b.at(off)) | static_cast<uint32_t>(b.at(off + 1)) << 8 |
           static_cast<uint32_t>(b.at(off + 2)) << 16 | static_cast<uint32_t>(b.at(off + 3)) << 24;
}

// Everything the checks read, so that a damaged image exercises all of it.
void ReadEverything(const std::vector<uint8_t>& bytes)
{
    PeImage image(bytes);
    ReadExports(image);
    ReadImports(image);
    for (const Resource& r : ReadResources(image)) {
        Bytes data = image.At(r.dataRva, r.dataSize);
        if (r.type == 5)
            CompareDialog(DecodeDialogEx(data), kSettingsDialog);
        if (r.type == 16) {
            VersionNode root = DecodeVersionInfo(data);
            FixedInfo(root);
            bool found;
            StringValue(root, "FileVersion", &found);
        }
    }
}

size_t FileOffset(const PeImage& image, uint32_t rva)
{
    const Section* s = image.SectionOf(rva);
    if (!s)
        throw PeError("fixture RVA not in a section");
    return s->rawOffset + (rva - s->virtualAddress);
}

struct Damage {
    const char* what;
    // Gets the file and the offset of its PE signature.
    std::function<void(std::vector<uint8_t>&, size_t)> apply;
    const char* expectedError;
};

TEST(PeReader, ReportsDamagedHeadersAndDirectories)
{
    const std::vector<uint8_t>& good = BuiltDllBytes();
    ASSERT_FALSE(good.empty()) << BuiltDllError();
    const size_t kOptional = 24;  // from the PE signature
    const Damage cases[] = {
        {"no MZ", [](auto& b, size_t) { b[0] = 'X'; }, "no MZ header"},
        {"PE header offset past the end", [](auto& b, size_t) { Put32(b, 0x3C, 0xFFFFFFF0u); },
         "outside the file"},
        {"no PE signature", [](auto& b, size_t pe) { b[pe] = 'X'; }, "no PE signature"},
        {"PE32+ image", [&](auto& b, size_t pe) { Put16(b, pe + kOptional, 0x20B); },
         "is not PE32"},
        {"section table past the end", [](auto& b, size_t pe) { Put16(b, pe + 6, 0xFFFF); },
         "runs past the end"},
        {"section data past the end",
         [&](auto& b, size_t pe) {
             size_t table = pe + kOptional + (b[pe + 20] | b[pe + 21] << 8);
             Put32(b, table + 20, 0xFFFFFF00u);
         },
         "outside the file"},
        {"too many data directories",
         [&](auto& b, size_t pe) { Put32(b, pe + kOptional + 92, 0x10000); }, "do not fit"},
        {"export directory outside every section",
         [&](auto& b, size_t pe) { Put32(b, pe + kOptional + 96, 0x00FFFFF0u); }, "is not backed"},
        {"export name points past the function table",
         [](auto& b, size_t) {
             PeImage img(b);
             Bytes dir = img.At(img.Directory(kExportDir).rva, 40);
             Put16(b, FileOffset(img, dir.U32(36)), 7);  // first name's function index
         },
         "points at function 7"},
        {"resource directory longer than its section",
         [&](auto& b, size_t pe) { Put32(b, pe + kOptional + 96 + 2 * 8 + 4, 0x00100000u); },
         "run past the end of section"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.apply(bytes, Get32(bytes, 0x3C));
        try {
            ReadEverything(bytes);
            ADD_FAILURE() << "read without error";
        } catch (const PeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expectedError), std::string::npos)
                << "error was: " << e.what();
        }
    }
}

// Every prefix of the file and every single byte forced to 0xFF: the reader
// either copes or throws PeError. Run under the sanitizers this also shows
// that no read strays outside the buffer.
TEST(PeReader, SurvivesTruncationAndSingleByteDamage)
{
    const std::vector<uint8_t>& good = BuiltDllBytes();
    ASSERT_FALSE(good.empty()) << BuiltDllError();
    FirstMismatches shown;
    auto attempt = [&shown](const std::vector<uint8_t>& bytes, const std::string& label) {
        try {
            ReadEverything(bytes);
        } catch (const PeError&) {
        } catch (const std::exception& e) {
            if (shown.Report())
                ADD_FAILURE() << label << ": unexpected " << e.what();
        }
    };
    for (size_t n = 0; n < good.size(); ++n)
        attempt(std::vector<uint8_t>(good.begin(), good.begin() + n),
                "truncated to " + std::to_string(n));
    std::vector<uint8_t> bytes = good;
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t keep = bytes[i];
        bytes[i] = 0xFF;
        attempt(bytes, "byte " + std::to_string(i) + " set to 0xFF");
        bytes[i] = keep;
    }
}

// Builds dialog templates byte by byte.
struct Blob {
    std::vector<uint8_t> b;
    Blob& U16(uint16_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Blob& U32(uint32_t v)
    {
        return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16));
    }
    Blob& Text(const char* s)
    {
        for (; *s; ++s)
            U16(static_cast<uint8_t>(*s));
        return U16(0);
    }
    Blob& Align()
    {
        while (b.size() % 4)
            b.push_back(0);
        return *this;
    }
    Bytes View() const { return Bytes(b.data(), b.size()); }
};

// Header ends off a DWORD boundary and so does the first item, and the
// second item names its class as a string: the decode must realign twice
// and read both class forms as the same classes.
Blob TwoItemTemplate()
{
    Blob t;
    t.U16(1).U16(0xFFFF).U32(0).U32(0x1).U32(0x10C808C0).U16(2);
    t.U16(10).U16(20).U16(30).U16(40);
    t.U16(0).U16(0).Text("Ab");  // no menu, default class, title
    t.U16(8).U16(0).b.insert(t.b.end(), {0, 0});
    t.Text("X");  // typeface; header is 46 bytes
    t.Align();
    t.U32(0).U32(0).U32(0x50010000).U16(1).U16(2).U16(3).U16(4).U32(1);
    t.U16(0xFFFF).U16(0x0080).Text("Odd").U16(0);  // item ends at an odd WORD
    t.Align();
    t.U32(0).U32(0).U32(0x50000000).U16(5).U16(6).U16(7).U16(8).U32(0xFFFFFFFFu);
    t.Text("static").Text("").U16(0);
    return t;
}

const ExpectedDialog kTwoItems = {
    0x1,
    0x10C808C0,
    10,
    20,
    30,
    40,
    "Ab",
    8,
    0,
    0,
    0,
    "X",
    {{1, "BUTTON", "Odd", 0x50010000, 1, 2, 3, 4},
     {0xFFFFFFFFu, "STATIC", "", 0x50000000, 5, 6, 7, 8}},
};

TEST(DialogDecode, RealignsEachItemAndAcceptsBothClassForms)
{
    Dialog d = DecodeDialogEx(TwoItemTemplate().View());
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_TRUE(d.items[0].cls.isOrdinal);
    EXPECT_FALSE(d.items[1].cls.isOrdinal);
    std::vector<std::string> diffs = CompareDialog(d, kTwoItems);
    EXPECT_TRUE(diffs.empty()) << diffs.size()
                               << " differences, first: " << (diffs.empty() ? "" : diffs[0]);
}

TEST(DialogDecode, ReportsClassMismatchAndUnknownAtoms)
{
    Blob t = TwoItemTemplate();
    // The first item's class atom: BUTTON becomes EDIT, then an atom with no name.
    const size_t atom = 48 + 24 + 2;
    Put16(t.b, atom, 0x0081);
    EXPECT_EQ(
        CompareDialog(DecodeDialogEx(t.View()), kTwoItems),
        std::vector<std::string>{"item 1 (\"Odd\", id 1) class: got \"EDIT\", want \"BUTTON\""});
    Put16(t.b, atom, 0x0099);
    EXPECT_EQ(CompareDialog(DecodeDialogEx(t.View()), kTwoItems),
              std::vector<std::string>{
                  "item 1 (\"Odd\", id 1) class: got \"atom 0x99\", want \"BUTTON\""});
}

TEST(DialogDecode, RejectsTemplatesThatDoNotHoldTogether)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
        const char* expectedError;
    };
    const Case cases[] = {
        {"old DLGTEMPLATE form", [](auto& b) { Put16(b, 2, 0); },
         "not an extended dialog template"},
        {"more items than present", [](auto& b) { Put16(b, 16, 3); }, "runs past the end"},
        {"last item cut short", [](auto& b) { b.resize(b.size() - 1); }, "runs past the end"},
        {"creation data missing", [](auto& b) { Put16(b, b.size() - 2, 4); }, "runs past the end"},
        {"typeface without its NUL", [](auto& b) { b.resize(44); }, "runs past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Blob t = TwoItemTemplate();
        c.apply(t.b);
        try {
            DecodeDialogEx(t.View());
            ADD_FAILURE() << "decoded without error";
        } catch (const PeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expectedError), std::string::npos)
                << "error was: " << e.what();
        }
    }
}

TEST(VersionDecode, RejectsBlocksThatOverrunOrDoNotAdvance)
{
    // VS_VERSION_INFO holding one child block, with no fixed information.
    Blob v;
    v.U16(0).U16(0).U16(0).Text("VS_VERSION_INFO").Align();
    size_t child = v.b.size();
    v.U16(0).U16(0).U16(1).Text("StringFileInfo").Align();
    Put16(v.b, 0, static_cast<uint16_t>(v.b.size()));
    Put16(v.b, child, static_cast<uint16_t>(v.b.size() - child));
    ASSERT_NO_THROW(DecodeVersionInfo(v.View()));
    EXPECT_THROW(FixedInfo(DecodeVersionInfo(v.View())), PeError)
        << "a missing VS_FIXEDFILEINFO went unnoticed";

    Blob overrun = v;
    Put16(overrun.b, child, static_cast<uint16_t>(overrun.b.size()));
    EXPECT_THROW(DecodeVersionInfo(overrun.View()), PeError);
    Blob stuck = v;
    Put16(stuck.b, child, 0);  // a zero length would otherwise loop for ever
    EXPECT_THROW(DecodeVersionInfo(stuck.View()), PeError);
}

}  // namespace
}  // namespace pe
