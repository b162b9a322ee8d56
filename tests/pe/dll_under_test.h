// The built DLL, read once per test run. Its path is $WORDGLINT_DLL, or
// dist/Wordglint.dll of the source tree this checker was built from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/pe/pe_image.h"

namespace pe {

std::string BuiltDllPath();
// Null when the file is missing or its headers do not parse.
const PeImage* BuiltDll();
// Why BuiltDll() is null.
const std::string& BuiltDllError();
// The raw file, empty when it could not be read.
const std::vector<uint8_t>& BuiltDllBytes();

}  // namespace pe
