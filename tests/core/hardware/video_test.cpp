/*
 * Checks how the chip's soft switches choose which display layers are active and what bounds they
 * get. Tests set the switches either by writing memmode and vidmode and calling ConfigureVideo, or
 * by Poke and Peek on the switch addresses. State then turns a layer into a short string to
 * compare, while the host's fields show the hires page, status reports and helper calls that came
 * of it. The last test covers only the text form of the flags.
 */
#include <gtest/gtest.h>

#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/video_flag.h"
#include "core/settings/settings.h"
#include "hardware/test_host.h"

namespace kestrodyn::hardware {
namespace {

using testing::SlotTest;
using testing::TestHost;
using types::LayerRect;

class Video : public SlotTest {
 protected:
  Apple2IOChip& chip() { return host.Chip(); }
  // HUD layers are tried first, graphics layers second. The second lookup is used as it comes, so
  // the id has to exist in one of the two sets.
  types::LayerSpecMapped& Layer(const std::string& id) {
    auto hud = host.GetHUDLayerByID(id);
    return hud.second ? *hud.first : *host.GetGFXLayerByID(id).first;
  }
  // "off" for an inactive layer, else its bounds.
  std::string State(const std::string& id) {
    types::LayerSpecMapped& l = Layer(id);
    if (!l.GetActive()) return "off";
    const LayerRect r = l.GetBoundsRect();
    return std::to_string(r.X0) + "," + std::to_string(r.Y0) + "," + std::to_string(r.X1) + "," + std::to_string(r.Y1);
  }
};

TEST_F(Video, EveryCombinationSelectsItsLayers) {
  const std::vector<std::string> ids = {"TEXT", "TXT2", "LOGR", "DLGR", "HGR1", "HGR2", "DHR1", "DHR2"};
  for (int bits = 0; bits < 32; bits++) {
    // Each of the 32 rounds is one mix of page 2, graphics, mixed, double hires and hires. Round
    // 18 sets g and h alone, so HGR1 covers 0,0,279,191 and the other seven layers are off.
    const bool p = bits & 1, g = bits & 2, m = bits & 4, d = bits & 8, h = bits & 16;
    // HIRES and PAGE2 are set in the memory mode, with its other bits kept; the remaining flags go
    // into vidmode, which is replaced whole.
    chip().memmode = (chip().memmode & ~(MF_PAGE2 | MF_HIRES)) | (p ? MF_PAGE2 : 0) | (h ? MF_HIRES : 0);
    chip().vidmode = (g ? 0 : VF_TEXT) | (m ? VF_MIXED : 0) | (d ? VF_DHIRES : 0);
    // Reset in every round, so that a page selected by an earlier round can't pass for this one's;
    // text and low resolution must leave it alone.
    host.page = "none";
    chip().ConfigureVideo();

    std::map<std::string, std::string> want;
    for (const auto& id : ids) want[id] = "off";
    const std::string text = p ? "TXT2" : "TEXT";
    if (!g) want[text] = "0,0,79,47";
    if (g && m) want[text] = "0,40,79,47";
    std::string page = "none";
    if (g) {
      const std::string kind = d ? (h ? (p ? "DHR2" : "DHR1") : "DLGR") : (h ? (p ? "HGR2" : "HGR1") : "LOGR");
      const int x1 = kind == "LOGR" ? 39 : kind == "DLGR" ? 79 : d ? 559 : 279;
      const int y1 = m ? (h ? 159 : 39) : (h ? 191 : 47);
      want[kind] = "0,0," + std::to_string(x1) + "," + std::to_string(y1);
      if (h) page = kind;
    }
    for (const auto& id : ids) EXPECT_EQ(State(id), want[id]) << id << " p g m d h = " << p << g << m << d << h;
    EXPECT_EQ(host.page, page) << bits;
    EXPECT_EQ(chip().ss.SoftSwitch_GRAPHICS, g);
    EXPECT_EQ(chip().ss.SoftSwitch_PAGE2, p);
  }
  EXPECT_EQ(Layer("TEXT").GetBoundsRect().X0, 80) << "a hidden text layer is parked off the grid";
}

TEST_F(Video, SwitchesReportEveryAccessButReconfigureOnChange) {
  host.Poke(0xC050, 0);
  EXPECT_EQ(State("LOGR"), "0,0,39,47");
  // Turning the layer off behind the chip's back makes a reconfiguration visible, since that would
  // switch it on again.
  Layer("LOGR").SetActive(false);
  const int reports = host.videoReports;
  host.Poke(0xC050, 0);
  EXPECT_EQ(State("LOGR"), "off") << "no change, no reconfiguration";
  EXPECT_EQ(host.videoReports, reports + 1);
  EXPECT_EQ(host.videoStatus, "");
  // Reads work these switches just as writes do.
  host.Peek(0xC057);
  host.Peek(0xC052);
  EXPECT_EQ(State("HGR1"), "0,0,279,191");
  EXPECT_EQ(State("TEXT"), "off");
  EXPECT_EQ(host.page, "HGR1");
  host.Peek(0xC05E);
  EXPECT_EQ(State("DHR1"), "0,0,559,191");
  EXPECT_EQ(host.videoStatus, "DHIRES|HIRES");
  EXPECT_EQ(host.vidModes.back(), VF_HIRES | VF_DHIRES);
  host.Peek(0xC05F);
  host.Peek(0xC051);
  EXPECT_EQ(State("TEXT"), "0,0,79,47");
}

TEST_F(Video, EightyStoreKeepsTheDisplayOnPageOne) {
  host.Poke(0xC001, 0);
  host.Poke(0xC055, 0);
  EXPECT_EQ(chip().vidmode & VF_PAGE2, 0u);
  EXPECT_EQ(State("TEXT"), "0,0,79,47");
  // Leaving text and coming back forces a new layout, so the check doesn't rest on the one made
  // before the page switch.
  host.Poke(0xC050, 0);
  host.Poke(0xC051, 0);
  EXPECT_EQ(State("TEXT"), "0,0,79,47");
  EXPECT_EQ(State("TXT2"), "off");
  host.Poke(0xC050, 0);
  host.Poke(0xC053, 0);
  host.Poke(0xC057, 0);
  EXPECT_EQ(State("HGR1"), "0,0,279,159");
  EXPECT_EQ(State("TEXT"), "0,40,79,47");
  EXPECT_EQ(host.page, "HGR1");
  // Without 80STORE, PAGE2 shows page 2.
  host.Poke(0xC000, 0);
  host.Poke(0xC055, 0);
  EXPECT_EQ(State("HGR2"), "0,0,279,159");
  EXPECT_EQ(State("TXT2"), "0,40,79,47");
}

TEST_F(Video, EightyColumnsAndAlternateCharacters) {
  host.Poke(0xC00D, 0);
  host.Poke(0xC00D, 0);
  host.Poke(0xC00C, 0);
  // The same two addresses now have to ask for the Preserve variants. The setting is global, so it
  // is put back below.
  settings::PBState[0] = true;
  host.Poke(0xC00D, 0);
  host.Poke(0xC00C, 0);
  settings::PBState[0] = false;
  host.Poke(0xC00F, 0);
  EXPECT_EQ(host.helpers.calls, (std::vector<std::string>{"MODE80", "MODE80", "MODE40", "MODE80Preserve",
                                                          "MODE40Preserve", "UseAltChars(true)"}));
  EXPECT_TRUE(chip().ss.SoftSwitch_ALTCHARSET);
  EXPECT_TRUE(mm->IntGetAltChars(0));
  EXPECT_EQ(host.Peek(0xC01E), 0x80u);
  host.Poke(0xC00E, 0);
  EXPECT_FALSE(mm->IntGetAltChars(0));
}

TEST_F(Video, ForcedModesAndMissingLayers) {
  // Without the TEXT flag this means graphics, but low resolution, as HIRES is not set in the
  // memory mode.
  chip().SetVidModeForce(VF_HIRES);
  EXPECT_EQ(State("LOGR"), "0,0,39,47") << "the layers take HIRES from the memory mode";
  EXPECT_EQ(State("HGR1"), "off");
  chip().SetVidModeForce(VF_TEXT);
  EXPECT_EQ(State("TEXT"), "0,0,79,47");

  host.layers.HUD[2].reset();
  chip().ForgetLayers();
  EXPECT_THROW(chip().SetVidModeForce(0), Panic);
  // Caught by hand to compare the message; ADD_FAILURE covers a call that returns normally.
  try {
    chip().ConfigureVideo();
    ADD_FAILURE() << "a missing layer must stop the layer table";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "HUD Layer TXT2 not found");
  }
}

TEST(VideoFlagText, NamesInTheirOrder) {
  // The names follow a fixed order, not the bit order: TEXT is bit 0, yet 80COL is printed before
  // it.
  EXPECT_EQ(VideoFlagString(0x15), "80COL|TEXT|HIRES");
  EXPECT_EQ(VideoFlagString(1), "TEXT");
  EXPECT_EQ(VideoFlagString(0xFF), "80COL|TEXT|MIXED|80STORE|DHIRES|ALTCHAR|HIRES|PAGE2");
  EXPECT_EQ(VideoFlagText(0x15), "80COL|TEXT|HIRES");
}

}  // namespace
}  // namespace kestrodyn::hardware
