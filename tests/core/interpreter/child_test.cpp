// Child interpreters: the links a new child has and has not, a task child that loads a program file, and the
// deepest-child walk.
#include <gtest/gtest.h>

#include "core/interfaces/command_list.h"
#include "core/interpreter/dialect_registry.h"
#include "interpreter/fixture.h"

namespace kestrodyn::interpreter::testing {
namespace {

// "load": records what it was asked to load, failing when told to.
class LoadCommand final : public dialect::Command {
 public:
  // Writes down what it was called with before it decides on failure, so a failed load leaves its
  // records too. A successful load sets the child RUNNING; a failed one returns first and leaves
  // the state alone.
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef) override {
    hadProducer = env != nullptr;
    hadScope = scope != nullptr;
    if (auto t = tokens.Get(0)) loaded = {t->Type, t->Content};
    loader = &ent;
    if (fail) return {0, Error("FILE NOT FOUND")};
    ent.SetState(types::EntityState::RUNNING);
    return {0, {}};
  }
  std::string Syntax() override { return "LOAD"; }
  // hadProducer and hadScope start at the opposite of what the task test expects, so its checks
  // fail if the command never ran.
  bool fail = false, hadProducer = true, hadScope = false;
  std::pair<types::TokenType, std::string> loaded;
  // Kept for comparing addresses; nothing is owned or called through it.
  interfaces::Interpretable* loader = nullptr;
};

class ChildTest : public InterpreterFixture {
 protected:
  ChildTest() {
    load = std::make_shared<LoadCommand>();
    other->shortName = "other";
    other->GetCommands().Put("load", load);
    // Hands out the same object each time, so a test can compare a child's dialect with other and
    // read what its load command recorded.
    RegisterDialect("other", [this] { return other; });
    parent = Make(0);
    parent->SetWorkDir("/local/games/");
  }
  // The registered factory captures this fixture, so it must not stay in the registry once the
  // fixture is gone.
  ~ChildTest() override { RegisterDialect("other", nullptr); }
  std::shared_ptr<LoadCommand> load;
  std::shared_ptr<TestDialect> other = std::make_shared<TestDialect>();
  std::shared_ptr<Interpreter> parent;
};

TEST_F(ChildTest, ANewChildKnowsItsParentBeforeTheParentKnowsIt) {
  // Creating the child sets one of the two links, from child to parent. The parent's slot stays
  // empty until RegisterWithParent, and DeregisterWithParent clears both.
  auto child = parent->NewChild("logo");
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetParent().get(), parent.get());
  EXPECT_EQ(parent->GetChild(), nullptr);
  EXPECT_EQ(child->GetName(), "logo");
  EXPECT_EQ(child->GetDialect(), parent->GetDialect());
  EXPECT_EQ(child->GetSpec(), parent->GetSpec());
  EXPECT_EQ(child->GetMemIndex(), parent->GetMemIndex());
  // The same map object, not a copy: with the equal memory index, parent and child work on the
  // same memory.
  EXPECT_EQ(&child->GetMemoryMap(), &parent->GetMemoryMap());

  child->RegisterWithParent();
  EXPECT_EQ(parent->GetChild(), child);
  // Run-state operations now act on the child.
  child->SetState(types::EntityState::RUNNING);
  EXPECT_EQ(parent->GetState(), types::EntityState::RUNNING);

  child->DeregisterWithParent();
  EXPECT_EQ(parent->GetChild(), nullptr);
  EXPECT_EQ(child->GetParent(), nullptr);
  // Without a parent it does nothing, and so on the top interpreter.
  child->DeregisterWithParent();
  parent->DeregisterWithParent();
  EXPECT_EQ(parent->GetParent(), nullptr);
}

TEST_F(ChildTest, ATaskChildLoadsItsProgramInTheParentsFolder) {
  auto params = std::make_shared<types::TokenList>();
  params->Push(types::NewToken(types::TokenType::NUMBER, "7"));
  // The load runs inside this call, so the command's records can be checked straight after it.
  auto child = parent->NewChildWithParamsAndTask("game", "other", params, "/local/games/game");
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetParent().get(), parent.get());
  EXPECT_EQ(parent->GetChild(), nullptr);
  EXPECT_EQ(child->GetDialect(), other);
  EXPECT_EQ(load->loader, child.get());
  EXPECT_FALSE(load->hadProducer);
  EXPECT_TRUE(load->hadScope);
  EXPECT_EQ(load->loaded, (std::pair{types::TokenType::STRING, std::string("/local/games/game")}));
  EXPECT_EQ(child->GetWorkDir(), "/local/games/");
  // The child holds its own list with the same tokens.
  ASSERT_NE(child->GetParams(), params);
  ASSERT_EQ(child->GetParams()->Size(), 1);
  // Equal pointers show that the list is copied but its tokens are shared, so changing a token in
  // place would be seen through both lists.
  EXPECT_EQ(child->GetParams()->Get(0), params->Get(0));

  // Its program's end hands the slot back to the parent.
  parent->SetChild(child);
  child->SetState(types::EntityState::RUNNING);
  // Ending the program has to clear both links, as DeregisterWithParent does; a parent that kept
  // the child would go on answering for a finished program.
  child->EndProgram();
  EXPECT_EQ(parent->GetChild(), nullptr);
  EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(ChildTest, ATaskChildWhoseLoadFailsOrWhoseLanguageIsUnknownIsStillReturned) {
  load->fail = true;
  auto failed = parent->NewChildWithParamsAndTask("game", "other", nullptr, "/local/nothing");
  ASSERT_TRUE(failed);
  // Failure is told by the state and not by a null child, so a caller has to look at the state
  // itself.
  EXPECT_NE(failed->GetState(), types::EntityState::RUNNING);
  parent->SetChild(failed);
  failed->SetParent(parent);
  EXPECT_EQ(parent->GetChild(), failed);
  // Empties the slot, so the second child is made from a parent that stands alone again.
  parent->SetChild(nullptr);

  auto unknown = parent->NewChildWithParamsAndTask("game", "klingon", nullptr, "/local/game");
  ASSERT_TRUE(unknown);
  // An unregistered name falls back to the parent's dialect.
  EXPECT_EQ(unknown->GetDialect(), parent->GetDialect());
  EXPECT_EQ(unknown->GetWorkDir(), "/local/games/");
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
