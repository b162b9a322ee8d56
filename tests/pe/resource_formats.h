// Decoders for the two resource formats the add-in ships: the extended dialog
// template (DLGTEMPLATEEX with DLGITEMTEMPLATEEX items) and VS_VERSIONINFO.
// Both throw pe::PeError on data that does not hold together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/pe/pe_image.h"

namespace pe {

// A menu, class or title field: nothing, an ordinal (0xFFFF prefix) or a string.
struct NameOrOrdinal {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::string text;

    bool IsNone() const { return !isOrdinal && text.empty(); }
};

std::string Describe(const NameOrOrdinal& v);

// What a control class field means, whichever way it was written: the
// predefined atoms become their class names, strings are upper-cased.
std::string ClassMeaning(const NameOrOrdinal& cls);

struct DialogItem {
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    NameOrOrdinal cls;
    NameOrOrdinal title;
    uint16_t extraCount = 0;
};

struct Dialog {
    uint16_t dlgVer = 0;
    uint16_t signature = 0;
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    uint16_t itemCount = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal cls;
    std::string title;
    bool hasFont = false;
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    std::string typeface;
    std::vector<DialogItem> items;
};

// Rejects the old DLGTEMPLATE form (no 0xFFFF signature) since the fields
// differ; decodes exactly itemCount items.
Dialog DecodeDialogEx(Bytes data);

struct ExpectedItem {
    uint32_t id;
    const char* cls;  // class name as the template table gives it
    const char* text;
    uint32_t style;
    int16_t x, y, cx, cy;
};

struct ExpectedDialog {
    uint32_t exStyle;
    uint32_t style;
    int16_t x, y, cx, cy;
    const char* title;
    uint16_t pointSize;
    uint16_t weight;
    uint8_t italic;
    uint8_t charset;
    const char* typeface;
    std::vector<ExpectedItem> items;
};

// One readable line per field that differs; empty when all agree. Help
// identifiers, item extended styles and extra data are expected to be zero.
std::vector<std::string> CompareDialog(const Dialog& got, const ExpectedDialog& want);

// One node of a VS_VERSIONINFO tree.
struct VersionNode {
    std::string key;
    uint16_t type = 0;  // 1 text, 0 binary
    Bytes value;
    std::vector<VersionNode> children;
};

VersionNode DecodeVersionInfo(Bytes data);

struct FixedFileInfo {
    uint32_t signature = 0;
    uint32_t structVersion = 0;
    uint32_t fileVersionMS = 0, fileVersionLS = 0;
    uint32_t productVersionMS = 0, productVersionLS = 0;
};

// From the root's value; throws if it is not a whole VS_FIXEDFILEINFO.
FixedFileInfo FixedInfo(const VersionNode& root);

// The text of key in any string table under StringFileInfo; found is false
// when there is none.
std::string StringValue(const VersionNode& root, const std::string& key, bool* found);

}  // namespace pe
