// Triggers: firing before a statement, the return to it, one at a time, slots that evaluate, and the end of a run.
#include <gtest/gtest.h>

#include <set>

#include "core/interfaces/producable.h"
#include "interpreter/fixture.h"

namespace kestrodyn::interpreter::testing {
namespace {

// Conditions are one word whose value the test sets; every evaluation is noted with its slot.
class TriggerDialect final : public TestDialect {
 public:
  // Only the first token is looked at, and the answer is a number token, 1 or 0. SLOT5 depends on
  // the asking interpreter rather than on the map, which lets a test tell whose interpreter judged
  // a condition.
  std::pair<types::TokenPtr, Error> ParseTokensForResult(interfaces::Interpretable& ent,
                                                         const types::TokenList& tokens) override {
    const int64_t slot = ent.GetMemIndex();
    // Noted before the condition is judged, so an evaluation that comes out false still leaves its
    // slot in the list.
    evaluatedBy.push_back(slot);
    const auto t = tokens.Get(0);
    // Looking up an unknown word inserts it as false, so NEVER, or FLAG before a test sets it,
    // reads false without any setup. A missing first token is false too.
    const bool v = t && (values[t->Content] || (t->Content == "SLOT5" && slot == 5));
    return {types::NewToken(types::TokenType::NUMBER, v ? "1" : "0"), {}};
  }
  std::map<std::string, bool> values;
  std::vector<int64_t> evaluatedBy;
};

// The ten slots' interpreters, as far as triggers ask for them.
class FakeProducer final : public interfaces::Producable {
 public:
  void Broadcast(const interfaces::InfernalMessage&) override {}
  void CallEndRemotes() override {}
  Result<std::shared_ptr<interfaces::Interpretable>> CreateInterpreter(int64_t, const std::string&,
                                                                       std::shared_ptr<interfaces::Dialecter>,
                                                                       const std::string&) override {
    return Error("not here");
  }
  void DropInterpreter(int64_t) override {}
  std::pair<int64_t, interfaces::Duration> Execute() override { return {}; }
  int64_t GetContext() override { return 0; }
  // The one answer with content: a copy of the array the test filled, through which a trigger
  // reaches the interpreter of another slot.
  std::array<std::shared_ptr<interfaces::Interpretable>, kSlots> GetInterpreters() override { return slots; }
  std::function<void(int64_t)> GetMemoryCallback(int64_t) override { return nullptr; }
  std::pair<int64_t, interfaces::Duration> GetMinWait() override { return {}; }
  int64_t GetNextSlot() override { return 0; }
  int64_t GetNumInterpreters() override { return kSlots; }
  bool HasRunningInterpreters() override { return false; }
  bool HasUnblockedInterpreters() override { return false; }
  void Parse(const std::string&) override {}
  void Post(int64_t) override {}
  void Reboot() override {}
  void RestartInterpreter(int64_t) override {}
  void RunOnSlot(int, std::function<void(interfaces::Interpretable&)>) override {}
  void Run() override {}
  void Select(int64_t) override {}
  Error SetContext(int64_t) override { return {}; }
  Error SetInputContext(int64_t) override { return {}; }
  void SetMasterLayerPos(int64_t, double, double) override {}
  void SetNeedsPrompt(bool) override {}
  void SetPState(int64_t, std::shared_ptr<interfaces::Presentable>) override {}
  void Stop() override {}
  std::array<std::shared_ptr<interfaces::Interpretable>, kSlots> slots{};
};

class TriggerTest : public InterpreterFixture {
 protected:
  // The dialect has a default member initializer, so it exists before this body runs even though
  // it is declared further down.
  TriggerTest() { i = Make(0, tdialect); }
  void Program(std::initializer_list<const char*> lines) {
    for (const char* l : lines) i->Parse(l);
    i->Run(false);
  }
  static types::TokenListPtr Cond(const char* word) { return TestDialect::Tokens(word); }
  // Turns until the program stops (bounded).
  void RunOut() {
    // A hundred turns are far more than these short programs need; a program that never stopped
    // would fail the test's checks instead of hanging it.
    for (int n = 0; n < 100 && i->IsRunning(); n++) Turn(*i);
  }

  std::shared_ptr<TriggerDialect> tdialect = std::make_shared<TriggerDialect>();
  std::shared_ptr<Interpreter> i;
};

TEST_F(TriggerTest, FiresBeforeTheStatementAndReturnsToIt) {
  Program({"10 A", "20 B", "30 C", "40 END", "100 T", "110 RETURN"});
  tdialect->values["FLAG"] = true;
  i->AddTrigger(0, Cond("FLAG"), 100);
  RunOut();
  EXPECT_EQ(tdialect->assigned, (std::vector<std::string>{"T", "A", "B", "C"})) << "fired once, then gone";
  EXPECT_TRUE(i->GetTriggers().List.empty());
}

TEST_F(TriggerTest, OneAtATimeInTheOrderAdded) {
  Program({"10 A", "20 B", "30 END", "100 T", "110 RETURN", "200 U", "210 RETURN"});
  tdialect->values["FLAG"] = true;
  i->AddTrigger(0, Cond("FLAG"), 100);
  i->AddTrigger(0, Cond("FLAG"), 200);
  RunOut();
  EXPECT_EQ(tdialect->assigned, (std::vector<std::string>{"T", "U", "A", "B"}))
      << "the second waits for the first's RETURN";
}

TEST_F(TriggerTest, SlotsThatEvaluate) {
  auto prod = std::make_shared<FakeProducer>();
  prod->slots[0] = i;
  std::vector<std::shared_ptr<Interpreter>> others;
  for (int s = 1; s < 10; s++) others.push_back(Make(s, tdialect));
  // The vector starts at slot 1, so slot s sits at index s - 1. The interpreters share one
  // dialect, so their evaluations land in one list in the order they were made.
  for (int s = 1; s < 10; s++) prod->slots[static_cast<size_t>(s)] = others[static_cast<size_t>(s - 1)];
  i->SetProducer(prod);
  Program({"10 A", "20 B", "30 C", "40 END", "100 T", "110 RETURN"});

  // Slot -1 puts the question to several slots in turn. NEVER is false for each of them, so no
  // jump cuts the sequence short.
  i->AddTrigger(-1, Cond("NEVER"), 100);
  Turn(*i);
  EXPECT_EQ(tdialect->evaluatedBy, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7})) << "never slots 8 and 9";

  // A slot outside -1 to 9 is never evaluated and never fails.
  i->GetTriggers().Empty();
  // Drops the eight entries of the first turn, so that the list checked below holds only what the
  // out-of-range triggers cause.
  tdialect->evaluatedBy.clear();
  i->AddTrigger(12, Cond("FLAG"), 100);
  i->AddTrigger(-2, Cond("FLAG"), 100);
  tdialect->values["FLAG"] = true;
  Turn(*i);
  EXPECT_TRUE(tdialect->evaluatedBy.empty());

  // Another slot's interpreter decides; two statements have run by now.
  i->GetTriggers().Empty();
  // Only slot 5 answers true to this word, so a jump proves the question went there and not to
  // slot 0, which runs the program. A and B are already done, so T lands just before C.
  i->AddTrigger(5, Cond("SLOT5"), 100);
  RunOut();
  EXPECT_EQ(tdialect->assigned, (std::vector<std::string>{"A", "B", "T", "C"}));
}

TEST_F(TriggerTest, EndOfProgramEmptiesTheTable) {
  Program({"10 A", "20 END"});
  // FLAG is never set here, so the trigger cannot leave the table by firing; only the end of the
  // run can have emptied it.
  i->AddTrigger(0, Cond("FLAG"), 100);
  RunOut();
  EXPECT_TRUE(i->GetTriggers().List.empty());
  EXPECT_FALSE(i->GetTriggers().InTrigger);
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
