/*
 * Parses a 32-bit PE image held in memory and lists its exports, imports and resources. PeImage
 * owns the file bytes; its constructor checks the headers and the section table, and From and At
 * then turn an RVA into a Bytes window on that buffer. ReadExports, ReadImports and ReadResources
 * look up their data directory and walk its tables through such windows, where Bytes::Need checks
 * the reads. The windows hold plain pointers, so they must not outlive the PeImage they came from.
 */
#include "tests/pe/pe_image.h"

#include <cstdio>

namespace pe {

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

namespace {

}  // namespace

void Bytes::Need(size_t off, size_t len) const
{
    // Comparing len with size_ - off, once off is known to be in range, avoids off + len, which
    // could wrap for a huge len. With size_ 10, off 8 and len 4, 4 > 2 throws; off equal to size_
    // passes when len is 0.
    if (off > size_ || len > size_ - off)
        throw PeError("read of " + std::to_string(len) + " bytes at offset " + std::to_string(off) +
                      " runs past the end (" + std::to_string(size_) + " bytes)");
}

uint8_t Bytes::U8(size_t off) const
{
    Need(off, 1);
    return data_[off];
}

uint16_t Bytes::U16(size_t off) const
{
    Need(off, 2);
    return static_cast<uint16_t>(data_[off] | data_[off + 1] << 8);
}

uint32_t Bytes::U32(size_t off) const
{
    Need(off, 4);
    // Widen before shifting: a uint8_t promotes to int, and a byte of 0x80 or more shifted by 24
    // would not fit a signed 32-bit int.
    return static_cast<uint32_t>(data_[off]) | static_cast<uint32_t>(data_[off + 1]) << 8 |
           static_cast<uint32_t>(data_[off + 2]) << 16 |
           static_cast<uint32_t>(data_[off + 3]) << 24;
}

Bytes Bytes::Slice(size_t off, size_t len) const
{
    Need(off, len);
    return Bytes(data_ + off, len);
}

std::string Bytes::Ascii(size_t off) const
{
    std::string s;
    for (;; ++off) {
        // U8 checks each step, so a string without a NUL throws at the end of the window.
        uint8_t c = U8(off);
        if (c == 0)
            return s;
        s += static_cast<char>(c);
    }
}

std::string Bytes::Utf16(size_t off, size_t* end) const
{
    std::string s;
    for (;; off += 2) {
        uint16_t c = U16(off);
        if (c == 0)
            break;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", c);
            s += buf;
        }
    }
    if (end)
        *end = off + 2;
    return s;
}

PeImage::PeImage(std::vector<uint8_t> file) : file_(std::move(file))
{
    // Must view file_, not the parameter, which has been moved from.
    Bytes f(file_.data(), file_.size());
    if (f.size() < 0x40 || f.U16(0) != 0x5A4D)
        throw PeError("no MZ header");
    uint32_t pe = f.U32(0x3C);
    // 24 is the 4-byte signature plus the 20-byte COFF header, so the reads up to coff + 18 fit.
    // Subtracting from the size keeps a huge pe from wrapping.
    if (f.size() < 24 || pe > f.size() - 24)
        throw PeError("PE header offset " + Hex(pe) + " is outside the file");
    if (f.U32(pe) != 0x00004550)
        throw PeError("no PE signature at " + Hex(pe));
    size_t coff = pe + 4;
    machine_ = f.U16(coff);
    uint16_t sectionCount = f.U16(coff + 2);
    uint16_t optionalSize = f.U16(coff + 16);
    characteristics_ = f.U16(coff + 18);

    size_t opt = coff + 20;
    Bytes optional = f.Slice(opt, optionalSize);
    optionalMagic_ = optional.U16(0);
    if (optionalMagic_ != 0x10B)
        throw PeError("optional header magic " + Hex(optionalMagic_) + " is not PE32 (0x10B)");
    // This read throws if the optional header is shorter than 96 bytes, so the subtraction below
    // cannot wrap. A 224-byte header has room for (224 - 96) / 8 = 16 directories.
    uint32_t dirCount = optional.U32(92);
    if (dirCount > (optional.size() - 96) / 8)
        throw PeError(std::to_string(dirCount) +
                      " data directories do not fit the optional header");
    for (uint32_t i = 0; i < dirCount; ++i)
        directories_.push_back({optional.U32(96 + 8 * i), optional.U32(100 + 8 * i)});

    Bytes table = f.Slice(opt + optionalSize, size_t{sectionCount} * 40);
    for (uint16_t i = 0; i < sectionCount; ++i) {
        Bytes h = table.Slice(size_t{i} * 40, 40);
        Section s;
        for (int k = 0; k < 8 && h.U8(k) != 0; ++k)
            s.name += static_cast<char>(h.U8(k));
        s.virtualSize = h.U32(8);
        s.virtualAddress = h.U32(12);
        s.rawSize = h.U32(16);
        s.rawOffset = h.U32(20);
        s.characteristics = h.U32(36);
        // The slice is taken for its bounds check, on which the pointer arithmetic in From relies.
        // A section without raw data skips the check, and SectionOf cannot match it because its
        // backed size is 0.
        if (s.rawSize != 0) {
            try {
                f.Slice(s.rawOffset, s.rawSize);
            } catch (const PeError&) {
                throw PeError("raw data of section " + s.name + " lies outside the file");
            }
        }
        sections_.push_back(s);
    }
}

DataDirectory PeImage::Directory(int index) const
{
    // An index past the stored directories gives rva 0, which the Read functions take as an absent
    // table.
    if (index < 0 || static_cast<size_t>(index) >= directories_.size())
        return {};
    return directories_[index];
}

const Section* PeImage::SectionOf(uint32_t rva) const
{
    for (const Section& s : sections_) {
        // Only the part backed by the file counts: past rawSize is zero fill.
        uint32_t backed =
            s.virtualSize != 0 && s.virtualSize < s.rawSize ? s.virtualSize : s.rawSize;
        // Testing the lower bound first keeps the subtraction from wrapping. With virtualAddress
        // 0x1000, virtualSize 0x234 and rawSize 0x400, RVA 0x1233 matches and 0x1234 does not.
        if (rva >= s.virtualAddress && rva - s.virtualAddress < backed)
            return &s;
    }
    return nullptr;
}

Bytes PeImage::From(uint32_t rva) const
{
    const Section* s = SectionOf(rva);
    if (!s)
        throw PeError("RVA " + Hex(rva) + " is not backed by any section's raw data");
    // Must be the same minimum as in SectionOf: that guarantees into < backed, so the remaining
    // length cannot wrap.
    uint32_t backed =
        s->virtualSize != 0 && s->virtualSize < s->rawSize ? s->virtualSize : s->rawSize;
    uint32_t into = rva - s->virtualAddress;
    return Bytes(file_.data() + s->rawOffset + into, backed - into);
}

Bytes PeImage::At(uint32_t rva, uint32_t len) const
{
    // From runs first, so rva must lie in a section even when len is 0, and SectionOf in the
    // message below cannot return null.
    Bytes rest = From(rva);
    if (len > rest.size())
        throw PeError(std::to_string(len) + " bytes at RVA " + Hex(rva) +
                      " run past the end of section " + SectionOf(rva)->name);
    return rest.Slice(0, len);
}

ExportTable ReadExports(const PeImage& image)
{
    DataDirectory dir = image.Directory(kExportDir);
    ExportTable table;
    if (dir.rva == 0)
        return table;
    Bytes d = image.At(dir.rva, 40);
    table.dllName = image.AsciiAt(d.U32(12));
    uint32_t base = d.U32(16);
    table.functionCount = d.U32(20);
    uint32_t nameCount = d.U32(24);
    // Counts come from the file: keep the products below from wrapping.
    if (table.functionCount > 0xFFFF || nameCount > 0xFFFF)
        throw PeError("export counts are implausible");
    Bytes functions = image.At(d.U32(28), table.functionCount * 4u);
    Bytes names = image.At(d.U32(32), nameCount * 4u);
    Bytes ordinals = image.At(d.U32(36), nameCount * 2u);

    std::vector<bool> hasName(table.functionCount, false);
    for (uint32_t i = 0; i < nameCount; ++i) {
        // The ordinal table holds unbiased slots of the function table: with base 5, a stored 2
        // reads function entry 2 and is reported as ordinal 7. Two names may share a slot and then
        // give two entries.
        uint16_t index = ordinals.U16(i * 2);
        if (index >= table.functionCount)
            throw PeError("export name " + std::to_string(i) + " points at function " +
                          std::to_string(index) + " of " + std::to_string(table.functionCount));
        Export e;
        e.name = image.AsciiAt(names.U32(i * 4));
        e.ordinal = base + index;
        e.rva = functions.U32(index * 4u);
        e.forwarded = e.rva >= dir.rva && e.rva - dir.rva < dir.size;
        hasName[index] = true;
        table.named.push_back(e);
    }
    for (uint32_t i = 0; i < table.functionCount; ++i)
        if (!hasName[i] && functions.U32(i * 4) != 0)
            table.ordinalOnly.push_back(base + i);
    return table;
}

std::vector<ImportedDll> ReadImports(const PeImage& image)
{
    DataDirectory dir = image.Directory(kImportDir);
    std::vector<ImportedDll> dlls;
    if (dir.rva == 0)
        return dlls;
    Bytes descriptors = image.From(dir.rva);
    // No count is stored: the list ends at a descriptor whose three tested fields are zero, and
    // without one the Slice throws at the end of the section's data.
    for (size_t off = 0;; off += 20) {
        Bytes d = descriptors.Slice(off, 20);
        uint32_t lookup = d.U32(0), nameRva = d.U32(12), iat = d.U32(16);
        if (lookup == 0 && nameRva == 0 && iat == 0)
            break;
        ImportedDll dll;
        dll.name = image.AsciiAt(nameRva);
        Bytes thunks = image.From(lookup != 0 ? lookup : iat);
        for (size_t t = 0;; t += 4) {
            uint32_t thunk = thunks.U32(t);
            if (thunk == 0)
                break;
            // The top bit marks an import by ordinal: 0x80000010 gives 16. Otherwise the value is
            // the RVA of a 2-byte hint followed by the name.
            if (thunk & 0x80000000u)
                dll.ordinals.push_back(thunk & 0xFFFF);
            else
                dll.functions.push_back(image.From(thunk).Ascii(2));  // past the hint
        }
        dlls.push_back(dll);
    }
    return dlls;
}

namespace {

struct Entry {
    uint32_t id = 0;
    std::string name;
    uint32_t target = 0;  // offset from the tree's root
    bool subdirectory = false;
};

std::vector<Entry> ReadDirectory(Bytes root, uint32_t offset)
{
    Bytes header = root.Slice(offset, 16);
    uint32_t count = uint32_t{header.U16(12)} + header.U16(14);
    Bytes entries = root.Slice(offset + 16, size_t{count} * 8);
    std::vector<Entry> out;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t name = entries.U32(i * 8), target = entries.U32(i * 8 + 4);
        Entry e;
        if (name & 0x80000000u) {
            // Counted UTF-16 string, no terminator.
            uint32_t at = name & 0x7FFFFFFFu;
            // length counts 16-bit units: with at 0x100 and length 3 they are read at 0x102, 0x104
            // and 0x106. Non-ASCII units become '?', so different names can come out alike.
            uint16_t length = root.U16(at);
            for (uint16_t k = 0; k < length; ++k) {
                uint16_t c = root.U16(at + 2 + 2u * k);
                e.name += c < 0x80 ? static_cast<char>(c) : '?';
            }
        } else {
            e.id = name;
        }
        // The top bit tells a subdirectory from a leaf: 0x80000018 is the directory at root offset
        // 0x18.
        e.subdirectory = (target & 0x80000000u) != 0;
        e.target = target & 0x7FFFFFFFu;
        out.push_back(e);
    }
    return out;
}

}  // namespace

std::vector<Resource> ReadResources(const PeImage& image)
{
    DataDirectory dir = image.Directory(kResourceDir);
    std::vector<Resource> out;
    if (dir.rva == 0)
        return out;
    // Offsets inside the tree are relative to its root and stay inside its size.
    Bytes root = image.At(dir.rva, dir.size);
    // The depth is fixed at three, so a tree that loops back on itself ends
    // in an error rather than recursion.
    for (const Entry& type : ReadDirectory(root, 0)) {
        if (!type.subdirectory)
            throw PeError("resource type entry is a leaf");
        for (const Entry& name : ReadDirectory(root, type.target)) {
            if (!name.subdirectory)
                throw PeError("resource name entry is a leaf");
            for (const Entry& lang : ReadDirectory(root, name.target)) {
                if (lang.subdirectory)
                    throw PeError("resource language entry is a directory");
                Bytes leaf = root.Slice(lang.target, 16);
                Resource r;
                r.type = type.id;
                r.typeName = type.name;
                r.name = name.id;
                r.nameText = name.name;
                r.language = lang.id;
                // This is an RVA, unlike the root-relative offsets above, and it is not resolved
                // here; a caller gets the bytes through PeImage::At.
                r.dataRva = leaf.U32(0);
                r.dataSize = leaf.U32(4);
                out.push_back(r);
            }
        }
    }
    return out;
}

}  // namespace pe
