// The editor's loop: keys through the listener, the hooks and the key map, typing at the last column, cursor-move
// reports, the mouse, the graphics layers hidden and given back, and a restart request ending a run that waits for
// a key.
#include <gtest/gtest.h>

#include "core/editor/core_edit.h"
#include "core/memory/cells.h"
#include "core/memory/key_codes.h"
#include "editor_fixture.h"

namespace kestrodyn::editor {
namespace {

using testing::EditorFixture;

// Records what the loop reports; handles the keys it is told to.
class RecordingListener final : public CoreEditListener {
 public:
  void OnEditorBegin(CoreEdit&) override { events.push_back("begin"); }
  void OnEditorChange(CoreEdit&) override { events.push_back("change"); }
  void OnEditorExit(CoreEdit&) override { events.push_back("exit"); }
  // Returns true for the one key in handled, which tells the loop to go no further with it. Escape
  // calls Done here, so a test ends its run by queuing Escape last.
  bool OnEditorKeypress(CoreEdit& e, int32_t key) override {
    events.push_back("key " + std::to_string(key));
    if (key == memory::key::Escape) e.Done();
    return key == handled;
  }
  void OnEditorMove(CoreEdit&) override { events.push_back("move"); }
  // The button states become two letters, so left down with right up reads "click L-" and both up
  // reads "click --". MX and MY are copied at this moment because the editor's mouse cell has
  // moved on by the time the test looks.
  void OnMouseClick(CoreEdit& e, bool left, bool right) override {
    events.push_back(std::string("click ") + (left ? "L" : "-") + (right ? "R" : "-"));
    clickedAt.emplace_back(e.MX, e.MY);
  }
  void OnMouseMove(CoreEdit& e, int64_t x, int64_t y) override {
    events.push_back("mouse " + std::to_string(x) + "," + std::to_string(y));
    if (setsMouseMoved) e.MouseMoved = true;
  }
  // The default -1 equals no key these tests feed, so the listener claims nothing until a test
  // names a key.
  int32_t handled = -1;
  bool setsMouseMoved = false;
  std::vector<std::string> events;
  // The editor's mouse cell as each click was reported.
  std::vector<std::pair<uint64_t, uint64_t>> clickedAt;

  int Count(const std::string& what) const { return static_cast<int>(std::count(events.begin(), events.end(), what)); }
};

class CoreEditLoop : public EditorFixture {
 protected:
  // The editor is handed the address of the fixture's listener. Each test holds its editor in a
  // local variable, so the editor is gone before the listener is.
  std::unique_ptr<CoreEdit> Make(const std::string& text) {
    auto e = NewCoreEdit(*ent, "Loop", text, true, false);
    e->SetEventHandler(&listener);
    return e;
  }
  RecordingListener listener;
};

TEST_F(CoreEditLoop, ListenerHookAndKeyMapInTurn) {
  auto e = Make("");
  int hooked = 0;
  e->RegisterCommand('a', "A", false, [&hooked](CoreEdit&) { hooked++; });
  // The large step tells the two hooks apart: if the listener's claim on 'x' were ignored, hooked
  // would end at 101 instead of 1.
  e->RegisterCommand('x', "X", false, [&hooked](CoreEdit&) { hooked += 100; });
  listener.handled = 'x';
  Type("xaby");
  Keys({memory::key::Tab, memory::key::Delete, memory::key::Insert, memory::key::Escape});
  e->Run();
  EXPECT_EQ(hooked, 1) << "the listener's key skips its hook; the hooked key runs its hook";
  EXPECT_EQ(e->GetText(), "by") << "a hooked key types nothing; Tab, Delete and Insert change nothing";
  EXPECT_FALSE(RanOut());
}

// The cursor stops at the last column: typing there is refused with the error beep, and what was typed before it
// keeps its order, in insert and in overwrite mode.
TEST_F(CoreEditLoop, TypingPastTheLastColumnKeepsTheOrder) {
  const int64_t toneCell = memory::MemoryMap::MEMBASE(0) + memory::cell::SpeakerTone;
  for (const bool overwrite : {false, true}) {
    // With the cursor at kMaxColumns - 2 one character still fits. 'A' lands there and moves the
    // cursor to the last column, where B, C and D are refused. Inserting gives "A"; overwriting
    // replaces the x of "xyz" and gives "Ayz".
    auto e = Make(std::string(kMaxColumns - 2, '.') + (overwrite ? "xyz" : ""));
    e->Overwrite = overwrite;
    e->GotoColumn(kMaxColumns - 2);
    // Zeroed in each round, so the 200 read at the end comes from this round's refused keys and
    // not from the round before.
    mm->WriteGlobal(toneCell, 0);
    Type("ABCD");
    Key(memory::key::Escape);
    e->Run();
    // Decoding drops any attribute codes, so an offset into the line counts characters. The text
    // is ASCII, which makes bytes and columns agree.
    const std::string line = utils::EncodeUTF8(e->ProcessHighlight(0, e->Content[0]).Data.Runes);
    EXPECT_EQ(line.substr(kMaxColumns - 2), overwrite ? "Ayz" : "A") << overwrite;
    EXPECT_EQ(e->Column, kMaxColumns - 1) << overwrite;
    EXPECT_EQ(mm->ReadGlobal(toneCell), 200u) << "the error beep";
    EXPECT_FALSE(RanOut());
  }
}

TEST_F(CoreEditLoop, MovesReportedOnlyWhenTheCursorMoves) {
  auto e = Make("ab\ncd");
  Keys({memory::key::Right, memory::key::Tab, memory::key::Down, memory::key::Down, memory::key::Escape});
  e->Run();
  EXPECT_EQ(listener.Count("move"), 2) << "the second down step and Tab move nothing";
  EXPECT_EQ(listener.events.front(), "begin");
  EXPECT_EQ(listener.events.back(), "exit");
}

TEST_F(CoreEditLoop, ARunAlreadyStoppedOnlySetsUpAndGivesBack) {
  auto e = Make("text");
  std::vector<bool> before = ent->GetGFXLayerState();
  ASSERT_GE(before.size(), 2u);
  // One layer on and one off, so giving back all on or all off would not pass for giving back the
  // saved state.
  before[0] = true;
  before[1] = false;
  ent->SetGFXLayerState(before);
  // Run does not set Running back to true, so the loop body is skipped while the set-up before it
  // and the restoring after it still happen.
  e->Running = false;
  apple2helpers::PutStr(*ent, "OLD");
  e->Run();
  EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "exit"}));
  EXPECT_EQ(Shown("OLD"), 0) << "the window is cleared";
  EXPECT_EQ(Shown("Loop"), 0) << "nothing is drawn";
  EXPECT_EQ(ent->GetGFXLayerState(), before);
  EXPECT_NE(Layer().Data.Read(types::TextBuffer::kFlags) & types::TextBuffer::kCopyAllowed, 0u);
}

TEST_F(CoreEditLoop, LayersHiddenWhileRunning) {
  auto e = Make("");
  std::vector<bool> before = ent->GetGFXLayerState();
  for (size_t i = 0; i < before.size(); i++) before[i] = i % 2 == 0;
  ent->SetGFXLayerState(before);
  // Positions without a layer read false.
  before = ent->GetGFXLayerState();
  // At least one layer must be on, or finding them all off during the run would prove nothing.
  ASSERT_NE(std::count(before.begin(), before.end(), true), 0);
  std::vector<bool> during;
  // Starts as true, and during starts empty, so both checks fail if the hook never runs.
  bool copy = true;
  // A hook runs inside the loop, which makes it the place to sample the state in the middle of a
  // run. It calls Done itself, so no Escape is needed.
  e->RegisterCommand(memory::key::F0 + 2, "Look", true, [&](CoreEdit& ed) {
    during = ent->GetGFXLayerState();
    copy = (Layer().Data.Read(types::TextBuffer::kFlags) & types::TextBuffer::kCopyAllowed) != 0;
    ed.Done();
  });
  Key(memory::key::F0 + 2);
  e->Run();
  EXPECT_EQ(during, std::vector<bool>(before.size(), false));
  EXPECT_FALSE(copy) << "no mouse copy of the text while the editor runs";
  EXPECT_EQ(ent->GetGFXLayerState(), before);
}

TEST_F(CoreEditLoop, SeventeenVisibleHooksTakeThreeFooterRows) {
  auto e = Make("");
  // At eight hooks a row, 17 fill two rows and leave one for a third, hence a ReservedBot of 3.
  // The null functions are never called, as no key is fed.
  for (int i = 0; i < 17; i++) e->RegisterCommand(0xE041 + i, "H", true, nullptr);
  // Taken before the run, because the height must be back to this value once the footer rows are
  // no longer needed.
  const int64_t height = e->Height;
  e->Running = false;
  e->Run();
  EXPECT_EQ(e->ReservedBot, 3);
  EXPECT_EQ(e->Height, height);
}

TEST_F(CoreEditLoop, MouseClickReportedBeforeMove) {
  auto e = Make("");
  Mouse(12, 7, true);
  Key(memory::key::Escape);
  e->Run();
  const auto click = std::find(listener.events.begin(), listener.events.end(), "click L-");
  const auto move = std::find(listener.events.begin(), listener.events.end(), "mouse 12,7");
  ASSERT_NE(click, listener.events.end());
  ASSERT_NE(move, listener.events.end());
  // Both iterators point into the same vector, so comparing them compares the order in which the
  // events were reported.
  EXPECT_LT(click, move);
  EXPECT_EQ(e->MX, 12u);
  EXPECT_EQ(e->MY, 7u);
}

TEST_F(CoreEditLoop, APressAndItsReleaseBetweenTwoPollsAreAClickWhereThePressWas) {
  auto e = Make("");
  // The whole step runs between two polls, so the loop finds the press, the release and the later
  // move to column 31 all at once. It must still replay them in order: the press and the release
  // both at 30,9, and then the move to 31,9.
  Then([this] {
    mm->IntSetMouseX(0, 30);
    mm->IntSetMouseY(0, 9);
    mm->IntSetMouseButtons(0, true, false);
    mm->IntSetMouseButtons(0, false, false);
    mm->IntSetMouseX(0, 31);
  });
  Key(memory::key::Escape);
  e->Run();
  std::vector<std::string> mouse;
  for (const std::string& ev : listener.events)
    if (ev.starts_with("click") || ev.starts_with("mouse")) mouse.push_back(ev);
  EXPECT_EQ(mouse, (std::vector<std::string>{"click L-", "mouse 30,9", "click --", "mouse 31,9"}));
  EXPECT_EQ(listener.clickedAt, (std::vector<std::pair<uint64_t, uint64_t>>{{30, 9}, {30, 9}}));
  EXPECT_EQ(e->MX, 31u);
}

TEST_F(CoreEditLoop, ClicksMadeBeforeTheEditorOpensAreNotItsOwn) {
  // Press and release come before the editor exists, so the run must start from the present button
  // state and not from what was recorded earlier.
  mm->IntSetMouseButtons(0, true, false);
  mm->IntSetMouseButtons(0, false, false);
  auto e = Make("");
  Key(memory::key::Escape);
  e->Run();
  EXPECT_EQ(listener.Count("click L-"), 0);
}

TEST_F(CoreEditLoop, MouseRestingOnAnEdgeRowScrolls) {
  std::string text;
  for (int i = 0; i < 60; i++) text += "line " + std::to_string(i) + "\n";
  auto e = Make(text);
  // Makes the listener set MouseMoved on the editor from within its own mouse report.
  listener.setsMouseMoved = true;
  Mouse(5, 47);
  // Each idle poll on the bottom row adds a down key; fifty polls pass before the last step.
  for (int i = 0; i < 50; i++) Then([] {});
  Key(memory::key::Escape);
  e->Run();
  EXPECT_GE(e->Line, 48);
  EXPECT_GT(e->Voffset, 0) << "the cursor went past the window";
}

TEST_F(CoreEditLoop, KeysTakeTheCommandBufferAlong) {
  auto e = Make("");
  // Each key the run takes also removes one character from the front of this buffer. The keys a, b
  // and Escape remove "PRI" and leave "NT".
  ent->SetBuffer(runestring::Cast("PRINT"));
  Type("ab");
  Key(memory::key::Escape);
  e->Run();
  EXPECT_EQ(ent->GetBuffer().String(), "NT");
}

TEST_F(CoreEditLoop, RestartEndsAWaitingRun) {
  auto e = Make("");
  Type("a");
  // No Escape is queued after this, so the restart request is what ends the wait for the next key.
  // The run still leaves by its normal way out and reports "exit".
  Then([this] { mm->IntSetSlotRestart(0, true); });
  e->Run();
  EXPECT_EQ(e->GetText(), "a");
  EXPECT_FALSE(e->Running);
  EXPECT_EQ(listener.events.back(), "exit");
  mm->IntSetSlotRestart(0, false);
}

}  // namespace
}  // namespace kestrodyn::editor
