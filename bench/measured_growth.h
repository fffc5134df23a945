// The programs whose cost is measured as they grow: typing numbered lines into a program of 300 or 3,000 lines
// already stored, in Applesoft and in Integer BASIC, and an Integer BASIC program that makes a new variable in
// every statement. Each is the lines stored before the count, the lines typed inside it, and whether the stored
// program then runs inside it.
#pragma once

#include <string>
#include <vector>

namespace kestrodyn::bench {

struct GrowthProgram {
  std::string label;
  bool integer = false;              // Integer BASIC, else Applesoft
  std::vector<std::string> stored;   // stored before the count
  std::vector<std::string> typed;    // typed inside the count, one after another
  bool run = false;                  // the stored program runs inside the count
  std::string expect;                // on the screen after the run
};

inline constexpr int kGrowthPrograms = 5;

// Short statements of a few words each, so that 3,000 lines and more fit below the variables.
inline std::string GrowthLine(long i) {
  static constexpr const char* kStatements[] = {"A = A + 1", "PRINT A", "GOSUB 900", "B = A * 2", "IF A THEN 10"};
  return std::to_string(10 * i) + " " + kStatements[i % 5];
}

// 1, 2: Applesoft lines typed at 300 and 3,000 lines stored; 3, 4: the same in Integer BASIC; 5: Integer BASIC
// giving count names their first value. count is the lines typed, or the names made.
inline GrowthProgram MeasuredGrowthProgram(int which, long count) {
  if (which == 5) {
    GrowthProgram p;
    p.label = "int-names";
    p.integer = true;
    p.run = true;
    for (long i = 1; i <= count; i++) p.stored.push_back(std::to_string(i) + " V" + std::to_string(i) + "=" +
                                                         std::to_string(i % 1000));
    p.stored.push_back(std::to_string(count + 1) + " PRINT V1+V" + std::to_string(count));
    p.expect = std::to_string(1 + count % 1000);
    return p;
  }
  const long stored = which == 1 || which == 3 ? 300 : 3000;
  GrowthProgram p;
  p.label = std::string(which <= 2 ? "fp" : "int") + "-entry-" + std::to_string(stored);
  p.integer = which >= 3;
  for (long i = 1; i <= stored; i++) p.stored.push_back(GrowthLine(i));
  for (long i = stored + 1; i <= stored + count; i++) p.typed.push_back(GrowthLine(i));
  return p;
}

}  // namespace kestrodyn::bench
