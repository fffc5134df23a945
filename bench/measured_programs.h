// The three Applesoft programs whose statement rate is measured: a bare FOR/NEXT loop; arithmetic, functions and
// strings; array stores and sums. count is the loop count (1 to 3 pick the program).
#pragma once

#include <string>
#include <vector>

namespace kestrodyn::bench {

inline std::vector<std::string> MeasuredProgram(int which, long count) {
  const std::string n = std::to_string(count);
  switch (which) {
    case 1: return {"10 FOR I = 1 TO " + n + " : NEXT I", "20 PRINT I"};
    case 2:
      return {"10 FOR I = 1 TO " + n, "20 A = A + I * 2 - 1 : B = INT(A / 3) + I / 7",
              "30 S$ = \"N\" + STR$(I) : L = L + LEN(S$) + ASC(MID$(S$, 2, 1))", "40 NEXT I",
              "50 PRINT A; \" \"; B; \" \"; L; \" \"; S$"};
    default:
      return {"10 DIM A(1000)", "20 FOR K = 1 TO " + n, "30 FOR I = 0 TO 1000 : A(I) = I * K : NEXT I",
              "40 S = 0 : FOR I = 0 TO 1000 : S = S + A(I) : NEXT I", "50 NEXT K", "60 PRINT S"};
  }
}

}  // namespace kestrodyn::bench
