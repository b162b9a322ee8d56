// What the host and Windows read from the built Wordglint.dll: the exports,
// the imports, the settings dialog template and the version resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/pe/dll_under_test.h"
#include "tests/pe/expected_dialog.h"
#include "tests/pe/pe_image.h"
#include "tests/pe/resource_formats.h"

namespace pe {
namespace {

std::string Lower(std::string s)
{
    // std::tolower is undefined for negative values other than EOF, and a plain char above 0x7F
    // may be negative, hence the cast to unsigned char first.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Each entry brings its own line break, so the result can follow a message's heading directly; an
// empty list gives an empty string.
std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += "\n  " + l;
    return out;
}

// Gives the entries in every language, so callers can count translations. The two text checks keep
// out entries identified by a string, whose numeric fields are not their identity.
std::vector<Resource> ResourcesOf(const PeImage& image, uint32_t type, uint32_t name)
{
    std::vector<Resource> out;
    for (const Resource& r : ReadResources(image))
        if (r.type == type && r.typeName.empty() && r.name == name && r.nameText.empty())
            out.push_back(r);
    return out;
}

std::string Dotted(uint32_t ms, uint32_t ls)
{
    return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." +
           std::to_string(ls >> 16) + "." + std::to_string(ls & 0xFFFF);
}

constexpr uint32_t kRtDialog = 5;
constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kSettingsDialogId = 1000;
// A language id holds the sublanguage above bit 10 and the primary language below: 1 << 10 | 9 is
// 0x0409.
constexpr uint32_t kEnglishUs = 0x0409;

TEST(DllHeaders, IsA32BitI386Dll)
{
    const PeImage* dll = BuiltDll();
    // BuiltDll() is null when loading failed. The ASSERT leaves the test before the pointer is
    // used and prints the reason; the other tests begin the same way.
    ASSERT_TRUE(dll) << BuiltDllError();
    EXPECT_EQ(dll->machine(), 0x014C) << "machine is not i386";
    EXPECT_EQ(dll->optionalMagic(), 0x10B) << "optional header is not PE32";
    EXPECT_NE(dll->characteristics() & 0x2000, 0) << "IMAGE_FILE_DLL is not set";
}

// Two builds of one commit give the same bytes only if no header carries the
// time of the build: the file header, the export directory and the resource
// directory each have a stamp.
TEST(DllHeaders, CarryNoBuildTime)
{
    const PeImage* dll = BuiltDll();
    ASSERT_TRUE(dll) << BuiltDllError();
    const std::vector<uint8_t>& file = BuiltDllBytes();
    const Bytes raw(file.data(), file.size());
    // The dword at 0x3C is the file offset of the PE signature. Four signature bytes, the machine
    // and the section count come before the stamp, hence + 8: a signature at 0x80 puts it at 0x88.
    EXPECT_EQ(raw.U32(raw.U32(0x3C) + 8), 0u) << "file header TimeDateStamp";
    // Both directories open with a 4-byte characteristics field, so the stamp is at + 4. These are
    // RVAs, looked up through the image, unlike the file offsets above.
    EXPECT_EQ(dll->At(dll->Directory(kExportDir).rva + 4, 4).U32(0), 0u)
        << "export directory TimeDateStamp";
    EXPECT_EQ(dll->At(dll->Directory(kResourceDir).rva + 4, 4).U32(0), 0u)
        << "resource directory TimeDateStamp";
}

TEST(DllExports, AreExactlyAddinProcAndInstallAddinByPlainName)
{
    const PeImage* dll = BuiltDll();
    ASSERT_TRUE(dll) << BuiltDllError();
    ExportTable t = ReadExports(*dll);
    std::vector<std::string> names;
    for (const Export& e : t.named)
        names.push_back(e.name);
    // Sorted so that the comparison does not depend on the order in the export table.
    std::sort(names.begin(), names.end());
    // Decorated stdcall names (InstallAddin@4) would not be found by the host.
    EXPECT_EQ(names, (std::vector<std::string>{"AddinProc", "InstallAddin"}));
    for (const std::string& n : names)
        EXPECT_TRUE(n.find('@') == std::string::npos) << "decorated export " << n;
    // The list of names cannot show a slot that has no name, so the size of the address table and
    // the ordinal-only exports are checked as well.
    EXPECT_EQ(t.functionCount, 2u) << "export address table has extra slots";
    EXPECT_TRUE(t.ordinalOnly.empty())
        << "exports reachable by ordinal only: " << t.ordinalOnly.size();
}

TEST(DllExports, ResolveToCodeInAnExecutableSection)
{
    const PeImage* dll = BuiltDll();
    ASSERT_TRUE(dll) << BuiltDllError();
    ExportTable t = ReadExports(*dll);
    // With no exports the loop below would check nothing and the test would pass.
    ASSERT_FALSE(t.named.empty());
    for (const Export& e : t.named) {
        SCOPED_TRACE(e.name);
        // A forwarder's RVA leads to the text naming its target, not to code.
        EXPECT_FALSE(e.forwarded) << "forwarded to another DLL";
        const Section* s = dll->SectionOf(e.rva);
        // Must be an ASSERT, because s is dereferenced on the next line.
        ASSERT_NE(s, nullptr) << "RVA 0x" << std::hex << e.rva << " lies in no section's raw data";
        EXPECT_TRUE(s->Executable()) << "RVA lies in non-executable section " << s->name;
    }
}

TEST(DllImports, ComeOnlyFromTheFourSystemDlls)
{
    const PeImage* dll = BuiltDll();
    ASSERT_TRUE(dll) << BuiltDllError();
    std::vector<std::string> names;
    for (const ImportedDll& d : ReadImports(*dll)) {
        std::string n = Lower(d.name);
        // "KERNEL32.dll" and "kernel32" both become "kernel32". The length test leaves a bare
        // ".dll" as it is.
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dll") == 0)
            n.resize(n.size() - 4);
        names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    // A vector rather than a set: a DLL listed twice fails here, as does one that is missing or
    // extra.
    EXPECT_EQ(names, (std::vector<std::string>{"comdlg32", "gdi32", "kernel32", "user32"}));
}

TEST(DllImports, IncludeNoHeapOrRuntimeAllocator)
{
    const PeImage* dll = BuiltDll();
    ASSERT_TRUE(dll) << BuiltDllError();
    // Compared whole and case-sensitively, so the C++ allocators have to appear in mangled form:
    // the last three are operator new and new[] as different compilers spell them.
    const std::set<std::string> allocators = {
        "GlobalAlloc",    "GlobalReAlloc",  "LocalAlloc", "LocalReAlloc", "VirtualAlloc",
        "VirtualAllocEx", "CoTaskMemAlloc", "malloc",     "calloc",       "realloc",
        "free",           "_Znwj",          "_Znaj",      "??2@YAPAXI@Z"};
    for (const ImportedDll& d : ReadImports(*dll)) {
        SCOPED_TRACE(d.name);
        // An import by ordinal could be anything, allocators included.
        EXPECT_TRUE(d.ordinals.empty()) << d.ordinals.size() << " imports by ordinal";
        for (const std::string& f : d.functions) {
            EXPECT_EQ(allocators.count(f), 0u) << "imports allocator " << f;
            // rfind from position 0 can match only at the start, which makes this a prefix test:
            // HeapAlloc and HeapCreate fail, while a name with Heap further in does not.
            EXPECT_FALSE(f.rfind("Heap", 0) == 0) << "imports heap function " << f;
        }
    }
}

TEST(DllDialog, IsResource1000InUsEnglishOnly)
{
    const PeImage* dll = BuiltDll();
    ASSERT_TRUE(dll) << BuiltDllError();
    // The language is not part of the lookup, so a second translation makes the count 2 and fails.
    std::vector<Resource> found = ResourcesOf(*dll, kRtDialog, kSettingsDialogId);
    ASSERT_EQ(found.size(), 1u) << "dialog 1000 should exist in exactly one language";
    EXPECT_EQ(found[0].language, kEnglishUs);
}

// Throws when the dialog is absent instead of returning empty bytes, so the calling test fails
// with that reason and not with a decoding error.
Bytes SettingsTemplate(const PeImage& dll)
{
    for (const Resource& r : ResourcesOf(dll, kRtDialog, kSettingsDialogId))
        if (r.language == kEnglishUs)
            return dll.At(r.dataRva, r.dataSize);
    throw PeError("no dialog 1000 in language 0x0409");
}

TEST(DllDialog, TemplateMatchesTheSettingsDialogTable)
{
    const PeImage* dll = BuiltDll();
    ASSERT_TRUE(dll) << BuiltDllError();
    Dialog d = DecodeDialogEx(SettingsTemplate(*dll));
    // One line per difference; an empty list means that the template and the table agree.
    std::vector<std::string> diffs = CompareDialog(d, kSettingsDialog);
    EXPECT_TRUE(diffs.empty()) << "dialog 1000 differs from the table:" << Join(diffs);
}

// A one-field change to the real template must add exactly that field to
// what the comparison reports; this keeps it honest about offsets and
// alignment. (Any fault already in the template shows in both runs.)
struct Mutation {
    const char* what;
    // Both must have the same length: the new bytes are copied over the old ones, and nothing
    // after them may move.
    std::vector<uint8_t> from, to;
    const char* expectedDiff;
};

// Turns ASCII text into UTF-16LE as the template stores it: "MS" becomes 4D 00 53 00. No
// terminator is added, so the pattern covers the characters alone.
std::vector<uint8_t> Wide(const char* s)
{
    std::vector<uint8_t> out;
    for (; *s; ++s)
        out.insert(out.end(), {static_cast<uint8_t>(*s), 0});
    return out;
}

TEST(DllDialog, ComparisonPinpointsAChangedField)
{
    const PeImage* dll = BuiltDll();
    ASSERT_TRUE(dll) << BuiltDllError();
    Bytes original = SettingsTemplate(*dll);
    // The differences the unchanged template already has, against which each mutation is measured.
    const std::vector<std::string> before =
        CompareDialog(DecodeDialogEx(original), kSettingsDialog);
    // Numbers are stored low byte first: 01 01 00 50 is the style 0x50000101, and changing its
    // second byte to 03 gives 0x50000301. E9 03 is id 1001. Items are numbered from 1 in the
    // messages.
    const Mutation cases[] = {
        {"Select sample vertically centred",
         {0x01, 0x01, 0x00, 0x50},
         {0x01, 0x03, 0x00, 0x50},
         "item 18 (\"Select\", id 13) style: got 0x50000301, want 0x50000101"},
        {"group frame id",
         {0xE9, 0x03, 0x00, 0x00},
         {0xEA, 0x03, 0x00, 0x00},
         "item 3 (\"Colors:\", id 1001) id: got 0x3EA, want 0x3E9"},
        {"title capitalised", Wide("Wordglint settings"), Wide("Wordglint Settings"),
         "dialog title: got \"Wordglint Settings\", want \"Wordglint settings\""},
        {"typeface", Wide("MS Sans Serif"), Wide("MS Sans Serit"),
         "dialog typeface: got \"MS Sans Serit\", want \"MS Sans Serif\""},
    };
    for (const Mutation& m : cases) {
        SCOPED_TRACE(m.what);
        // Each case starts from a fresh copy, so mutations do not add up.
        std::vector<uint8_t> bytes(original.data(), original.data() + original.size());
        auto at = std::search(bytes.begin(), bytes.end(), m.from.begin(), m.from.end());
        ASSERT_NE(at, bytes.end()) << "pattern not in the template";
        // The second search starts one byte after the first hit, so an overlapping repeat is found
        // too. With two matches the change might land in a field other than the one named.
        ASSERT_EQ(std::search(at + 1, bytes.end(), m.from.begin(), m.from.end()), bytes.end())
            << "pattern is not unique";
        std::copy(m.to.begin(), m.to.end(), at);
        std::vector<std::string> diffs =
            CompareDialog(DecodeDialogEx(Bytes(bytes.data(), bytes.size())), kSettingsDialog);
        // Only what the mutation brought in: differences already in before are left out.
        std::vector<std::string> added;
        for (const std::string& d : diffs)
            if (std::find(before.begin(), before.end(), d) == before.end())
                added.push_back(d);
        EXPECT_EQ(added, std::vector<std::string>{m.expectedDiff});
        // The added list cannot show a difference that vanished. With 2 before, there must be 3
        // now; 2 would mean that one was lost.
        EXPECT_EQ(diffs.size(), before.size() + 1) << "the change also hid another difference";
    }
}

// WORDGLINT_VERSION is the resource script's, handed over by the build.
TEST(DllVersion, FileAndProductVersionAreTheResourceScripts)
{
    const PeImage* dll = BuiltDll();
    ASSERT_TRUE(dll) << BuiltDllError();
    std::vector<Resource> found;
    // Selected by type alone, whatever the name or language, so a second version resource of any
    // kind breaks the count below.
    for (const Resource& r : ReadResources(*dll))
        if (r.type == kRtVersion && r.typeName.empty())
            found.push_back(r);
    ASSERT_EQ(found.size(), 1u) << "expected one version resource";

    VersionNode root = DecodeVersionInfo(dll->At(found[0].dataRva, found[0].dataSize));
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    FixedFileInfo f = FixedInfo(root);
    EXPECT_EQ(f.signature, 0xFEEF04BDu) << "VS_FIXEDFILEINFO signature";
    EXPECT_EQ(Dotted(f.fileVersionMS, f.fileVersionLS), WORDGLINT_VERSION) << "fixed file version";
    EXPECT_EQ(Dotted(f.productVersionMS, f.productVersionLS), WORDGLINT_VERSION)
        << "fixed product version";
    // The version strings are stored apart from the fixed numbers and can disagree with them, so
    // both are compared.
    for (const char* key : {"FileVersion", "ProductVersion"}) {
        // Tells a missing string from one that is there but empty.
        bool present = false;
        std::string value = StringValue(root, key, &present);
        EXPECT_TRUE(present) << "no " << key << " string";
        EXPECT_EQ(value, WORDGLINT_VERSION) << key << " string";
    }
}

}  // namespace
}  // namespace pe
