/*
 * Checks that the log calls leave both captured streams empty and that the fatal variants return
 * to their caller instead of ending the process.
 */
#include <gtest/gtest.h>

#include "base/console.h"
#include "log/klog.h"

namespace kestrodyn::klog {
namespace {

TEST(Log, PrintsNothingAndFatalCallsReturn) {
  ConsoleCapture capture;
  int reached = 0;
  Println("a", 1);
  Printf("%d", 2);
  Fatal("stop");
  reached++;
  Fatalln("stop", 3);
  reached++;
  Fatalf("%s", "stop");
  reached++;
  EXPECT_EQ(reached, 3);
  EXPECT_EQ(capture.Output(), "");
  EXPECT_EQ(capture.Log(), "");
}

}  // namespace
}  // namespace kestrodyn::klog
