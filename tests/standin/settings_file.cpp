// The colours in the settings file: read at installation, written back, and
// what else the file holds left as it was.
#include "fixture.h"
#include "pixels.h"
#include "bar_reading.h"
#include "test_data.h"
#include "import_spy.h"
#include "settings_view.h"
#include <algorithm>
#include <map>

using namespace standin;

namespace {

std::vector<std::pair<std::string, std::string>> DefaultKeys()
{
    std::vector<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < 8; ++i)
        keys.emplace_back(ColorKeys[i], std::to_string(DefaultColors[i]));
    return keys;
}

}  // namespace

// Installation writes the eight colour keys to the settings file
TEST(SettingsFile, InstallationWritesTheEightColourKeys)
{
    struct Case {
        const char* Name;
        std::string Before;
        std::vector<std::pair<std::string, std::string>> After;
    };
    auto withStringBack = DefaultKeys();
    withStringBack[3].second = "255";
    const Case cases[] = {
        {"no settings file", "", DefaultKeys()},
        {"only StringBack=255 stored", "[Other]\r\nKeep=1\r\n[WORDGLINT]\r\nStringBack=255\r\n",
         withStringBack},
    };
    for (const Case& c : cases) {
        FixtureOptions o;
        o.IniContent = c.Before;
        Fixture f(o);
        ASSERT_TRUE(f.Ready);
        std::vector<std::pair<std::string, std::string>> after =
            IniSection(f.SettingsFile, "WORDGLINT");
        // Stored keys keep their place; the rest follow in slot order.
        std::sort(after.begin(), after.end());
        auto want = c.After;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(after.size(), (size_t)8) << c.Name;
        EXPECT_EQ(after, want) << c.Name;
        if (c.Before.empty())
            EXPECT_EQ(IniSection(f.SettingsFile, "WORDGLINT"), DefaultKeys())
                << c.Name << ": slot order";
        else
            EXPECT_EQ(IniSection(f.SettingsFile, "Other").size(), (size_t)1) << c.Name;
    }
}

// A stored value is read as a decimal colour, the signed form the add-in writes included, and
// written back as a signed decimal; any other text gives the key's default
TEST(SettingsFile, StoredValueReadAsDecimalColourOtherTextGivesTheDefault)
{
    struct Case {
        std::string Stored;
        std::string Written;  // empty: the key's default
    };
    const std::string zeros59(59, '0'), zeros70(70, '0');
    const std::vector<std::vector<Case>> files = {
        {
            {"4294967295", "-1"},
            {"-1", "-1"},
            {"2147483648", "-2147483648"},
            {"-2147483648", "-2147483648"},
            {"+5", "5"},
            {"16777215", "16777215"},
            {"  077  ", "77"},  // leading zeros are decimal
            {"-0", "0"},
        },
        {
            {"0xFE0000", ""},  // hexadecimal: which byte is red would be a guess
            {"0XFF", ""},
            {"1e3", ""},
            {"12abc", ""},
            {"red", ""},
            {"4294967296", ""},  // out of range, not wrapped
            {"", ""},
            {"255 ; red", ""},
        },
        {
            {"-2147483649", ""},
            {"#00FF00", ""},
            {"1.5", ""},
            {"+-5", ""},
            {"   ", ""},
            {"99999999999999999999", ""},
            {zeros59 + "255", "255"},  // 62 characters, read whole
            {zeros70 + "255", ""},     // longer than the add-in reads: no colour
        },
    };
    for (const std::vector<Case>& cases : files) {
        std::string ini = "[WORDGLINT]\r\n";
        for (size_t i = 0; i < 8; ++i)
            ini += std::string(ColorKeys[i]) + "=" + cases[i].Stored + "\r\n";
        FixtureOptions o;
        o.IniContent = ini;
        Fixture f(o);
        ASSERT_TRUE(f.Ready);
        const auto keys = IniSection(f.SettingsFile, "WORDGLINT");
        ASSERT_TRUE(keys.size() == 8);
        for (size_t i = 0; i < 8; ++i) {
            const std::string want =
                cases[i].Written.empty() ? std::to_string(DefaultColors[i]) : cases[i].Written;
            EXPECT_EQ(keys[i].first, std::string(ColorKeys[i])) << cases[i].Stored;
            EXPECT_EQ(keys[i].second, want) << ColorKeys[i] << "=" << cases[i].Stored;
        }
    }
}

// The stored colours are the ones in use, even when the file cannot be written; no file there gives
// the defaults
TEST(SettingsFile, StoredColoursAreInUseEvenUnwritableNoFileGivesDefaults)
{
    // Locked: held open without write sharing, which holds even for an
    // administrator (a read-only attribute does not stop root under Wine).
    enum Kind { Plain, Locked, MissingFolder };
    struct Case {
        const char* Name;
        Kind What;
    } cases[] = {
        {"a writable file", Plain},
        {"a file locked against writing", Locked},
        {"a path in a missing folder", MissingFolder},
    };
    // Spaces and leading zeros, so that a rewrite shows.
    std::string stored = "[WORDGLINT]\r\n";
    for (int i = 0; i < 8; ++i)
        stored += std::string(ColorKeys[i]) + " = 0" + std::to_string(Picks[i]) + "\r\n";
    for (const Case& c : cases) {
        FixtureOptions o;
        o.LoadAddin = false;
        Fixture f(o);
        ASSERT_TRUE(f.Ready);
        std::string path = f.SettingsFile;
        if (c.What == MissingFolder)
            path = Settings().TempDir + "wordglint-missing-folder\\settings.ini";
        else
            ASSERT_TRUE(WriteFile(path, stored));
        HANDLE lock = INVALID_HANDLE_VALUE;
        if (c.What == Locked) {
            lock = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
            ASSERT_TRUE(lock != INVALID_HANDLE_VALUE);
        }
        lstrcpynA(f.ide.Data().SettingsFile, path.c_str(), MAX_PATH);
        ASSERT_TRUE(f.ide.LoadAddin(Settings().DllPath));

        EXPECT_EQ(InUse(f), c.What == MissingFolder ? Defaults : Picks) << c.Name;
        switch (c.What) {
        case Plain:
            EXPECT_EQ(IniSection(path, "WORDGLINT")[0].second, std::to_string(Picks[0])) << c.Name;
            break;
        case Locked:
            CloseHandle(lock);
            EXPECT_EQ(ReadFile(path), stored) << c.Name;
            break;
        case MissingFolder:
            EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << c.Name;
            break;
        }
    }
}

// Other sections, comments and keys survive; keys of the same name elsewhere are not read
TEST(SettingsFile, OtherSectionsCommentsAndKeysSurvive)
{
    const std::string before = "; the host's settings\r\n"
                               "[Editor]\r\n"
                               "WordText=5\r\n"
                               "TabSize=8\r\n"
                               "[WORDGLINT]\r\n"
                               "Extra=keep me\r\n"
                               "StringBack=255\r\n"
                               "[Zebra]\r\n"
                               "; a comment\r\n"
                               "CaseBack=7\r\n";
    FixtureOptions o;
    o.IniContent = before;
    Fixture f(o);
    ASSERT_TRUE(f.Ready);
    const std::vector<std::string> lines = Lines(ReadFile(f.SettingsFile));
    // Everything outside the section, in order, as it was.
    std::vector<std::string> outside, wanted;
    bool inside = false;
    for (const std::string& line : lines) {
        if (line[0] == '[')
            inside = line == "[WORDGLINT]";
        if (!inside)
            outside.push_back(line);
    }
    inside = false;
    for (const std::string& line : Lines(before)) {
        if (line[0] == '[')
            inside = line == "[WORDGLINT]";
        if (!inside)
            wanted.push_back(line);
    }
    EXPECT_EQ(outside, wanted);
    const auto keys = IniSection(f.SettingsFile, "WORDGLINT");
    std::map<std::string, std::string> got(keys.begin(), keys.end());
    EXPECT_EQ(got.size(), (size_t)9);
    EXPECT_EQ(got["Extra"], std::string("keep me"));
    EXPECT_EQ(got["StringBack"], std::string("255"));
    EXPECT_EQ(got["WordText"], std::string("254"));      // not the Editor section's 5
    EXPECT_EQ(got["CaseBack"], std::string("4194368"));  // not the Zebra section's 7
}

// A settings path field the host filled to its end with no NUL: nothing past the record is read;
// the path is the field's first 259 characters, whose file the stored colour is read from and the
// eight keys written to
TEST(SettingsFile, PathFieldWithoutNulReadNoFurther)
{
    FixtureOptions o;
    o.UnterminatedSettingsPath = true;
    o.IniContent = "[WORDGLINT]\r\nStringBack=255\r\n";
    Fixture f(o);
    ASSERT_TRUE(f.Ready);
    ASSERT_EQ(f.SettingsFile.size(), (size_t)MAX_PATH - 1);
    auto want = DefaultKeys();
    want[3].second = "255";
    std::sort(want.begin(), want.end());
    auto after = IniSection(f.SettingsFile, "WORDGLINT");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, want);
}
