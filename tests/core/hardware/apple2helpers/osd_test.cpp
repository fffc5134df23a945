/*
 * Checks the on-screen banner and the switching of panels. The tests call the helper functions and
 * read the result from the OOSD layer: its active flag tells whether the banner shows, its text
 * buffer what it says. Time comes from the fixture's fake clock, and a banner past its deadline
 * goes away only when OSDCheckDeadlines is called after the clock has moved.
 */
#include "core/hardware/apple2helpers/osd.h"

#include <gtest/gtest.h>

#include "slot_host.h"

namespace kestrodyn::apple2helpers {
namespace {

using testing::HelperTest;

struct OSDTest : HelperTest {
  types::TextBuffer& Banner() { return *GETHUD(ent(), "OOSD")->Control; }
  bool Shown() { return GETHUD(ent(), "OOSD")->GetActive(); }
  // The codes of row 0 of the banner, one per character.
  std::vector<int> Codes() {
    std::vector<int> out;
    // Banner characters are two columns wide, so 80 columns give 40 codes; a cell that can't be
    // read gives -1.
    for (int x = 0; x < 80; x += 2) {
      auto r = Banner().RuneAt(x, 0);
      out.push_back(r.Ok() ? *r : -1);
    }
    return out;
  }
};

TEST_F(OSDTest, ProgressBar) {
  struct Case {
    double percent;
    int filled;
  };
  // The bar has 33 cells. Half of that is 16.5 and is cut to 16; -3 and 7 are held to the ends, 0
  // and 33.
  for (const Case& c : {Case{0.5, 16}, Case{0, 0}, Case{1, 33}, Case{-3, 0}, Case{7, 33}}) {
    OSDShowProgress(ent(), "VOLUME ", c.percent);
    const auto codes = Codes();
    EXPECT_EQ(codes[0], 'V');
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1150), c.filled) << c.percent;
    // The empty cell is stored as the buffer shows code 1027.
    EXPECT_EQ(std::count(codes.begin() + 7, codes.end(), 0x443), 33 - c.filled) << c.percent;
  }
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Banner().FGColor, 13u);
}

TEST_F(OSDTest, ShowEndsAtItsLatestDeadline) {
  OSDShow(ent(), "ONE");
  EXPECT_TRUE(Shown());
  clock.now += 2'000'000'000;
  OSDShow(ent(), "TWO");
  // Now 3.5 s after ONE but 1.5 s after TWO; the later step makes it 3.1 s after TWO.
  clock.now += 1'500'000'000;
  OSDCheckDeadlines();
  EXPECT_TRUE(Shown()) << "the first show's time has passed, but the second replaced it";
  clock.now += 1'600'000'000;
  OSDCheckDeadlines();
  EXPECT_FALSE(Shown());
}

TEST_F(OSDTest, ABannerWithoutDeadlineOutlivesAnEarlierShow) {
  // A slot's notice, then the window's own message (hidden by the window's timer) or a playback's blink.
  OSDShow(ent(), "RESTORE FAILED");
  OSDShowBlink(ent(), "SAVED STATE 1", 0);
  clock.now += 3'100'000'000;
  OSDCheckDeadlines();
  EXPECT_TRUE(Shown()) << "the notice's deadline hid the message shown after it";
  OSDShowProgress(ent(), "VOLUME ", 0.5);
  OSDCheckDeadlines();
  EXPECT_TRUE(Shown());
}

TEST_F(OSDTest, BlinkFollowsTheClock) {
  OSDShowBlink(ent(), "PLAY", -1);
  EXPECT_TRUE(Shown());
  // An interval of zero or below shows the banner steadily.
  OSDShowBlink(ent(), "PLAY", 0);
  EXPECT_TRUE(Shown());
  clock.now = 10'000'000'000;  // phase 0 of a 1 s interval
  OSDShowBlink(ent(), "PLAY", 1'000'000'000);
  EXPECT_FALSE(Shown());
  clock.now += 600'000'000;
  OSDShowBlink(ent(), "PLAY", 1'000'000'000);
  EXPECT_TRUE(Shown());
}

TEST_F(OSDTest, Panels) {
  MonitorPanel(ent(), true);
  EXPECT_EQ(TextSelect(0), "MONI");
  // OSDPanel moves the selection back to TEXT but leaves the monitor's layer active; MonitorPanel
  // with false also hides that layer.
  OSDPanel(ent(), false);
  EXPECT_EQ(TextSelect(0), "TEXT");
  EXPECT_TRUE(GETHUD(ent(), "MONI")->GetActive());
  MonitorPanel(ent(), true);
  MonitorPanel(ent(), false);
  EXPECT_EQ(TextSelect(0), "TEXT");
  EXPECT_TRUE(GETHUD(ent(), "TEXT")->GetActive());
  EXPECT_FALSE(GETHUD(ent(), "MONI")->GetActive());
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
