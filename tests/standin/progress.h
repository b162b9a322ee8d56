// What a long run says while it runs: one line per test as it ends, and how
// far a generator's loop has got.
#pragma once
#include <gtest/gtest.h>

namespace standin {

// Puts a line per test in place of GoogleTest's own "[  FAILED  ] ..." and
// "[       OK ] ...": the run's name, a counter and the test's name, with its
// result and time, out at once (a shell reading the output shows it as the
// run goes):
//     standin: 12/N passed Paint.FourStylesInThePaneThePositionsBelongTo (1.2 s)
// Everything else GoogleTest prints (a failure's lines, the summary) is as
// it was. `runName` names the run (the suite, or which DLL it is against);
// N counts `checksAfter` more, the checks its caller adds once it ends.
void StreamResults(::testing::TestEventListeners& listeners, const char* runName, int checksAfter);

// The line for a test that ended the run (a crash, a hang), in the same form
// when results are streamed, else GoogleTest's.
void PrintRunEndingTest(const char* name, const char* why);

// A long loop's step (`done` of `total` so far, counting from 1), told once
// a step: at most every 10 s a line of how far it is, at what rate and how
// long the rest will take,
//     progress: protocol 41000/200000 steps, 96 steps/s, about 28 min left
// A child process's such lines are passed on by its parent as they come.
void Progress(const char* what, const char* unit, long done, long total);

}  // namespace standin
