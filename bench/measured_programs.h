// The Applesoft programs whose statement rate is measured: a bare FOR/NEXT loop; arithmetic, functions and strings;
// array stores and sums; a PRINT that scrolls the screen; string building; GOSUB and RETURN; the GOSUB program's loop
// without the call, what a turn costs besides the GOSUB and RETURN. count is the loop count (1 to 7 pick the program).
#pragma once

#include <string>
#include <vector>

namespace kestrodyn::bench {

inline constexpr int kMeasuredPrograms = 7;

inline const char* MeasuredLabel(int which) {
  static constexpr const char* kLabels[] = {"for-next", "arithmetic", "arrays", "print-scroll", "strings", "gosub",
                                            "gosub-empty"};
  return which >= 1 && which <= kMeasuredPrograms ? kLabels[which - 1] : "";
}

inline std::vector<std::string> MeasuredProgram(int which, long count) {
  const std::string n = std::to_string(count);
  switch (which) {
    case 1: return {"10 FOR I = 1 TO " + n + " : NEXT I", "20 PRINT I"};
    case 2:
      return {"10 FOR I = 1 TO " + n, "20 A = A + I * 2 - 1 : B = INT(A / 3) + I / 7",
              "30 S$ = \"N\" + STR$(I) : L = L + LEN(S$) + ASC(MID$(S$, 2, 1))", "40 NEXT I",
              "50 PRINT A; \" \"; B; \" \"; L; \" \"; S$"};
    case 3:
      return {"10 DIM A(1000)", "20 FOR K = 1 TO " + n, "30 FOR I = 0 TO 1000 : A(I) = I * K : NEXT I",
              "40 S = 0 : FOR I = 0 TO 1000 : S = S + A(I) : NEXT I", "50 NEXT K", "60 PRINT S"};
    // Every PRINT after the first screenful scrolls it by a line.
    case 4:
      return {"10 FOR I = 1 TO " + n, "20 PRINT \"LINE \"; I; \" VALUE \"; I * 3; TAB(30); \"X\"", "30 NEXT I"};
    // Strings cut, joined and measured, an array of them among the string space's descriptors.
    case 5:
      return {"10 DIM W$(20)", "20 FOR I = 1 TO " + n, "30 K = I - INT(I / 20) * 20",
              "40 W$(K) = LEFT$(\"ABCDEFGHIJ\", 1 + K / 2) + MID$(STR$(I), 2)", "50 S$ = RIGHT$(S$ + W$(K), 40)",
              "60 L = L + LEN(S$) + ASC(W$(K))", "70 NEXT I", "80 PRINT L; \" \"; S$"};
    case 6:
      return {"10 FOR I = 1 TO " + n, "20 GOSUB 100", "30 NEXT I", "40 PRINT I", "50 END", "100 RETURN"};
    // Program 6 with line 20 left out: the same lines to search, the same FOR/NEXT turn.
    default: return {"10 FOR I = 1 TO " + n, "30 NEXT I", "40 PRINT I", "50 END", "100 RETURN"};
  }
}

}  // namespace kestrodyn::bench
