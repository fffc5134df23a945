// The kestrodyn executable.
#include "frontend/program.h"

// Hands the command-line arguments, without the program name, to RunProgram and returns its
// result.
int main(int argc, char** argv) {
  return kestrodyn::frontend::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
