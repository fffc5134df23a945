// The program: the command line, then the window with the slots, the back end, the sound and the input
// handlers wired together, the frame loop, and the ordered shutdown.
//
//   int main(int argc, char** argv) { return frontend::RunProgram({argv + 1, argv + argc}); }
//
// For tests of the running program: KESTRODYN_TEXT_DUMP names a file that gets slot 0's text screen, one
// row a line, with every frame drawn and a few times a second, and the file named so with ".panel" after it the
// message slot 0's on-screen panel last showed; KESTRODYN_TEST_FAULT=1 makes the first producer
// fail 2 s after it starts; KESTRODYN_FRAME_STATS names a file that gets the median frame time and the frame skip
// (scripts/idle_cpu reads it); SIGTERM and SIGINT close the window as its close button does.
#pragma once

#include <string>
#include <vector>

namespace kestrodyn::frontend {

inline constexpr const char* kTextDumpEnv = "KESTRODYN_TEXT_DUMP";
inline constexpr const char* kTestFaultEnv = "KESTRODYN_TEST_FAULT";
inline constexpr const char* kWindowTitle = "The Kestrodyn";
inline constexpr int kWindowWidth = 1024;
inline constexpr int kWindowHeight = 576;

// args without the program's name; returns the exit status.
int RunProgram(const std::vector<std::string>& args);

}  // namespace kestrodyn::frontend
