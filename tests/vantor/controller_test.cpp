#include "vantor/controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fake_joysticks.h"

namespace kestrodyn::vantor {
namespace {

using testing::FakeJoysticks;

TEST(Controllers, EnumeratesIndicesZeroToFourteenInOrder) {
  FakeJoysticks src;
  src.pads[3] = {.name = "three"};
  src.pads[0] = {.name = "zero"};
  src.pads[15] = {.name = "beyond the range"};
  const std::vector<Controller> cs = EnumerateControllers(src);
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[0].ID, 0);
  EXPECT_EQ(cs[0].Name, "zero");
  EXPECT_EQ(cs[1].ID, 3);
  EXPECT_EQ(cs[1].Name, "three");
  EXPECT_EQ(src.presentCalls.count(15), 0u);
  EXPECT_EQ(src.presentCalls.size(), 15u);
}

TEST(Controllers, EventsAreChangesSinceTheLastPollAxesFirst) {
  FakeJoysticks src;
  src.pads[2] = {.name = "pad", .buttons = {1, 0, 0}, .axes = {0.0039f, 0}};
  Controller c(2, "pad", &src);
  // The first poll only learns the state, whatever it reads.
  EXPECT_TRUE(c.GetEvents().empty());
  EXPECT_TRUE(c.GetEvents().empty());

  src.pads[2].axes = {0.0040f, -1};
  src.pads[2].buttons = {0, 0, 1};
  const std::vector<ControllerEvent> ev = c.GetEvents();
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].Type, ControllerEventType::Axis);
  EXPECT_EQ(ev[0].ID, 2);
  EXPECT_EQ(ev[0].Index, 0);
  EXPECT_FLOAT_EQ(ev[0].Value, 0.0040f);  // no dead zone: jitter is a change
  EXPECT_FALSE(ev[0].Pressed);
  EXPECT_EQ(ev[1].Index, 1);
  EXPECT_FLOAT_EQ(ev[1].Value, -1);
  EXPECT_EQ(ev[2].Type, ControllerEventType::Button);
  EXPECT_EQ(ev[2].Index, 0);
  EXPECT_FALSE(ev[2].Pressed);
  EXPECT_EQ(ev[2].Value, 0);
  EXPECT_EQ(ev[3].Index, 2);
  EXPECT_TRUE(ev[3].Pressed);

  // Pressed and released between two polls: nothing seen.
  src.pads[2].buttons = {0, 1, 1};
  src.pads[2].buttons = {0, 0, 1};
  EXPECT_TRUE(c.GetEvents().empty());

  // A NaN reading never equals the last one.
  src.pads[2].axes = {NAN, -1};
  EXPECT_EQ(c.GetEvents().size(), 1u);
  EXPECT_EQ(c.GetEvents().size(), 1u);
}

TEST(Controllers, ChangedCountsStartAfreshWithoutEvents) {
  FakeJoysticks src;
  src.pads[0] = {.buttons = {0, 0}, .axes = {0}};
  Controller c(0, "", &src);
  c.GetEvents();
  src.pads[0] = {};  // unplugged: no buttons, no axes
  EXPECT_TRUE(c.GetEvents().empty());
  src.pads[0] = {.buttons = {1, 1}, .axes = {0.5f}};  // replugged, already held
  EXPECT_TRUE(c.GetEvents().empty());
  src.pads[0].buttons = {0, 1};
  ASSERT_EQ(c.GetEvents().size(), 1u);
}

TEST(Controllers, DirectReadsKeepTheirStateAndCheckRange) {
  FakeJoysticks src;
  src.pads[0] = {.buttons = {0, 0}, .axes = {0, 0}};
  Controller c(0, "", &src);
  c.GetEvents();
  src.pads[0] = {.buttons = {0, 1}, .axes = {0, 0.25f}};
  EXPECT_TRUE(c.ButtonPressed(1));
  EXPECT_FALSE(c.ButtonPressed(0));
  EXPECT_FALSE(c.ButtonPressed(2));
  EXPECT_FALSE(c.ButtonPressed(-1));
  EXPECT_FLOAT_EQ(c.AxisValue(1), 0.25f);
  EXPECT_EQ(c.AxisValue(2), 0);
  EXPECT_EQ(c.AxisValue(-1), 0);
  // What the direct reads saw is no longer a change.
  EXPECT_TRUE(c.GetEvents().empty());
}

}  // namespace
}  // namespace kestrodyn::vantor
