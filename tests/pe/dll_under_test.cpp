/*
 * Locates the built DLL, reads and parses it on the first call that needs it, and keeps bytes,
 * image and error in one static result that later calls share.
 */
#include "tests/pe/dll_under_test.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace pe {

namespace {

struct Loaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<PeImage> image;
    std::string error;
};

const Loaded& Load()
{
    static const Loaded loaded = [] {
        Loaded l;
        std::string path = BuiltDllPath();
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            l.error = "cannot open " + path + " (run make dll)";
            return l;
        }
        // Stored before parsing, so the raw bytes remain available when the headers are rejected
        // and image stays null.
        l.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        try {
            l.image = std::make_unique<PeImage>(l.bytes);
        } catch (const PeError& e) {
            l.error = path + ": " + e.what();
        }
        return l;
    }();
    return loaded;
}

}  // namespace

std::string BuiltDllPath()
{
    const char* env = std::getenv("WORDGLINT_DLL");
    // A variable that is set but empty counts as unset.
    return env && *env ? env : WORDGLINT_DEFAULT_DLL;
}

const PeImage* BuiltDll()
{
    return Load().image.get();
}
const std::string& BuiltDllError()
{
    return Load().error;
}
const std::vector<uint8_t>& BuiltDllBytes()
{
    return Load().bytes;
}

}  // namespace pe
