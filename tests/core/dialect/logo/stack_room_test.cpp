// Fresh stacks for deep nesting: the same thread, its thread-local state, errors and exceptions carried back.
#include "core/dialect/logo/stack_room.h"
#include "support/assert_ok.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace kestrodyn::logo {
namespace {

thread_local int roomSetting = 0;

TEST(StackRoom, AFreshStackRunsOnTheSameThread) {
  roomSetting = 7;
  const std::thread::id outer = std::this_thread::get_id();
  const size_t leftOutside = StackLeft();
  size_t leftInside = 0;
  Error err = OnFreshStack([&] {
    EXPECT_EQ(std::this_thread::get_id(), outer);
    EXPECT_EQ(roomSetting, 7);
    roomSetting = 8;
    leftInside = StackLeft();
    return Error("OUT OF SPACE");
  });
  EXPECT_EQ(err.Text(), "OUT OF SPACE");
  EXPECT_EQ(roomSetting, 8);
  EXPECT_GT(leftInside, kStackMargin);
  // Back on the thread's own stack, its room as it was.
  EXPECT_EQ(StackLeft() / 4096, leftOutside / 4096);
}

TEST(StackRoom, ExceptionsAndNestedHopsComeBack) {
  EXPECT_THROW((void)OnFreshStack([]() -> Error { throw std::runtime_error("x"); }), std::runtime_error);
  int depth = 0;
  Error err = OnFreshStack([&] {
    return OnFreshStack([&] {
      depth = 2;
      return Error();
    });
  });
  EXPECT_OK(err);
  EXPECT_EQ(depth, 2);
}

// A recursion far deeper than a thread's stack holds, a hop whenever the stack in use runs low.
int Descend(int n) {
  char pad[4096];
  pad[n % sizeof pad] = static_cast<char>(n);
  if (n == 0) return pad[0];
  int below = 0;
  (void)WithStackRoom([&] {
    below = Descend(n - 1);
    return Error();
  });
  return below + (pad[n % sizeof pad] == static_cast<char>(n) ? 1 : 0);
}

TEST(StackRoom, DeepRecursionHopsAsItGoes) { EXPECT_EQ(Descend(20000), 20000); }

}  // namespace
}  // namespace kestrodyn::logo
