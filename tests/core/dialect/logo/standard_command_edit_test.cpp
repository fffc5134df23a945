// EDIT on a real Logo slot, keys fed through the slot's key buffer: the editor's title, colours and actions, the
// text it opens, accepting and leaving, the command prompt, F5, the paste into the line buffer, the meta-key
// setting given back on every way out, and the accepted text applied as LOAD applies a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/panic.h"
#include "core/dialect/logo/standard_command_edit.h"
#include "core/dialect/logo/workspace_files.h"
#include "core/editor/core_edit.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/interfaces/dyna_coder.h"
#include "core/memory/key_codes.h"
#include "core/settings/settings.h"
#include "support/key_script.h"
#include "workspace_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

using memory::key::Escape;
using memory::key::Return;

// EDIT runs here with nobody at the keyboard: keys and checks are queued first, then Run starts
// the editor, and each sleep of its waits plays the next step. Queue order is therefore the order
// of events, and a check queued with Then sees the editor between two keys. A script has to end
// with a way out of the editor, since Run returns only after that. What was applied is then read
// from the screen, the procedures and the variables. The tests of the opened text and of the mouse
// call the code directly, without a script.
constexpr int64_t kF2 = memory::key::F2;
constexpr int64_t kF5 = memory::key::F5;

// The slot's clock, with each sleep of a wait playing the next step of the key script.
class EditScriptClock final : public Clock {
 public:
  EditScriptClock(StepClock& slotClock, kestrodyn::testing::KeyScript& script) : slot_(slotClock), script_(script) {}
  // Time is the slot's own counter, so waits cost no real time.
  int64_t NowNanos() override { return slot_.now; }
  void Sleep(std::chrono::nanoseconds d) override {
    // The time has to move here, or a wait that goes by NowNanos would make no progress. It moves
    // before the step is fed, so the step already sees the later time.
    slot_.now += d.count();
    script_.Feed();
  }

 private:
  // Both references are borrowed from the fixture that holds this clock as a member.
  StepClock& slot_;
  kestrodyn::testing::KeyScript& script_;
};

class EditTest : public WorkspaceTest, protected kestrodyn::testing::KeyScript {
 protected:
  EditTest() {
    // A plain pointer for the script to feed its keys through; mm keeps ownership.
    scriptMap = mm.get();
    // scriptClock is declared at the end of the class but is already built here, as members are
    // initialised before the constructor body runs.
    apple2helpers::SetClock(scriptClock);
    settings::DisableMetaMode = false;
  }
  ~EditTest() override {
    // The clipboard reader and the meta setting live outside the fixture, so they are put back
    // even when a test stops early; otherwise the next test would inherit them.
    apple2helpers::SetClipboardReader(nullptr);
    settings::DisableMetaMode = false;
  }

  // The cast to a reference throws if the command under edit is of another type, so a wrong
  // registration cannot go unnoticed.
  StandardCommandEDIT& Edit() { return dynamic_cast<StandardCommandEDIT&>(*dialect->Commands.Get("edit")); }
  // Meant for Then steps and for after Run, once the command has made its editor.
  editor::CoreEdit& Editor() { return *Edit().edit; }
  // The prompt of Escape answered with the text.
  void Prompt(const std::string& text) {
    Key(memory::key::Escape);
    KeyScript::Type(text);
    Key(memory::key::Return);
  }
  void DefineSquare() {
    for (const char* line : {"to square :n", "fd :n", "end"}) ASSERT_EQ(Run(line), kNoErrors);
  }

  EditScriptClock scriptClock{clock, *this};
};

TEST_F(EditTest, TitleColoursAndActionsInKeyOrder) {
  // Queued before Run because edit does not return until the script leaves it. An x at the prompt
  // leaves without applying.
  Prompt("x");
  // A word, a list and a number after edit raise no error and do not reach the text, which is
  // still empty at the end.
  EXPECT_EQ(Run("edit \"these [inputs] 3"), kNoErrors);
  EXPECT_FALSE(RanOut());
  editor::CoreEdit& e = Editor();
  EXPECT_EQ(e.Title, "EDIT (F2=Accept Changes, ESC=Cancel)");
  EXPECT_TRUE(e.Mutable);
  EXPECT_TRUE(e.Highlight);
  EXPECT_EQ((std::vector<int64_t>{e.BarBG, e.BarFG, e.BGColor, e.FGColor, e.SelBG, e.SelFG}),
            (std::vector<int64_t>{5, 15, 2, 15, 2, 14}));
  EXPECT_EQ(e.EventHandler, &Edit());
  EXPECT_EQ(e.Parent, &Edit());
  // All hooks are copied out and compared as one list, so an extra or a missing action fails as
  // well as a wrong one.
  std::vector<std::pair<int32_t, std::string>> hooks;
  for (const auto& [key, hook] : e.Hooks) {
    EXPECT_TRUE(hook.Visible) << hook.Description;
    hooks.emplace_back(key, hook.Description);
  }
  EXPECT_EQ(hooks, (std::vector<std::pair<int32_t, std::string>>{
                       {memory::key::CtrlShift('C'), "Copy"}, {memory::key::CtrlShift('K'), "Kill"}, {memory::key::CtrlShift('O'), "Save"},
                       {memory::key::CtrlShift('Q'), "Quit"}, {memory::key::CtrlShift('S'), "Select"}, {memory::key::CtrlShift('U'), "Unkill"},
                       {memory::key::CtrlShift('V'), "Paste"}, {memory::key::CtrlShift('W'), "Where"}, {memory::key::CtrlShift('X'), "Cut"},
                       {memory::key::CtrlShift('Y'), "Redo"}, {memory::key::CtrlShift('Z'), "Undo"}}));
  EXPECT_EQ(e.GetText(), "") << "an empty workspace opens one empty line";
}

TEST_F(EditTest, OpensEveryCommandProcedure) {
  DefineSquare();
  for (const char* line : {"to half :x", "output :x / 2", "end", "to tri", "rt 120", "end"})
    ASSERT_EQ(Run(line), kNoErrors);
  // Hiding tri must not keep it out of the text. half is left out because it outputs a value, and
  // although it was defined between the other two it leaves no gap: one blank line separates the
  // procedures.
  dialect->GetDynaCommand("tri")->SetHidden(true);
  EXPECT_EQ(EditorText(*ent), "TO square :n\r\nFD :n\r\nEND\r\n\r\nTO tri\r\nRT 120\r\nEND")
      << "buried ones too, reporters not";
}

// applied tells whether the text must have been run on leaving. Once there is a change, x at the
// prompt and Quit ask a question first, so leave then holds the answer too; a bare Return counts
// as no.
struct LeaveCase {
  const char* name;
  std::vector<int64_t> change{};  // keys typed before leaving
  std::vector<int64_t> leave{};
  bool applied = false;
};

TEST_F(EditTest, AcceptingAppliesTheTextLeavingAppliesNothing) {
  const LeaveCase cases[] = {
      {.name = "F2", .leave = {kF2}, .applied = true},
      {.name = "Save", .change = {' '}, .leave = {memory::key::CtrlShift('O')}, .applied = true},
      {.name = "prompt s, no change", .leave = {memory::key::Escape, 's', memory::key::Return}, .applied = true},
      {.name = "prompt x, no change", .leave = {memory::key::Escape, 'x', memory::key::Return}, .applied = false},
      {.name = "prompt X, a change, Y",
       .change = {' '},
       .leave = {memory::key::Escape, 'X', memory::key::Return, 'Y', memory::key::Return},
       .applied = true},
      {.name = "prompt x, a change, no answer",
       .change = {' '},
       .leave = {memory::key::Escape, 'x', memory::key::Return, memory::key::Return},
       .applied = false},
      {.name = "Quit, no change", .leave = {memory::key::CtrlShift('Q')}, .applied = false},
      {.name = "Quit after Kill, No", .change = {memory::key::CtrlShift('K')}, .leave = {memory::key::CtrlShift('Q'), 'n'}, .applied = false},
      {.name = "Quit, Cancel, then Yes",
       .change = {' '},
       .leave = {memory::key::CtrlShift('Q'), 'c', memory::key::CtrlShift('Q'), 'y'},
       .applied = true},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLogo();
    DefineSquare();
    // The hidden mark serves as a probe: applying the text defines square anew and unhidden, so a
    // mark that is still set proves nothing was applied.
    dialect->GetDynaCommand("square")->SetHidden(true);
    // A DEFINED SQUARE line left over from the setup must not be counted below.
    apple2helpers::Clearscreen(*ent);
    // A blank typed at the end of the first line changes the text, not what it defines.
    Key(memory::key::End);
    for (int64_t k : c.change) Key(k);
    for (int64_t k : c.leave) Key(k);
    EXPECT_EQ(Run("edit"), kNoErrors);
    EXPECT_FALSE(RanOut());
    EXPECT_EQ(Count("DEFINED SQUARE"), c.applied ? 1 : 0);
    EXPECT_EQ(dialect->GetDynaCommand("square")->IsHidden(), !c.applied) << "defined anew";
    // The MONI layer has to be off and special keys heard again whichever way the editor was left.
    EXPECT_FALSE(apple2helpers::GETHUD(*ent, "MONI")->GetActive());
    EXPECT_FALSE(ent->IsIgnoreSpecial());
  }
}

TEST_F(EditTest, AcceptedTextRunsLineByLine) {
  DefineSquare();
  // The first line renamed, a command outside any procedure, a reporter typed in; square itself stays.
  Keys({memory::key::Right, memory::key::Right, memory::key::Right});
  // Three steps to the right pass the word TO and its blank, so this n turns the first line into
  // TO nsquare :n.
  KeyScript::Type("n");
  Key(memory::key::Down);
  // From the first line, two steps down reach END; End and Return then open a line below it,
  // outside the procedure.
  Key(memory::key::Down);
  Key(memory::key::End);
  Key(memory::key::Return);
  KeyScript::Type("make \"z 9");
  Key(memory::key::Return);
  KeyScript::Type("to twice :v");
  Key(memory::key::Return);
  KeyScript::Type("output :v * 2");
  Key(memory::key::Return);
  KeyScript::Type("end");
  // No Return follows the last end, so the final line must be run without a line break after it.
  Key(kF2);
  EXPECT_EQ(Run("edit"), kNoErrors);
  EXPECT_FALSE(RanOut());
  EXPECT_EQ(dialect->GetDynamicCommandDef("nsquare"), (std::vector<std::string>{"TO nsquare :n", "FD :n", "END"}));
  // Renaming in the text defines a second procedure and removes nothing, so square keeps its three
  // lines.
  EXPECT_EQ(dialect->GetDynamicCommandDef("square").size(), 3u);
  EXPECT_EQ(Value(":z"), "9");
  EXPECT_NE(dialect->GetDynaFunction("twice"), nullptr);
  EXPECT_EQ(Count("DEFINED NSQUARE"), 1);
  EXPECT_EQ(Count("DEFINED TWICE"), 1);
}

TEST_F(EditTest, F5SwitchesBetween40And80Columns) {
  // Queues a check instead of making it, so it runs after the key queued before it. want is
  // captured by value because the step runs when this call has long returned.
  const auto columns = [this](int64_t want) {
    Then([this, want] {
      EXPECT_EQ(apple2helpers::GetColumns(*ent), want);
      EXPECT_EQ(Editor().Width, want);
    });
  };
  columns(80);
  Key(kF5);
  columns(40);
  Key(kF5);
  columns(80);
  Prompt("x");
  EXPECT_EQ(Run("edit"), kNoErrors);
  EXPECT_FALSE(RanOut());
}

TEST_F(EditTest, ShiftInsertPastesAtMost64KiBIntoTheLineBuffer) {
  // The clipboard holds 102,400 letters p and then an é. The cut at 65,536 falls among the p,
  // where characters and bytes count the same.
  apple2helpers::SetClipboardReader([] { return Result<std::string>(std::string(100 << 10, 'p') + "é"); });
  Key(memory::key::ShiftInsert);
  size_t pasted = 0;
  // Measured right after the paste key, before the prompt's own keys are fed.
  Then([&] { pasted = ent->GetBuffer().Runes.size(); });
  Prompt("x");
  EXPECT_EQ(Run("edit"), kNoErrors);
  EXPECT_FALSE(RanOut());
  EXPECT_EQ(pasted, size_t{64} << 10);
  EXPECT_EQ(Editor().GetText(), "") << "the paste goes to the line buffer, not into the text";
}

TEST_F(EditTest, MetaModeGivenBackAsItWasOnEveryWayOut) {
  for (const bool before : {false, true}) {
    // The setting is a negative one: before being true means that meta mode was off.
    SCOPED_TRACE(before ? "was off" : "was on");
    for (const char* way : {"accept", "cancel", "panic"}) {
      SCOPED_TRACE(way);
      settings::DisableMetaMode = before;
      // During the edit the setting is true whatever it was before, so writing a fixed false on
      // the way out would fail the case that began with true.
      Then([] { EXPECT_TRUE(settings::DisableMetaMode.load()); });
      const std::string w = way;
      if (w == "accept") Key(kF2);
      if (w == "cancel") Prompt("x");
      // The step runs inside the clock's Sleep, so the exception passes up through the editor's
      // wait and the settings must be given back while the stack unwinds.
      if (w == "panic") Then([] { throw Panic("inside the editor"); });
      try {
        Run("edit");
        // Reached only when nothing was thrown, which must not happen for the panic way.
        EXPECT_NE(w, "panic");
      } catch (const Panic&) {
        EXPECT_EQ(w, "panic");
      }
      EXPECT_FALSE(RanOut());
      EXPECT_EQ(settings::DisableMetaMode.load(), before);
      EXPECT_FALSE(apple2helpers::GETHUD(*ent, "MONI")->GetActive());
      EXPECT_FALSE(ent->IsIgnoreSpecial());
    }
  }
}

TEST_F(EditTest, PromptFindAndReplace) {
  for (const char* line : {"to aa", "rt 1", "end", "to bb", "rt 2", "end"}) ASSERT_EQ(Run(line), kNoErrors);
  // The inner quotes keep rt 2 together as one term, and the lower-case term must find the
  // upper-case RT 2.
  Prompt("f \"rt 2\"");
  Then([this] {
    EXPECT_EQ(Editor().Line, 5);
    EXPECT_EQ(Editor().Column, 0);
  });
  Prompt("r RT FD");
  Key(kF2);
  EXPECT_EQ(Run("edit"), kNoErrors);
  EXPECT_FALSE(RanOut());
  EXPECT_EQ(dialect->GetDynamicCommandDef("bb"), (std::vector<std::string>{"TO bb", "FD 2", "END"}));
  // Words split at blanks outside quotes and lose the quotes, so c"d" joins to cd, while an empty
  // pair still gives a word of its own.
  EXPECT_EQ(CommandWords("  r  \"a b\" c\"d\"  "), (std::vector<std::string>{"r", "a b", "cd"}));
  EXPECT_EQ(CommandWords("f \"\""), (std::vector<std::string>{"f", ""}));
}

TEST_F(EditTest, TheFindOfThePromptRepeatsTheLastTerm) {
  for (const char* line : {"to aa", "rt 1", "end", "to bb", "rt 2", "end"}) ASSERT_EQ(Run(line), kNoErrors);
  Prompt("f rt");
  Then([this] { EXPECT_EQ(Editor().Line, 1); });
  Prompt("f");
  Then([this] { EXPECT_EQ(Editor().Line, 5); });
  Key(memory::key::Escape);
  KeyScript::Type("x");
  Key(memory::key::Return);
  EXPECT_EQ(Run("edit"), kNoErrors);
  EXPECT_FALSE(RanOut());
}

// With the left button held a move selects from the cursor to the mouse cell; the title row is no line.
TEST_F(EditTest, TheMouseSelectsWithTheLeftButtonHeld) {
  StandardCommandEDIT edit;
  auto e = editor::NewCoreEdit(*ent, StandardCommandEDIT::kTitle, "TO AA\r\nRT 1\r\nEND", true, false);
  // With no button held the move changes neither cursor nor selection.
  edit.OnMouseMove(*e, 2, 2);
  EXPECT_FALSE(e->SelMode);
  EXPECT_EQ(e->Line, 0);
  e->MBL = true;
  edit.OnMouseMove(*e, 2, 2);
  EXPECT_TRUE(e->SelMode);
  EXPECT_EQ(std::make_pair(e->SelStartLine, e->SelStartCol), std::make_pair(int64_t{0}, int64_t{0}));
  EXPECT_EQ(std::make_pair(e->Line, e->Column), std::make_pair(int64_t{1}, int64_t{2}));
  EXPECT_EQ(std::make_pair(e->SelEndLine, e->SelEndCol), std::make_pair(int64_t{1}, int64_t{2}));
  // A move onto the title row keeps the cursor and the selection as they were.
  edit.OnMouseMove(*e, 0, 0);
  EXPECT_EQ(std::make_pair(e->Line, e->Column), std::make_pair(int64_t{1}, int64_t{2}));
  EXPECT_EQ(std::make_pair(e->SelStartLine, e->SelStartCol), std::make_pair(int64_t{0}, int64_t{0}));
}

TEST_F(EditTest, AnAcceptedLoadCountsAmongTheNestedApplies) {
  // The file loads itself, so the nesting has no end of its own. The limit must stop it with a
  // single error, not one for each level.
  Put("self.lgo", "load \"self");
  KeyScript::Type("load \"self");
  Key(kF2);
  EXPECT_EQ(Run("edit"), std::vector<std::string>{"TOO MANY NESTED LOADS"});
  EXPECT_FALSE(RanOut());
}

}  // namespace
}  // namespace kestrodyn::logo::testing
