# Cross-compiles for 32-bit Windows with mingw-w64's i686 compilers, whichever
# thread model's suffix they carry: Debian's -posix (the release's), then
# -win32, then none. -DCMAKE_CXX_COMPILER=NAME picks one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

if(NOT CMAKE_CXX_COMPILER)
  find_program(WORDGLINT_MINGW_CXX NAMES
    i686-w64-mingw32-g++-posix i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++)
  if(NOT WORDGLINT_MINGW_CXX)
    message(FATAL_ERROR
      "No i686 mingw-w64 C++ compiler on PATH (looked for i686-w64-mingw32-g++-posix, "
      "-g++-win32 and -g++). On Debian: apt-get install g++-mingw-w64-i686-posix "
      "binutils-mingw-w64-i686, or run scripts/setup.sh --toolchain as root.")
  endif()
  set(CMAKE_CXX_COMPILER ${WORDGLINT_MINGW_CXX})
endif()
# The C compiler and windres beside it, with the same suffix.
string(REGEX REPLACE "g\\+\\+(-[a-z0-9]+)?$" "gcc\\1" WORDGLINT_MINGW_CC "${CMAKE_CXX_COMPILER}")
if(NOT CMAKE_C_COMPILER AND EXISTS "${WORDGLINT_MINGW_CC}")
  set(CMAKE_C_COMPILER ${WORDGLINT_MINGW_CC})
endif()
if(NOT CMAKE_RC_COMPILER)
  find_program(WORDGLINT_MINGW_RC NAMES i686-w64-mingw32-windres)
  if(NOT WORDGLINT_MINGW_RC)
    message(FATAL_ERROR
      "No i686-w64-mingw32-windres on PATH (the resource compiler). On Debian: apt-get "
      "install binutils-mingw-w64-i686.")
  endif()
  set(CMAKE_RC_COMPILER ${WORDGLINT_MINGW_RC})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
