// The render and video mode commands: the render-mode cells and the front end's last-applied entries written
// together under the bus lock, the layers marked only where the slot has them, the pixel-size word, and the two
// commands that do nothing but answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/console.h"
#include "base/panic.h"
#include "bus/bus_clock.h"
#include "core/dialect/plus/plus_pixel_size.h"
#include "core/dialect/plus/plus_render_dhgr.h"
#include "core/dialect/plus/plus_render_hgr.h"
#include "core/dialect/plus/plus_switch_hgr.h"
#include "core/dialect/plus/plus_video_mode.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "plus_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;
namespace cell = memory::cell;
using settings::VideoMode;

// Runs the render, pixel-size and mode commands on a real slot and reads back the memory cells,
// the last-applied entries and the layers' dirty flags. A case first puts known values in those
// places and clears the flags, so that an untouched value can be told from a rewritten one.
// Commands are called directly through Call or typed as a program line through Output and Type.
// The ids listed here are the bitmap layers that Clean and Dirty walk, and their order is the
// order in which Dirty reports them.
const std::vector<std::string> kBitmapLayers = {"HGR1", "HGR2", "XGR1", "XGR2", "DHR1", "DHR2"};

class RenderTest : public testing::PlusFixture {
 protected:
  ~RenderTest() override {
    // The last-applied entries are process-wide, so the 9 that a test puts there would outlive its
    // fixture and be seen by later tests.
    for (auto* last : {&settings::LastRenderModeHGR, &settings::LastRenderModeDHGR})
      (*last)[0].store(VideoMode::ColorDotMode, std::memory_order_relaxed);
  }
  // The ids of the slot's bitmap layers now marked dirty; every mark is cleared first by Clean.
  std::vector<std::string> Dirty() {
    std::vector<std::string> ids;
    // A layer the slot does not have is skipped, which lets the same helper serve slots with and
    // without the extended layers.
    for (const std::string& id : kBitmapLayers)
      if (auto [l, ok] = ent->GetGFXLayerByID(id); ok && l->GetDirty()) ids.push_back(id);
    return ids;
  }
  void Clean() {
    for (const std::string& id : kBitmapLayers)
      if (auto [l, ok] = ent->GetGFXLayerByID(id); ok) l->SetDirty(false);
  }
  int Last(settings::PerSlot<VideoMode>& last) { return static_cast<int>(last[0].load(std::memory_order_relaxed)); }
  // The signed cast turns a stored -1 back into -1 rather than a huge unsigned number.
  int64_t Mode(int off) { return static_cast<int64_t>(Cell(off)); }
};

// Each command must change its own cell, entry and layers and leave the other command's alone. In
// the expected values the entry is the cell plus one: HGR value 7 ends as cell 1 and entry 2, -1
// as cell -1 and entry 0, and DHGR value 17 as cell 5 and entry 6.
TEST_F(RenderTest, ModesAreWrittenUnderTheBusLock) {
  PlusRenderHGR hgr;
  PlusRenderDHGR dhgr;
  const struct {
    dialect::CoreFunction* fn;
    const char* value;
    // A call made as a query is expected to do the same work as a plain one.
    bool query = false;
    int wantHGR, wantLastHGR, wantDHGR, wantLastDHGR;
    std::vector<std::string> dirty;
  } cases[] = {
      {.fn = &hgr, .value = "7", .wantHGR = 1, .wantLastHGR = 2, .wantDHGR = 2, .wantLastDHGR = 9,
       .dirty = {"HGR1", "HGR2", "XGR1", "XGR2"}},
      {.fn = &hgr, .value = "1", .query = true, .wantHGR = 1, .wantLastHGR = 2, .wantDHGR = 2, .wantLastDHGR = 9,
       .dirty = {"HGR1", "HGR2", "XGR1", "XGR2"}},
      {.fn = &hgr, .value = "-1", .wantHGR = -1, .wantLastHGR = 0, .wantDHGR = 2, .wantLastDHGR = 9,
       .dirty = {"HGR1", "HGR2", "XGR1", "XGR2"}},
      {.fn = &dhgr, .value = "17", .wantHGR = 2, .wantLastHGR = 9, .wantDHGR = 5, .wantLastDHGR = 6,
       .dirty = {"DHR1", "DHR2"}},
      {.fn = &dhgr, .value = "-12", .wantHGR = 2, .wantLastHGR = 9, .wantDHGR = 0, .wantLastDHGR = 1,
       .dirty = {"DHR1", "DHR2"}},
  };
  for (const auto& c : cases) {
    // Both cells start at 2 and both entries at 9, which are the values expected for the command
    // that did not run.
    SetCell(cell::HGRRender, 2);
    SetCell(cell::DHGRRender, 2);
    settings::LastRenderModeHGR[0].store(static_cast<VideoMode>(9));
    settings::LastRenderModeDHGR[0].store(static_cast<VideoMode>(9));
    Clean();
    // The cell is written while the bus lock is held: taking it again there is refused.
    int underLock = 0, writes = 0;
    // The callback is set after the cells are prepared and removed straight after the call, so the
    // writes it counts are those made during the call.
    mm->SetCallback(
        [&](int, int64_t, uint64_t) {
          writes++;
          try {
            bus::Bus().SyncDo([] {});
          } catch (const Panic&) {
            underLock++;
          }
        },
        0);
    EXPECT_EQ(Call(*c.fn, {N(c.value)}, c.query).second, "0") << c.value;
    mm->SetCallback(nullptr, 0);
    // Without this the next comparison would also hold for a command that wrote nothing, as 0
    // equals 0.
    EXPECT_GT(writes, 0) << c.value;
    EXPECT_EQ(underLock, writes) << c.value;
    EXPECT_EQ(Mode(cell::HGRRender), c.wantHGR) << c.value;
    EXPECT_EQ(Last(settings::LastRenderModeHGR), c.wantLastHGR) << c.value;
    EXPECT_EQ(Mode(cell::DHGRRender), c.wantDHGR) << c.value;
    EXPECT_EQ(Last(settings::LastRenderModeDHGR), c.wantLastDHGR) << c.value;
    EXPECT_EQ(Dirty(), c.dirty) << c.value;
  }

  SetCell(cell::HGRRender, 2);
  Clean();
  // The bar inside the word is the break between two screen rows, since the message fills the 40
  // columns at that point. The refused call must leave the cell at 2 and mark no layer.
  EXPECT_EQ(Output("@render.hgr{1,2}"), "?FUNCTION CGCOLOR EXPECTS AT MOST 1 PARA|METER(S).");
  EXPECT_EQ(Mode(cell::HGRRender), 2);
  EXPECT_TRUE(Dirty().empty());
}

TEST_F(RenderTest, ASlotWithoutExtendedLayersMarksOnlyItsOwn) {
  // The fixture's interpreter is let go before another is made for slot 0 on the same memory map.
  ent.reset();
  auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2x.yaml", &clock);
  ASSERT_OK(made);
  ent = *made;
  // Confirms that the chosen profile really lacks an extended layer; otherwise the test would not
  // exercise a missing one.
  ASSERT_FALSE(ent->GetGFXLayerByID("XGR1").second);
  Clean();
  PlusRenderHGR hgr;
  EXPECT_EQ(Call(hgr, {N("1")}).second, "0");
  EXPECT_EQ(Mode(cell::HGRRender), 1);
  EXPECT_EQ(Dirty(), (std::vector<std::string>{"HGR1", "HGR2"}));
}

// The cases run in order and share one cell: no argument gives 4, then 25 is stored, and the query
// with 7 must leave that 25 in place.
TEST_F(RenderTest, PixelSizeAndTheCommandsThatOnlyAnswer) {
  PlusPixelSize pixel;
  const struct {
    std::vector<testing::Arg> args;
    bool query = false;
    uint64_t want;
  } cases[] = {{.args = {}, .want = 4}, {.args = {N("25")}, .want = 25}, {.args = {N("7")}, .query = true, .want = 25}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call(pixel, c.args, c.query).second, "0");
    EXPECT_EQ(Cell(cell::PixelSize), c.want);
  }
  Type("@gfx.hgrpixel{size=12}");
  EXPECT_EQ(Cell(cell::PixelSize), 12u);

  PlusSwitchHGR hgr;
  PlusVideoMode video;
  // A known render mode is set first, so that the check at the end can show that neither command
  // changed it.
  SetCell(cell::HGRRender, 2);
  for (bool query : {false, true}) {
    ConsoleCapture capture;
    EXPECT_EQ(Call(hgr, {N("1")}, query).second, "1");
    EXPECT_EQ(capture.Output(), "") << "nothing on the terminal without -verbose";
    EXPECT_EQ(Call(video, {N("3")}, query).second, "1");
  }
  // Two answers of 1 printed side by side, as the semicolon adds no space between them.
  EXPECT_EQ(Output("PRINT @mode.video{2};@mode.hgr{}"), "11");
  EXPECT_EQ(Mode(cell::HGRRender), 2) << "neither touches the render modes";
}

}  // namespace
}  // namespace kestrodyn::plus
