// The Logo and Integer BASIC programs whose host instructions are counted beside their peers' (ucblogo, bwbasic):
// each as the lines typed into a slot before the count (definitions, a stored program) and the lines counted, and
// as the peer's program text. The peer's text does the same work in the peer's own spelling.
#pragma once

#include <string>
#include <vector>

namespace kestrodyn::bench {

struct LangProgram {
  std::string label;
  bool logo = true;
  std::vector<std::string> before;  // typed (Logo) or stored (Integer BASIC) outside the count
  std::vector<std::string> counted;  // typed lines run inside the count; Integer BASIC runs its program instead
  std::string peer;                  // the peer's program, ending where the peer ends
  std::string expect;                // printed by both when the run went to its end
};

// 1: repeat count [make "x :x + 1]; 2: fib 20 by a user reporter; 3: lists built, reversed, summed and sorted by
// insertion, count times; 4: hanoi 15 as a reporter of four inputs; 5: Integer BASIC's nested FOR loops, count
// times round the outer one; 6: a list grown by FPUT in a loop, kFputItems items more on a list of count items
// built before the count.
inline constexpr long kFputItems = 1000;

inline LangProgram MeasuredLangProgram(int which, long count) {
  const std::string n = std::to_string(count);
  switch (which) {
    case 1:
      return {.label = "logo-repeat",
              .before = {"make \"x 0"},
              .counted = {"repeat " + n + " [make \"x :x + 1]", "print :x"},
              .peer = "make \"x 0\nrepeat " + n + " [make \"x :x + 1]\nprint :x\n",
              .expect = n};
    case 2: {
      const std::vector<std::string> fib = {"to fib :n", "if :n < 2 [output :n]",
                                            "output sum (fib :n - 1) (fib :n - 2)", "end"};
      std::string peer;
      for (const auto& l : fib) peer += l + "\n";
      return {.label = "logo-fib20", .before = fib, .counted = {"print fib 20"}, .peer = peer + "print fib 20\n",
              .expect = "6765"};
    }
    case 3: {
      // Numbers 1 to 100 in a scrambled order, so that the sort has work to do. FPUT makes words, which "+" joins
      // and "<" compares as text: SUM reads them as numbers.
      const std::vector<std::string> procs = {
          "to build :n :acc", "if :n = 0 [output :acc]",
          "output build (:n - 1) (fput (remainder (:n * 37) 101) :acc)", "end",
          "to rev :l :acc", "if emptyp :l [output :acc]", "output rev (butfirst :l) (fput (first :l) :acc)", "end",
          "to total :l", "if emptyp :l [output 0]", "output sum (first :l) (total butfirst :l)", "end",
          "to ins :x :l", "if emptyp :l [output fput :x []]",
          "if (sum :x 0) < (sum (first :l) 0) [output fput :x :l]",
          "output fput (first :l) (ins :x butfirst :l)", "end",
          "to isort :l", "if emptyp :l [output []]", "output ins (first :l) (isort butfirst :l)", "end"};
      const std::string body = "repeat " + n +
                               " [make \"l build 100 [] make \"r rev :l [] make \"s total :l make \"t isort :l]";
      const std::string shown = "print :s print first :t print last :t print first :r";
      std::string peer;
      for (const auto& l : procs) peer += l + "\n";
      return {.label = "logo-lists", .before = procs, .counted = {body, shown},
              .peer = peer + body + "\n" + shown + "\n", .expect = "5050"};
    }
    case 4: {
      // PRINT ends what it prints at a value after a quoted word, so the call goes in parentheses.
      const std::vector<std::string> procs = {
          "to hanoi :n :from :onto :via", "if :n = 0 [output 0]",
          "output (hanoi (:n - 1) :from :via :onto) + 1 + (hanoi (:n - 1) :via :onto :from)", "end"};
      std::string peer;
      for (const auto& l : procs) peer += l + "\n";
      return {.label = "logo-hanoi15", .before = procs, .counted = {"print (hanoi 15 \"a \"b \"c)"},
              .peer = peer + "print (hanoi 15 \"a \"b \"c)\n", .expect = "32767"};
    }
    case 6: {
      const auto grow = [](long items) {
        return "repeat " + std::to_string(items) + " [make \"i :i + 1 make \"l fput :i :l]";
      };
      const std::string shown = "print first :l";
      return {.label = "logo-fput",
              .before = {"make \"i 0", "make \"l []", grow(count)},
              .counted = {grow(kFputItems), shown},
              .peer = "make \"i 0\nmake \"l []\n" + grow(count + kFputItems) + "\n" + shown + "\n",
              .expect = std::to_string(count + kFputItems)};
    }
    default: {
      // One statement a line: bwbasic takes no NEXT on the line of its FOR. A stays below 32,768.
      const std::vector<std::string> lines = {"10 FOR J=1 TO " + n, "20 FOR I=1 TO 1000", "30 A=A+1",
                                              "40 NEXT I", "50 NEXT J", "60 PRINT A"};
      std::string peer;
      for (const auto& l : lines) peer += l + "\n";
      return {.label = "int-loops", .logo = false, .before = lines, .counted = {}, .peer = peer + "70 SYSTEM\n",
              .expect = std::to_string(count * 1000)};
    }
  }
}

}  // namespace kestrodyn::bench
