// The add-in's status part for a page's counts, as a user reads it: the
// scenarios' expected texts and the generators' model give the same text.
#pragma once
#include <windows.h>
#include <string>

namespace standin {

const char* const CountsFormat = "On Page: Words %d / Strings %d / No case %d";

inline std::string CountsText(int words, int strings, int noCase)
{
    char text[96];
    wsprintfA(text, CountsFormat, words, strings, noCase);
    return text;
}

}  // namespace standin
