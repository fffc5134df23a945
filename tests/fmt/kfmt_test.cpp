/*
 * Checks console printing and the formatting behind it, which follows the conventions of Go's fmt
 * package. The print tests set the global SILENT flag and compare what a ConsoleCapture collected;
 * the others compare returned strings. Formatting mistakes show up as text in the result, not as
 * failures.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/console.h"
#include "base/error.h"
#include "fmt/kfmt.h"

namespace kestrodyn::kfmt {
namespace {

// Sets the global SILENT flag for one scope and puts the earlier value back at the end, so tests
// do not affect each other.
class Verbose {
 public:
  explicit Verbose(bool on) : was_(SILENT.load()) { SILENT = !on; }
  ~Verbose() { SILENT = was_; }

 private:
  bool was_;
};

struct Named {
  std::string String() const { return "named"; }
};

TEST(Print, SilentUnlessVerboseButRVariantsAlways) {
  EXPECT_TRUE(SILENT.load());  // quiet from the start
  {
    Verbose quiet(false);
    ConsoleCapture capture;
    Print("x");
    Println("x");
    Printf("%d", 1);
    RPrintln("r", 1);
    RPrintf("<%d>", 2);
    EXPECT_EQ(capture.Output(), "r 1\n<2>");
  }
  {
    Verbose verbose(true);
    ConsoleCapture capture;
    Print("a", 1, 2);
    Println("b", 3, 4.5);
    Printf("%s=%d\n", "c", 5);
    RPrintln();
    EXPECT_EQ(capture.Output(), "a1 2b 3 4.5\nc=5\n\n");
  }
}

TEST(Print, DefaultForms) {
  // A space goes between two operands only when neither is a string: none around "a" and "b", but
  // one between 2 and true.
  EXPECT_EQ(FormatPrint({1, "a", "b", 2, true, 2.5}), "1ab2 true 2.5");
  EXPECT_EQ(FormatPrintln({Named(), Error("BAD"), 'c', 0.1f, 1e6, 123456.0, 1e-5, -0.0}),
            "named BAD c 0.1 1e+06 123456 1e-05 -0\n");
  EXPECT_EQ(FormatPrint({uint64_t{18446744073709551615u}, int64_t{-9}}), "18446744073709551615 -9");
}

// Precision on an integer is a minimum digit count, so 0xabc under "%.2x" keeps all three digits.
// On a string it counts characters, not bytes.
TEST(Sprintf, Verbs) {
  const struct {
    std::string got, want;
  } cases[] = {
      {Sprintf("%.4x", 0x3f), "003f"},
      {Sprintf("%.2x", 0xabc), "abc"},
      {Sprintf("%04X|%-4d|%4d|%+d", 0xbe, 7, 7, 7), "00BE|7   |   7|+7"},
      {Sprintf("%#x %o %b", 255, 8, 5), "0xff 10 101"},
      {Sprintf("%x", -255), "-ff"},
      {Sprintf("%05d", -42), "-0042"},
      {Sprintf("%s|%5s|%-5s|%.2s", "abc", "ab", "ab", "\u00e9t\u00e9"), "abc|   ab|ab   |\u00e9t"},
      {Sprintf("%v %v %v %v", 1, "s", false, 0.5), "1 s false 0.5"},
      {Sprintf("%5v|%3v", 42, "a"), "   42|  a"},
      {Sprintf("%.3f %e %g %g %.3g", 3.14159, 1234.5, 0.1, 1.0 / 3, 1234.5),
       "3.142 1.234500e+03 0.1 0.3333333333333333 1.23e+03"},
      {Sprintf("%f", 2), "2.000000"},
      {Sprintf("%c%c", 'A' + 0, char32_t{0x263a}), "A\u263a"},
      {Sprintf("%t %d", true, "text"), "true text"},
      {Sprintf("100%% %d", 1), "100% 1"},
      {Sprintf("%d %d", 1), "1 %!d(MISSING)"},
      {Sprintf("%z", 1), "%!z(1)"},
      {Sprintf("%v", 1.0 / 0.0), "+Inf"},
      {Sprintf("end%"), "end%!(NOVERB)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace kestrodyn::kfmt
