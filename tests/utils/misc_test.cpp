/*
 * Covers three unrelated helpers: a sine read at whole degrees, a random source that can be
 * seeded, and an INI reader that does very little tidying of its input. The expected values pin
 * down their rounding and parsing quirks, so a more exact or more lenient version would fail here.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>

#include "utils/random.h"
#include "utils/sine.h"
#include "utils/tini_file.h"

namespace kestrodyn::utils {
namespace {

TEST(Sin, TableOfWholeDegrees) {
  const double rad = 0.0174533;
  const double pi = std::numbers::pi;
  EXPECT_EQ(Sin(0), 0);
  EXPECT_EQ(Sin(pi / 2), std::sin(90 * rad));
  // The factor is a rounded pi / 180, so 180 * rad is about 3.141594 and its sine is slightly off
  // zero. That is why the next check allows 1e-5.
  EXPECT_EQ(Sin(pi), std::sin(180 * rad));
  EXPECT_NEAR(Sin(pi), 0, 1e-5);
  EXPECT_EQ(Sin(2 * pi + 0.1), Sin(0.1));
  EXPECT_EQ(Sin(-pi / 2), std::sin(270 * rad));
  EXPECT_EQ(Sin(0.008), 0);  // 0.46 degrees: no interpolation
  // 0.009 radians is about 0.52 degrees and rounds up to the entry for 1 degree.
  EXPECT_EQ(Sin(0.009), std::sin(rad));
  EXPECT_TRUE(std::isnan(Sin(INFINITY)));
}

TEST(Random, SeedRepeatsTheSequence) {
  PSeed(42);
  const double a = Random();
  const std::string s = RandStringRunes(20);
  PSeed(42);
  EXPECT_EQ(Random(), a);
  EXPECT_EQ(RandStringRunes(20), s);
  for (int i = 0; i < 1000; i++) {
    const double r = Random();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 1);
  }
  const std::string name = GetUniqueName();
  EXPECT_EQ(name.size(), 16u);
  for (char c : name) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << name;
  SeedRandom();
}

TEST(TINIFile, SectionsKeysAndComments) {
  const std::string path = ::testing::TempDir() + "/kd_utils_ini_test.ini";
  {
    // The inner block closes the stream, so the text is on disk before NewTINIFile reads it.
    std::ofstream f(path);
    f << "top=0\n  [main]  \r\nx=1\n;x=2\ny\na = b=c\n[\n=v\n";
  }
  TINIFile ini = NewTINIFile(path);
  EXPECT_EQ(ini.FileName, path);
  // Keys that come before the first section header belong to the section with the empty name.
  EXPECT_EQ(ini.ReadString("", "top", "d"), "0");
  EXPECT_EQ(ini.ReadString("main", "x", "d"), "1");
  // A line without "=" gives no value, so the caller's default comes back.
  EXPECT_EQ(ini.ReadString("main", "y", "d"), "d");
  EXPECT_EQ(ini.ReadString("main", "a ", "d"), " b");  // no trimming, text after a second = lost
  EXPECT_EQ(ini.ReadString("", "", "d"), "v");         // a lone "[" names the empty section
  ini.WriteString("new", "k", "v");
  EXPECT_EQ(ini.ReadString("new", "k", "d"), "v");
  std::remove(path.c_str());

  EXPECT_TRUE(NewTINIFile(path).Data.empty());
}

}  // namespace
}  // namespace kestrodyn::utils
