// The camera commands: the selected camera read from a cell any program can poke, each command's words and result,
// the parameter text and the clipboard, resets by mode, aspects by slot, and the aspect hot key's switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/console.h"
#include "core/dialect/plus/plus_block_pc.h"
#include "core/dialect/plus/plus_cam_ang.h"
#include "core/dialect/plus/plus_cam_ratio.h"
#include "core/dialect/plus/plus_cam_dolly.h"
#include "core/dialect/plus/plus_cam_loc.h"
#include "core/dialect/plus/plus_cam_move.h"
#include "core/dialect/plus/plus_cam_orbit.h"
#include "core/dialect/plus/plus_cam_piv_pnt.h"
#include "core/dialect/plus/plus_cam_reset.h"
#include "core/dialect/plus/plus_cam_select.h"
#include "core/dialect/plus/plus_cam_shake.h"
#include "core/dialect/plus/plus_cam_view.h"
#include "core/dialect/plus/plus_cam_zoom.h"
#include "core/dialect/plus/plus_camera_save.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/settings/settings.h"
#include "plus_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;
namespace cell = memory::cell;

// 'Z' holds the zoom, a sixteenth of what the record stores: the reset value 256 in word 35 is
// written here as 16.
constexpr const char* kResetText =
    "'P':[699.84,480,13632],'U':[0,1,0],'R':[1,0,0],'V':[0,0,1],'L':true,'Z':16,'RX':0,'RY':0,'RZ':0";

// Most checks read the raw camera records. In the words used here, 0 to 2 are the position, 3 to 5
// the view direction, 6 to 8 up, 9 to 11 right, 12 to 14 the look-at point, 16 the aspect, 27 the
// view lock, 29 the dolly rate, 30 and 31 the shake, 32 to 34 the rotations and 35 the zoom times
// 16.
class CameraTest : public testing::PlusFixture {
 protected:
  // The writer is process-wide and captures this fixture, so the destructor has to remove it
  // before the clipboard vector goes away. Resetting all eight cameras gives every test the same
  // starting position, directions and zoom.
  CameraTest() {
    apple2helpers::SetClipboardWriter([this](const std::string& text) {
      clipboard.push_back(text);
      return Error();
    });
    for (int n = 0; n < 8; n++) Reset(n);
  }
  // The perspective setting is a global that one test switches off; putting it back keeps later
  // tests independent of their order.
  ~CameraTest() override {
    apple2helpers::SetClipboardWriter(nullptr);
    settings::AllowPerspectiveChanges = true;
  }
  // An n of -1 is meant to work as well: it gives the record directly below camera 0, which the
  // aspect test reads along with the eight.
  static int Record(int n) { return cell::GFXCameraRecords + cell::CameraRecordWords * n; }
  // The cell holds the bit pattern of a double, so it is reinterpreted and not converted. Words
  // that hold plain integers, such as 27 and 30, have to be read with Cell instead.
  double Word(int camera, int word, int slot = 0) { return std::bit_cast<double>(Cell(Record(camera) + word, slot)); }
  void SetWord(int camera, int word, double v) { SetCell(Record(camera) + word, std::bit_cast<uint64_t>(v)); }
  // The reset command acts on the selected camera, so the selection is switched for the call and
  // then put back; a test can reset camera 2 without losing its own choice. Mode ALL leaves
  // aspect, dolly rate, shake and rotations as they were, so those values carry over from one case
  // to the next.
  void Reset(int camera) {
    const uint64_t selected = Cell(cell::CameraConfigure);
    SetCell(cell::CameraConfigure, static_cast<uint64_t>(camera));
    Type("@camera.reset{\"ALL\"}");
    SetCell(cell::CameraConfigure, selected);
  }
  // The words stay raw bits so that two snapshots compare exactly, without the rounding or
  // not-a-number rules of doubles.
  std::vector<uint64_t> Words(int camera) {
    std::vector<uint64_t> w;
    for (int i = 0; i < cell::CameraRecordWords; i++) w.push_back(Cell(Record(camera) + i));
    return w;
  }
  std::vector<std::string> clipboard;
};

// Numbers are cut to whole ones and wrapped by eight, for the configured camera and the viewed one
// alike: 9 gives 1, -3 gives 5, 7.9 gives 7, and 1e12 gives 0 because it is a multiple of eight.
TEST_F(CameraTest, SelectionIsAlwaysOneOfTheEightCameras) {
  PlusCamSelect select;
  PlusCamView view;
  const struct {
    const char* n;
    uint64_t want;
  } cases[] = {{"9", 1}, {"8", 0}, {"-3", 5}, {"-8", 0}, {"1e12", 0}, {"7.9", 7}, {"", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call(select, {N(c.n)}).second, "(none)") << c.n;
    EXPECT_EQ(Cell(cell::CameraConfigure), c.want) << c.n;
    Call(view, {N(c.n)});
    EXPECT_EQ(Cell(cell::CameraView), c.want) << c.n;
  }
  // A poked cell still names a camera of the area: its non-negative remainder.
  const struct {
    uint64_t poked;
    int camera;
  } poked[] = {{~uint64_t{0}, 7}, {(uint64_t{1} << 40) + 3, 3}, {uint64_t{1} << 63, 0}};
  // All bits set leaves 7 whether the cell is read as signed (-1) or unsigned, and 2^40 + 3 leaves
  // 3. The stray write to look for is one that lands in another camera's record or outside the
  // eight.
  for (const auto& p : poked) {
    SetCell(cell::CameraConfigure, p.poked);
    std::vector<int64_t> written;
    // The callback collects each write from the text camera's record up to the selection cell, so
    // a location command that touches more than its three words is caught too.
    mm->SetCallback(
        [&](int, int64_t g, uint64_t) {
          if (g >= cell::TextCameraRecord && g <= cell::CameraConfigure) written.push_back(g);
        },
        0);
    Type("@camera.location{1,2,3}");
    // The callback refers to a vector local to this loop pass, so it is removed before the
    // assertion below can leave the function.
    mm->SetCallback(nullptr, 0);
    ASSERT_EQ(written.size(), 3u) << p.poked;
    for (int64_t g : written) EXPECT_TRUE(g >= Record(p.camera) && g < Record(p.camera) + 3) << std::hex << g;
    EXPECT_EQ(Word(p.camera, 2), 3);
  }
}

// Camera 2 is the one selected; the records of cameras 0 and 1 are snapshots that must stay equal
// bit for bit after each command.
TEST_F(CameraTest, EachCommandChangesItsWordsOfTheSelectedCameraOnly) {
  Type("@camera.select{2}");
  const std::vector<uint64_t> zero = Words(0), one = Words(1);
  const struct {
    const char* line;
    std::vector<std::pair<int, double>> words;  // word and value afterwards
  } cases[] = {
      {"@camera.location{1,2,3}", {{0, 1}, {1, 2}, {2, 3}, {12, 699.84}}},
      {"@camera.pivpnt{4,5,6}", {{12, 4}, {13, 5}, {14, 6}, {0, 699.84}}},
      {"@camera.move{10,20,30}", {{0, 709.84}, {1, 500}, {2, 13602}, {12, 709.84}, {13, 500}, {14, -30}}},
      {"@camera.zoom{1}", {{35, 16}}},
      {"@camera.dolly{2.5}", {{29, 2.5}}},
      {"@camera.rotate{0,0,0}", {{32, 0}, {3, 0}, {4, 0}, {5, 1}, {7, 1}, {9, 1}}},
      {"@camera.rotate{90,0,0}", {{32, 90}, {5, std::cos(M_PI / 2)}, {4, 1}}},
  };
  // Location leaves the look-at point alone, while move shifts both by the same amount, with z
  // counted along the view: 13632 - 30 = 13602 for the position and 0 - 30 = -30 for the look-at
  // point. The tolerance is needed because the cosine of 90 degrees does not come out as exactly
  // 0.
  for (const auto& c : cases) {
    Reset(2);
    Type(c.line);
    for (auto [word, value] : c.words) EXPECT_NEAR(Word(2, word), value, 1e-9) << c.line << " word " << word;
    EXPECT_EQ(Words(0), zero) << c.line;
    EXPECT_EQ(Words(1), one) << c.line;
  }
  Type("@camera.shake{5.7,2.5}");
  // The frame count is stored as a plain integer, hence Cell; the strength next to it is a double,
  // hence Word.
  EXPECT_EQ(Cell(Record(2) + 30), 5u) << "frames are a whole number";
  EXPECT_EQ(Word(2, 31), 2.5);

  // A quarter orbit about the up direction keeps the distance to the look-at point.
  Reset(2);
  Type("@camera.orbit{0,90}");
  // All of the 13632 units along z have moved to x. The absolute value leaves open to which side
  // the camera swings.
  EXPECT_NEAR(std::abs(Word(2, 0) - 699.84), 13632, 1e-6);
  EXPECT_NEAR(Word(2, 1), 480, 1e-6);
  EXPECT_NEAR(Word(2, 2), 0, 1e-6);
  EXPECT_EQ(Word(2, 12), 699.84);
}

TEST_F(CameraTest, ResultsAndCountErrors) {
  PlusCamLoc location;
  PlusCamMove move;
  PlusCamPivPnt pivot;
  PlusCamOrbit orbit;
  PlusCamDolly dolly;
  PlusCamAng rotate;
  PlusCamZoom zoom;
  PlusCamShake shake;
  PlusCamReset reset;
  PlusCamAspect aspect;
  PlusBlockPC noaspect;
  const struct {
    dialect::CoreFunction* fn;
    std::vector<testing::Arg> args;
    std::string want;
  } cases[] = {
      {&location, {N("1"), N("2"), N("3")}, "1"}, {&move, {N("0"), N("0"), N("0")}, "1"},
      {&pivot, {N("1"), N("2"), N("3")}, "1"},    {&orbit, {N("0"), N("0")}, "1"},
      {&dolly, {N("0")}, "1"},                    {&reset, {S("sideways")}, "1"},
      {&rotate, {N("0"), N("0"), N("0")}, "(none)"},
      {&zoom, {N("16")}, "(none)"},               {&shake, {N("0"), N("0")}, "(none)"},
      {&aspect, {N("1.458")}, "(none)"},          {&noaspect, {N("0")}, "(none)"},
  };
  // Each command runs in query mode, as inside an expression, and the top of its stack is the
  // value it gives. Some push 1 and others push nothing. An unknown reset mode still answers 1.
  for (const auto& c : cases) {
    types::TokenList params;
    for (const auto& a : c.args) params.Push(types::NewToken(a.type, a.text));
    c.fn->SetEntity(ent.get());
    c.fn->SetQuery(true);
    EXPECT_OK(c.fn->FunctionExecute(params)) << c.fn->GetName();
    EXPECT_EQ(c.fn->GetStack()->Size() ? c.fn->GetStack()->Content.back()->Content : "(none)", c.want)
        << c.fn->GetName();
  }
  // A call refused for its parameter count must not have written part of its values, so the whole
  // record is compared afterwards.
  const std::vector<uint64_t> before = Words(0);
  EXPECT_EQ(Call(shake, {N("5")}).first.Text(), "Function CAMLOC expects at least 2 parameter(s).");
  EXPECT_EQ(Call(location, {N("1"), N("2")}).first.Text(), "Function CAMLOC expects at least 3 parameter(s).");
  EXPECT_EQ(Call(aspect, {N("1"), N("2"), N("3")}).first.Text(), "Function CAMZOOM expects at most 2 parameter(s).");
  EXPECT_EQ(Words(0), before);
}

// Zoom 3 stores 48, so finding 256 afterwards proves that the mode was recognised in each
// spelling.
TEST_F(CameraTest, ResetTakesItsModeInAnyCase) {
  for (const char* mode : {"zoom", "Zoom", "ZOOM"}) {
    Type("@camera.zoom{3}");
    ConsoleCapture capture;
    Type(std::string("@camera.reset{\"") + mode + "\"}");
    EXPECT_EQ(Word(0, 35), 256) << mode;
    EXPECT_EQ(capture.Output(), "") << "nothing on the terminal without -verbose";
  }
  // Nothing resets aspect, dolly rate, shake or the rotations.
  Type("@camera.location{1,2,3}:@camera.pivpnt{4,5,6}:@camera.rotate{10,0,0}:@camera.dolly{7}:@camera.aspect{2}");
  // The modes are tried from narrow to wide on one changed camera. LOC brings back the position
  // but not the look-at point, ANGLE then restores the look-at point and the directions, and ALL
  // still leaves rotation 10, dolly rate 7 and aspect 2.
  Type("@camera.reset{\"LOC\"}");
  EXPECT_EQ(Word(0, 2), 13632);
  EXPECT_EQ(Word(0, 12), 4);
  Type("@camera.reset{\"ANGLE\"}");
  EXPECT_EQ(Word(0, 12), 699.84);
  EXPECT_EQ(Word(0, 5), 1);
  Type("@camera.reset{\"ALL\"}");
  EXPECT_EQ(Word(0, 32), 10);
  EXPECT_EQ(Word(0, 29), 7);
  EXPECT_EQ(Word(0, 16), 2);
  EXPECT_EQ(Word(0, 18), 15000);
  const std::vector<uint64_t> reset = Words(0);
  // An unknown mode is accepted without an error and changes no word.
  Type("@camera.reset{\"sideways\"}");
  EXPECT_EQ(Words(0), reset);
}

// In an expression without a parameter the command saves: it returns the text and puts the same
// text on the clipboard. Given a text, it restores the camera from it and returns 0.
TEST_F(CameraTest, ParamsSaveToTextAndClipboardAndRestore) {
  auto [text, err] = Eval("@camera.params{}");
  ASSERT_OK(err);
  EXPECT_EQ(text->Content, kResetText);
  EXPECT_EQ(clipboard, std::vector<std::string>{kResetText});
  EXPECT_EQ(text->Type, types::TokenType::STRING);

  // The same text back leaves the camera as it was.
  const std::vector<uint64_t> before = Words(0);
  PlusCameraSave params;
  {
    ConsoleCapture capture;
    EXPECT_EQ(Call(params, {S(kResetText)}).second, "0");
    EXPECT_EQ(capture.Output(), "") << "nothing on the terminal without -verbose";
  }
  // Comparing the whole record shows that the round trip loses nothing, including the zoom, which
  // is divided by 16 on the way out and multiplied again on the way in.
  EXPECT_EQ(Words(0), before);

  Type("@camera.zoom{1}");
  EXPECT_EQ(Word(0, 35), 16);
  EXPECT_NE(Eval("@camera.params{}").first->Content.find("'Z':1,"), std::string::npos);

  // A camera holding a word that is not a number saves as nothing, and the clipboard keeps what it had.
  clipboard.clear();
  // The bad value sits in the y position, one of the saved fields, so the whole text is given up
  // and not just that field.
  SetWord(0, 1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Eval("@camera.params{}").first->Content, "");
  EXPECT_TRUE(clipboard.empty());
}

TEST_F(CameraTest, BadParamsTextZeroesTheNineFields) {
  // Besides plain rubbish these cover a number too large for a double, a number where the view
  // lock wants true or false, and a million open brackets, which would exhaust the stack of a
  // parser that recurses without a limit.
  const std::string texts[] = {"garbage", "", "{}", "'Z':1e999", "'L':1", std::string(1 << 20, '[')};
  PlusCameraSave params;
  for (const std::string& text : texts) {
    // Nonzero values come first, so that a zero afterwards must come from the restore. Aspect and
    // look-at point are set to values of their own to show that words outside the text survive.
    Reset(0);
    Type("@camera.aspect{1.8}:@camera.pivpnt{4,5,6}");
    ConsoleCapture quiet;
    EXPECT_EQ(Call(params, {S(text)}).second, "0");
    for (int w : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 32, 33, 34})
      EXPECT_EQ(Word(0, w), 0) << text.substr(0, 10) << " " << w;
    EXPECT_EQ(Cell(Record(0) + 27), 0u) << "view lock of " << text.substr(0, 10);
    EXPECT_EQ(Word(0, 12), 4) << "the look-at point is not part of the text";
    EXPECT_EQ(Word(0, 16), 1.8);
    EXPECT_EQ(Word(0, 15), 60);
    EXPECT_EQ(Word(0, 17), 12750);
  }
  // Statement form with empty braces restores from {}.
  Reset(0);
  ConsoleCapture quiet;
  // The same empty braces save in an expression but restore as a statement, so here the zoom drops
  // to 0.
  Type("@camera.params{}");
  EXPECT_EQ(Word(0, 35), 0);
}

TEST_F(CameraTest, SavedTextRestoresThroughAVariable) {
  Type("@camera.reset{\"ALL\"}:@camera.location{1,2,3}:@camera.zoom{2}");
  Type("A$=@camera.params{}");
  auto [saved, err] = Eval("A$");
  ASSERT_OK(err);
  EXPECT_TRUE(saved->Content.starts_with("'P':[1,2,3]")) << saved->Content;
  EXPECT_NE(saved->Content.find("'Z':2"), std::string::npos);
  // A single entry: the assignment saved once, and reading A$ back does not run the command again.
  EXPECT_EQ(clipboard, std::vector<std::string>{saved->Content});
  Type("@camera.reset{\"ALL\"}");
  EXPECT_EQ(Word(0, 0), 699.84);
  ConsoleCapture quiet;
  // The parameter turns the call into a restore even inside an expression, so B gets 0 and not a
  // text. Zoom 2 comes back as 2 * 16 = 32 in word 35.
  Type("B=@camera.params{A$}");
  EXPECT_EQ(Eval("B").first->Content, "0");
  EXPECT_EQ(Word(0, 0), 1);
  EXPECT_EQ(Word(0, 1), 2);
  EXPECT_EQ(Word(0, 2), 3);
  EXPECT_EQ(Word(0, 35), 32);
}

TEST_F(CameraTest, AspectOfEveryRecordOfOneSlot) {
  // Nine aspects per slot: the record below camera 0 first, then the eight cameras.
  auto aspects = [&](int slot) {
    std::vector<double> a;
    for (int n = -1; n < 8; n++) a.push_back(std::bit_cast<double>(Cell(Record(n) + 16, slot)));
    return a;
  };
  const std::vector<double> slot0 = aspects(0), slot3 = aspects(3);
  Type("@camera.aspect{-1,1.8}");
  EXPECT_EQ(aspects(0), slot0) << "a negative slot names none";
  EXPECT_EQ(aspects(3), slot3);
  Type("@camera.aspect{1.8}");
  EXPECT_EQ(aspects(0), std::vector<double>(9, 1.8));
  EXPECT_EQ(aspects(3), slot3);
  // Slot 13 lands on slot 3, ten lower. With a single parameter, as above, the number is the
  // aspect and the own slot is meant.
  Type("@camera.aspect{13,2.5}");
  EXPECT_EQ(aspects(3), std::vector<double>(9, 2.5));
  EXPECT_EQ(aspects(0), std::vector<double>(9, 1.8));
}

// The argument reads the other way round from the setting: 1 forbids the hot key's aspect changes
// and 0 allows them again.
TEST_F(CameraTest, NoAspectSwitchesTheHotKeyOnly) {
  Type("@system.noaspect{1}");
  EXPECT_FALSE(settings::AllowPerspectiveChanges);
  Type("@camera.aspect{1.5}");
  EXPECT_EQ(Word(0, 16), 1.5) << "the command works either way";
  Type("@system.noaspect{0}");
  EXPECT_TRUE(settings::AllowPerspectiveChanges);
}

}  // namespace
}  // namespace kestrodyn::plus
