/*
 * Compares the display layers with a model of the Apple II display switches. Model works out from
 * a five-bit word which layers should show and with what bounds, and SeenAll collects the same
 * facts from the real layers, so that one map comparison covers them. The word is reached in two
 * ways: by a small 6502 program that writes to the switches, and by storing it and calling
 * RestoreSoftSwitches. The last test covers the vector and extended graphics layers, which the
 * word doesn't describe.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "core/types/layer_record_mapped.h"
#include "slot_host.h"

namespace kestrodyn::apple2helpers {
namespace {

using testing::HelperTest;

struct LayerState {
  bool active;
  // Empty for a hidden layer on both sides, so leftover bounds can't make the comparison fail.
  std::optional<std::array<int, 4>> bounds;  // checked only when the layer shows
  friend bool operator==(const LayerState&, const LayerState&) = default;
};

// The display a switch word selects, written out rule by rule.
std::map<std::string, LayerState> Model(int word) {
  // For example, $0E sets G, M and H: HGR1 shows with rows 0 to 159, and TEXT keeps its rows 40 to
  // 47 below it.
  const bool D = word & 16, G = word & 8, M = word & 4, H = word & 2, P = word & 1;
  std::map<std::string, LayerState> want;
  auto off = LayerState{false, std::nullopt};
  for (const char* id : {"LOGR", "DLGR", "HGR1", "HGR2", "DHR1", "DHR2"}) want[id] = off;
  bool textShown = !G || M;
  auto graphics = [&](const char* id, std::array<int, 4> full, std::array<int, 4> top) {
    want[id] = LayerState{true, M ? top : full};
    // Full-screen graphics cover the text; in mixed mode the text stays on with its lower rows.
    if (!M) textShown = false;
  };
  if (G && !H && !D) graphics("LOGR", {0, 0, 39, 47}, {0, 0, 39, 39});
  if (G && !H && D) graphics("DLGR", {0, 0, 79, 47}, {0, 0, 79, 39});
  if (G && H && !D) graphics(P ? "HGR2" : "HGR1", {0, 0, 279, 191}, {0, 0, 279, 159});
  if (G && H && D) graphics(P ? "DHR2" : "DHR1", {0, 0, 559, 191}, {0, 0, 559, 159});
  if (!G) {
    want["TEXT"] = LayerState{true, std::array<int, 4>{0, 0, 79, 47}};
  } else if (textShown) {
    want["TEXT"] = LayerState{true, std::array<int, 4>{0, 40, 79, 47}};
  } else {
    want["TEXT"] = off;
  }
  // The second text page is the I/O chip's alone: the helpers leave it be.
  want["TXT2"] = !P ? off : !G ? LayerState{true, std::array<int, 4>{0, 0, 79, 47}}
                          : M ? LayerState{true, std::array<int, 4>{0, 40, 79, 47}} : off;
  return want;
}

struct SoftSwitchTest : HelperTest {
  LayerState Seen(const std::string& id, bool withBounds) {
    // The two text pages are HUD layers and the others are graphics layers, each with its own
    // lookup.
    auto layer = id == "TEXT" || id == "TXT2" ? GETHUD(ent(), id) : GETGFX(ent(), id);
    LayerState s{layer->GetActive(), std::nullopt};
    // Bounds are read only when the model gives some. A layer that shows against expectation still
    // fails on its active flag.
    if (withBounds && s.active) {
      auto r = layer->GetBoundsRect();
      s.bounds = std::array<int, 4>{r.X0, r.Y0, r.X1, r.Y1};
    }
    return s;
  }
  std::map<std::string, LayerState> SeenAll(const std::map<std::string, LayerState>& like) {
    std::map<std::string, LayerState> seen;
    for (const auto& [id, want] : like) seen[id] = Seen(id, want.bounds.has_value());
    return seen;
  }
  // A 6502 program that sets the five display switches of the word, then stops.
  void RunSwitchProgram(int word) {
    const uint64_t sta = 0x8D;
    // Builds LDA #$00, five STA instructions and a BRK, 18 bytes in total. Addresses go low byte
    // first, so $C05E becomes 8D 5E C0.
    std::vector<uint64_t> code = {0xA9, 0x00};
    auto store = [&](int addr) {
      code.insert(code.end(), {sta, static_cast<uint64_t>(addr & 0xFF), static_cast<uint64_t>(addr >> 8)});
    };
    // Here the even address turns the switch on; for the four below it is the odd one, except that
    // $C050 turns graphics on.
    store(word & 16 ? 0xC05E : 0xC05F);
    store(word & 8 ? 0xC050 : 0xC051);
    store(word & 4 ? 0xC053 : 0xC052);
    store(word & 1 ? 0xC055 : 0xC054);
    store(word & 2 ? 0xC057 : 0xC056);
    code.push_back(0x00);
    ent().Poke(0x300, code);
    mos6502::Core6502& cpu = GetCPU(ent());
    cpu.PC = 0x300;
    cpu.Halted = false;
    // The limit keeps a program that goes astray from hanging the test; the assertion after it
    // then reports the failure.
    for (int n = 0; n < 1000 && !cpu.Halted; n++) cpu.FetchExecute();
    ASSERT_TRUE(cpu.Halted);
  }
};

TEST_F(SoftSwitchTest, AllCombinationsFromA6502Program) {
  VectorLayerEnable(ent(), false, false);
  for (int word = 0; word < 32; word++) {
    // From the opposite switches, so that every switch changes.
    RunSwitchProgram(word ^ 0x1F);
    RunSwitchProgram(word);
    EXPECT_EQ(ent().Peek(0xFCFF), static_cast<uint64_t>(word)) << "word " << word;
    const auto want = Model(word);
    EXPECT_EQ(SeenAll(want), want) << "word " << word;
    EXPECT_EQ(GetVideoMode(ent()), [&] {
      // The model shows at most one graphics layer, so the first active one is the expected mode,
      // and TEXT stands when there is none.
      for (const char* id : {"LOGR", "DLGR", "HGR1", "HGR2", "DHR1", "DHR2"})
        if (want.at(id).active) return std::string(id);
      return std::string("TEXT");
    }()) << "word "
         << word;
  }
}

TEST_F(SoftSwitchTest, RestoreRebuildsFromTheWord) {
  for (int word : {0x0E, 0x1E, 0x08, 0x00, 0x15}) {
    // Writing the word touches no switch, so the layers change only through the restore. The five
    // values cover mixed, full-screen and text displays; $15 has G off, so its other bits must not
    // bring up graphics.
    ent().SetMemory(int64_t{0xFCFF}, static_cast<uint64_t>(word));
    RestoreSoftSwitches(ent());
    auto want = Model(word);
    want.erase("TXT2");
    EXPECT_EQ(SeenAll(want), want) << "word " << word;
  }
}

TEST_F(SoftSwitchTest, VectorAndExtendedLayers) {
  VectorLayerEnable(ent(), true, true);
  EXPECT_TRUE(IsVectorLayerEnabled(ent()));
  // The vector layer leaves the text only its lower rows, from 40 on, and turning it off gives
  // back the full screen.
  EXPECT_EQ(Seen("TEXT", true), (LayerState{true, std::array<int, 4>{0, 40, 79, 47}}));
  VectorLayerEnable(ent(), false, false);
  EXPECT_FALSE(IsVectorLayerEnabled(ent()));
  EXPECT_EQ(Seen("TEXT", true), (LayerState{true, std::array<int, 4>{0, 0, 79, 47}}));
  XGRLayerEnableCustom(ent(), "XGR1", true, false, 280, 160);
  EXPECT_TRUE(GETGFX(ent(), "XGR1")->GetActive());
  EXPECT_EQ(GETGFX(ent(), "XGR1")->GetHeight(), 160);
  EXPECT_FALSE(GETHUD(ent(), "TEXT")->GetActive());
  // Choosing a text mode has to undo the extended layer as well: XGR1 goes off and TEXT, which it
  // had hidden, returns.
  TEXT40(ent());
  EXPECT_FALSE(GETGFX(ent(), "XGR1")->GetActive());
  EXPECT_TRUE(GETHUD(ent(), "TEXT")->GetActive());
  EXPECT_EQ(text().Font, 5u);
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
