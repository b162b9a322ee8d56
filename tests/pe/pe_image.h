// A small, bounds-checked reader of 32-bit PE images: headers, sections, data
// directories, the export, import and resource tables. Enough to check what
// the host sees of Wordglint.dll without loading it. Every read that would
// leave the file or the structure it belongs to throws PeError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pe {

// "0x" and the value in upper-case hex, for messages.
std::string Hex(uint32_t v);

struct PeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A window on bytes that belong to someone else; all reads are checked.
class Bytes {
public:
    Bytes() = default;
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t size() const { return size_; }
    const uint8_t* data() const { return data_; }

    uint8_t U8(size_t off) const;
    uint16_t U16(size_t off) const;
    uint32_t U32(size_t off) const;
    Bytes Slice(size_t off, size_t len) const;
    // NUL-terminated single-byte string starting at off; the NUL must be inside.
    std::string Ascii(size_t off) const;
    // NUL-terminated UTF-16LE string starting at off; *end gets the offset just
    // past the NUL. Characters above 0x7F come out as \uXXXX so that messages
    // stay readable and comparisons with ASCII text stay exact.
    std::string Utf16(size_t off, size_t* end) const;

private:
    void Need(size_t off, size_t len) const;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

struct Section {
    std::string name;
    uint32_t virtualAddress = 0;
    uint32_t virtualSize = 0;
    uint32_t rawOffset = 0;
    uint32_t rawSize = 0;
    uint32_t characteristics = 0;

    bool Executable() const { return (characteristics & 0x20000000u) != 0; }
};

struct DataDirectory {
    uint32_t rva = 0;
    uint32_t size = 0;
};

enum DirectoryIndex { kExportDir = 0, kImportDir = 1, kResourceDir = 2 };

class PeImage {
public:
    // Takes the whole file; checks the DOS, PE and optional headers and that
    // every section's raw data lies inside the file.
    explicit PeImage(std::vector<uint8_t> file);

    uint16_t machine() const { return machine_; }
    uint16_t characteristics() const { return characteristics_; }
    uint16_t optionalMagic() const { return optionalMagic_; }
    const std::vector<Section>& sections() const { return sections_; }
    DataDirectory Directory(int index) const;

    // The section whose raw data holds rva, or null (for instance .bss).
    const Section* SectionOf(uint32_t rva) const;
    // len bytes at rva; all of them must be backed by raw data of one section.
    Bytes At(uint32_t rva, uint32_t len) const;
    // From rva to the end of its section's raw data.
    Bytes From(uint32_t rva) const;
    std::string AsciiAt(uint32_t rva) const { return From(rva).Ascii(0); }

private:
    std::vector<uint8_t> file_;
    uint16_t machine_ = 0;
    uint16_t characteristics_ = 0;
    uint16_t optionalMagic_ = 0;
    std::vector<Section> sections_;
    std::vector<DataDirectory> directories_;
};

struct Export {
    std::string name;
    uint32_t ordinal = 0;  // biased, as a caller of GetProcAddress would see it
    uint32_t rva = 0;
    bool forwarded = false;  // the RVA points back into the export directory
};

struct ExportTable {
    std::string dllName;
    uint32_t functionCount = 0;
    std::vector<Export> named;
    // Biased ordinals of non-empty export slots that no name points at.
    std::vector<uint32_t> ordinalOnly;
};

ExportTable ReadExports(const PeImage& image);

struct ImportedDll {
    std::string name;
    std::vector<std::string> functions;
    std::vector<uint32_t> ordinals;  // imports by ordinal, no name
};

std::vector<ImportedDll> ReadImports(const PeImage& image);

// One leaf of the three-level resource tree. Named (string) types, names or
// languages are kept as text with id 0.
struct Resource {
    uint32_t type = 0;
    std::string typeName;
    uint32_t name = 0;
    std::string nameText;
    uint32_t language = 0;
    uint32_t dataRva = 0;
    uint32_t dataSize = 0;
};

std::vector<Resource> ReadResources(const PeImage& image);

}  // namespace pe
