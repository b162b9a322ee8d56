// Texts that both the editor model's tests (tests/native) and the stand-in
// editor's scenarios (tests/standin) open, written once so that the two
// check the same lines.
#pragma once
#include <string>

namespace editor_texts {

// Mixed line ends (a lone LF, dropped), an empty line, a tab and a line
// longer than the others.
inline const std::string Mixed =
    "start:\r\n"
    "    mov eax,\n hWnd\r\n"
    "\r"
    "    push offset Buffer ; the buffer\r"
    "\tcall MessageBoxA\r\n"
    "    invoke wsprintfA, addr Buffer, addr Format, eax, ecx, edx, ebx, esi, edi\r\n"
    "    ret";

}  // namespace editor_texts
