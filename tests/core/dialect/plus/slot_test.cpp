// The slot commands over a producer of the test's own: only slots 0 to 9 that hold an interpreter are reached,
// anything else is "invalid slot" with nothing changed.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/dialect/plus/plus_activate_slot.h"
#include "core/dialect/plus/plus_disable_slot.h"
#include "core/dialect/plus/plus_input_switch.h"
#include "core/dialect/plus/plus_slot_do.h"
#include "core/dialect/plus/plus_trigger_def.h"
#include "core/dialect/plus/plus_var_slot.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/producable.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/trigger_table.h"
#include "plus_fixture.h"
#include "slot_producer.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::SlotProducer;
using testing::S;
namespace cell = memory::cell;

// Runs the slot commands against a table with two interpreters: the fixture's own in slot 0 and a
// second one, `two`, in slot 2. Commands are either typed through Applesoft or called directly,
// and are then checked by the memory cells they change, the program lines that arrive in `two`,
// and the calls the producer logged. The log builds up across commands, so a test empties it with
// `Calls()` before a check that must see one command alone.
class SlotTest : public testing::PlusFixture {
 protected:
  SlotTest() {
    producer->slots[0] = ent;
    ent->SetProducer(producer);
    auto made = interpreter::NewInterpreter("two", applesoft::NewDialectApplesoft(), nullptr, *mm, 2, "apple2.yaml",
                                            &clock);
    EXPECT_OK(made);
    two = *made;
    two->SetProducer(producer);
    producer->slots[2] = two;
  }
  // The producer's table holds both interpreters, and both were given the producer. Emptying the
  // table first means the producer no longer keeps them alive, whatever they hold themselves.
  ~SlotTest() override {
    producer->slots = {};
    two.reset();
  }
  // Returns the log and empties it, so a second call in a row gives an empty list.
  std::vector<std::string> Calls() {
    auto c = producer->calls;
    producer->calls.clear();
    return c;
  }

  std::shared_ptr<testing::SlotProducer> producer = std::make_shared<testing::SlotProducer>();
  std::shared_ptr<interpreter::Interpreter> two;
};

TEST_F(SlotTest, ShowAndHideOnlySlotsZeroToNine) {
  // The 5 is a marker: enabling writes 1 and disabling 0, so a 10 or -1 that landed on slot 0
  // would replace it.
  SetCell(cell::ActiveState, 5);
  EXPECT_EQ(Output("@slot.enable{10}"), "?INVALID SLOT");
  EXPECT_EQ(Output("@slot.disable{-1}"), "?INVALID SLOT");
  EXPECT_EQ(Cell(cell::ActiveState), 5u) << "slot 10 is no name for slot 0";
  Type("@slot.enable{3}");
  EXPECT_EQ(Cell(cell::ActiveState, 3), 1u);
  EXPECT_EQ(Cell(cell::LayerState, 3), 1u);
  Type("@slot.disable{3}");
  EXPECT_EQ(Cell(cell::ActiveState, 3), 0u);
  EXPECT_EQ(Cell(cell::LayerState, 3), 0u);

  // Slot 0 is refused although it holds an interpreter; slot 7 holds none.
  for (const char* line : {"@system.disableslot{0}", "@system.disableslot{7}"})
    EXPECT_EQ(Output(line), "?INVALID SLOT") << line;
  // Covers the enable and disable commands above as well: they change cells without asking the
  // producer.
  EXPECT_TRUE(Calls().empty());
  SetCell(cell::ActiveState, 1, 2);
  Type("@system.disableslot{2}");
  EXPECT_EQ(Cell(cell::ActiveState, 2), 0u);
  // The order matters: the work on the interpreter is asked for while the slot still holds it, and
  // the drop follows.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"work 2", "drop 2"}));

  for (const char* line : {"@slot.select{10}", "@slot.select{-1}"}) EXPECT_EQ(Output(line), "?INVALID SLOT");
  Type("@slot.select{}");
  EXPECT_EQ(Calls(), std::vector<std::string>{"select 0"}) << "empty braces are slot 0";
}

TEST_F(SlotTest, LinesReachOnlyASlotWithAnInterpreter) {
  // Disabled first, so that the check below proves the command enabled it again.
  two->SetDisabled(true);
  Type(R"(@system.new{2,"10 PRINT 1"})");
  EXPECT_FALSE(two->IsDisabled());
  EXPECT_TRUE(two->GetCode().Get(10).second);
  PlusSlotDo exec;
  EXPECT_EQ(Call(exec, {N("2"), S("20 END")}).second, "1");
  EXPECT_TRUE(two->GetCode().Get(20).second);
  // Throws away the log of the two successful commands, so the refusals below must leave it empty.
  Calls();
  PlusActivateSlot activate;
  // 12 and -5 must not wrap round to a filled slot, and 5 is in range but empty.
  for (const char* slot : {"12", "-5", "1e9", "5"}) {
    EXPECT_EQ(Call(activate, {N(slot), S("30 END")}).first.Text(), kInvalidSlot) << slot;
    EXPECT_EQ(Call(exec, {N(slot), S("30 END")}).first.Text(), kInvalidSlot) << slot;
  }
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(two->GetCode().Get(30).second);
}

TEST_F(SlotTest, VariablesAndContextOfOtherSlots) {
  two->ParseImm("A=5");
  PlusVarSlot var;
  EXPECT_EQ(Call(var, {N("12"), S("A")}).second, "5") << "slot 12 is slot 2";
  EXPECT_EQ(Output(R"(PRINT @var.slot{2,"A"})"), "5");
  for (const char* slot : {"-1", "5"}) EXPECT_EQ(Call(var, {N(slot), S("A")}).first.Text(), kInvalidSlot) << slot;

  PlusInputSwitch context;
  // Drops whatever the variable reads logged, so that only the context switch is seen.
  Calls();
  EXPECT_EQ(Call(context, {N("12")}).second, "1");
  EXPECT_EQ(Calls(), std::vector<std::string>{"context 2"});
  for (const char* slot : {"-5", "5"}) EXPECT_EQ(Call(context, {N(slot)}).first.Text(), kInvalidSlot) << slot;
  EXPECT_TRUE(Calls().empty());
  // Large numbers wrap here by their last digit: 12 gave slot 2, and 1e9 gives slot 0. Negative
  // ones are refused instead.
  Call(context, {N("1e9")});
  EXPECT_EQ(Calls(), std::vector<std::string>{"context 0"});
}

TEST_F(SlotTest, IdOnlyInAnExpression) {
  EXPECT_EQ(Output("PRINT @slot.id{}"), "0");
  EXPECT_EQ(Output("@slot.id{}"), "?FUNCTION ACTIVATE EXPECTS AT MOST 0 PAR|AMETER(S).");
}

TEST_F(SlotTest, TriggersWatchKnownSlots) {
  PlusTriggerDef trigger;
  EXPECT_EQ(Call(trigger, {S(R"(X="A")"), N("100")}).second, "1");
  ASSERT_EQ(ent->GetTriggers().List.size(), 1u);
  EXPECT_EQ(ent->GetTriggers().List[0]->Slot, 0) << "two values watch the own slot";
  // -1 is accepted as a slot value, though -2 is refused below.
  EXPECT_EQ(Call(trigger, {S("1"), N("100"), N("-1")}).second, "1");
  EXPECT_EQ(Call(trigger, {S("1"), N("100"), N("2")}).second, "1");
  for (const char* slot : {"-2", "10", "5"})
    EXPECT_EQ(Call(trigger, {S("1"), N("100"), N(slot)}).first.Text(), kInvalidSlot) << slot;
  // The three accepted definitions are still there and none of the refused ones was added.
  EXPECT_EQ(ent->GetTriggers().List.size(), 3u);
}

TEST_F(SlotTest, SpawnStartsAChild) {
  // A producer made by an earlier test registers Logo for the whole process; this test is about a slot without it.
  interpreter::RegisterDialect("logo", nullptr);
  Home();
  Type(R"(@system.spawn{"logo"})");
  EXPECT_EQ(Screen().front(), "Started logo");
  auto child = ent->GetChild();
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetName(), "logo");
  EXPECT_EQ(child->GetParent(), ent);
  EXPECT_EQ(child->GetDialect(), ent->GetDialect()) << "without a Logo language the child keeps the parent's";
}

}  // namespace
}  // namespace kestrodyn::plus
