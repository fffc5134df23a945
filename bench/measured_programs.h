// The Applesoft programs whose statement rate is measured: a bare FOR/NEXT loop; arithmetic, functions and strings;
// array stores and sums; a PRINT that scrolls the screen; string building; GOSUB and RETURN; the GOSUB program's loop
// without the call, what a turn costs besides the GOSUB and RETURN; strings built from an array of pieces; one
// string placed a turn while 100, 1,000 or 5,000 others stay live. count is the loop count (1 to 11 pick the
// program).
#pragma once

#include <string>
#include <vector>

namespace kestrodyn::bench {

inline constexpr int kMeasuredPrograms = 11;

inline const char* MeasuredLabel(int which) {
  static constexpr const char* kLabels[] = {"for-next", "arithmetic", "arrays", "print-scroll", "strings", "gosub",
                                            "gosub-empty", "strings-built", "live-100", "live-1000", "live-5000"};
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
    case 7: return {"10 FOR I = 1 TO " + n, "30 NEXT I", "40 PRINT I", "50 END", "100 RETURN"};
    // Ten pieces cut from an array and joined into one string a turn, which is then cut and measured.
    case 8:
      return {"10 DIM W$(20)", "20 FOR I = 1 TO 20 : W$(I) = CHR$(64 + I) + STR$(I) : NEXT I",
              "30 FOR K = 1 TO " + n, "40 S$ = \"\"", "50 FOR J = 1 TO 10",
              "60 S$ = S$ + LEFT$(W$(J + K - INT(K / 10) * 10), 2) + MID$(\"ABCDEFGHIJ\", J, 1)", "70 NEXT J",
              "80 T$ = MID$(S$, 3, 5) + RIGHT$(S$, 4) : L = L + LEN(S$) + ASC(T$)", "90 NEXT K",
              "100 PRINT L; \" \"; T$"};
    // One string placed a turn among a number of live ones, each a letter of its own.
    default: {
      const std::string live = which == 9 ? "100" : which == 10 ? "1000" : "5000";
      return {"10 DIM A$(" + live + ")", "20 FOR I = 1 TO " + live + " : A$(I) = CHR$(65 + I - INT(I / 26) * 26) : NEXT I",
              "30 FOR J = 1 TO " + n + " : T$ = \"AB\" + STR$(J) : NEXT J", "40 PRINT T$; \" \"; A$(" + live + ")"};
    }
  }
}

}  // namespace kestrodyn::bench
