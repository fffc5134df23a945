// Command wrappers with their preset arguments, and the language switch.
#include <gtest/gtest.h>

#include <string>

#include "core/dialect/shell/command_wrapper.h"
#include "core/dialect/shell/plus_wrapper.h"
#include "core/dialect/shell/standard_command_dialect.h"
#include "shell/shell_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::shell::testing {
namespace {

// Checks how a shell word becomes a call on the statement it holds: preset arguments are merged
// with the typed ones, the statement runs, and its error is returned or shown. BuildArguments is
// tested alone, on lists built by hand from typed words, placeholders and fixed tokens. The
// fixture tests send whole lines through Exec and read the outcome from the log, the screen, the
// tone cell and the children the entity made.
TokenList User(std::initializer_list<const char*> words) {
  TokenList l;
  l.Open = true;
  for (const char* w : words) l.Push(NewToken(TokenType::VARIABLE, w));
  return l;
}
// Placeholders count from 1, 0 stands for the whole typed list, and a number outside that list
// adds nothing.
TokenPtr Ref(int n) { return NewToken(TokenType::PARAMREF, std::to_string(n)); }
TokenPtr Lit(const char* text) { return NewToken(TokenType::INTEGER, text); }

TEST(ShellWrappers, PresetArguments) {
  const TokenPtr three = Lit("3");
  const struct {
    const char* name;
    std::vector<TokenPtr> presets;
    std::vector<const char*> user;
    const char* want;
  } cases[] = {
      {.name = "no presets", .presets = {}, .user = {"a", "b"}, .want = "a b"},
      {.name = "preset alone", .presets = {three}, .user = {"5"}, .want = "3"},
      {.name = "placeholder past the user's", .presets = {Ref(2)}, .user = {"a"}, .want = ""},
      {.name = "all, then a preset", .presets = {Ref(0), three}, .user = {"a", "b"}, .want = "a b 3"},
      {.name = "one by its place", .presets = {Ref(2), Ref(1)}, .user = {"a", "b"}, .want = "b a"},
      {.name = "negative", .presets = {Ref(-1)}, .user = {"a"}, .want = ""},
  };
  // Typed words reach the result only where no preset exists or a placeholder asks for them:
  // preset 3 with a typed 5 gives "3", while Ref(2), Ref(1) with "a b" gives "b a".
  for (const auto& c : cases) {
    TokenList user;
    user.Open = true;
    for (const char* w : c.user) user.Push(NewToken(TokenType::VARIABLE, w));
    const TokenList out = BuildArguments(c.presets, user);
    EXPECT_EQ(dialect::TokenListAsString(out), c.want) << c.name;
    EXPECT_TRUE(out.Open) << c.name;
  }
  // The preset objects themselves are passed, and the placeholders are not changed.
  const auto out = BuildArguments({three, Ref(0)}, User({"x"}));
  EXPECT_EQ(out.Content[0], three);
  // The result takes Open from the typed list, so a closed list must give a closed result.
  TokenList closed = User({"x"});
  closed.Open = false;
  EXPECT_FALSE(BuildArguments({three}, closed).Open);
}

class ShellWrapperTest : public ShellFixture {};

TEST_F(ShellWrapperTest, HeldStatementGetsThePresetsAndItsErrorComesBack) {
  // The typed 5 is dropped because the preset 3 has no placeholder beside it, and the log shows 3
  // alone.
  ASSERT_OK(Exec("eighty 5"));
  ASSERT_OK(Exec("forty"));
  EXPECT_EQ(log->lines, (std::vector<std::string>{"StandardCommandPR: 3", "StandardCommandPR: 0"}));

  CommandWrapper w;
  w.WrappedCommand = Held("cls");
  // The hand-made wrapper holds the table's own statement, so an error set through Held is the one
  // it must return unchanged.
  Held("cls")->error = Error("DISK FULL");
  EXPECT_EQ(w.Execute(nullptr, *ent, User({}), nullptr, {}).second, Error("DISK FULL"));
  w.WrappedCommand = nullptr;
  EXPECT_EQ(w.Execute(nullptr, *ent, User({}), nullptr, {}).second, Error("NULL command error"));
  PlusWrapper p;
  EXPECT_EQ(p.Execute(nullptr, *ent, User({}), nullptr, {}).second, Error("NULL command error"));
}

TEST_F(ShellWrapperTest, ExtensionCommandRunsOnTheTokensAsTypedAndItsErrorIsShown) {
  auto dir = HeldPlus("ls");
  ASSERT_TRUE(dir);
  // A token from an earlier call is left on the stack on purpose; the size of 1 below proves that
  // the wrapper clears it first.
  dir->GetStack()->Push(NewToken(TokenType::STRING, "left over"));
  ASSERT_OK(Exec("ls 1+2"));
  EXPECT_EQ(log->lines.back(), "PlusDir: \"1+2\"") << "a folder's name is the word typed";
  EXPECT_EQ(dir->GetEntity(), ent.get());
  EXPECT_EQ(dir->GetStack()->Size(), 1) << "emptied, then the one word";

  dir->error = Error("Directory does not exist");
  // Exec still succeeds, because a PlusWrapper prints the failure and stops the entity, where a
  // CommandWrapper returns the error to its caller.
  ASSERT_OK(Exec("ls nowhere"));
  EXPECT_EQ(Screen().back(), "error: Directory does not exist");
  EXPECT_EQ(real->GetState(), EntityState::STOPPED) << "the failure stops the line";
}

TEST_F(ShellWrapperTest, LanguageSwitchStartsAChildInThatLanguage) {
  // NamesNoLanguageHasMakeNoChild expects "logo" to be unknown, so these registrations must not
  // reach into that test.
  interpreter::RegisterDialect("logo", [] { return std::make_shared<OtherLanguage>("logo", "?"); });
  interpreter::RegisterDialect("fp", [] { return std::make_shared<OtherLanguage>("fp", "]"); });
  const size_t saved = apple2helpers::TEXT(*real).States.size();
  const struct {
    const char* line;
    const char* name;
    const char* prompt;
  } cases[] = {
      {.line = "logo", .name = "logo", .prompt = "?"},
      {.line = "lang logo", .name = "logo", .prompt = "?"},
      {.line = "fp 1 2", .name = "fp", .prompt = "]"},
      {.line = "lang shell", .name = "shell", .prompt = "$"},
  };
  // "fp 1 2" still starts fp, as its preset name replaces the typed words; "lang" has no preset
  // and uses the word after it.
  for (const auto& c : cases) {
    // Cleared each round so that made[0] is the child of this line and not of an earlier one.
    ent->made.clear();
    ASSERT_OK(Exec(c.line)) << c.line;
    ASSERT_EQ(ent->made.size(), 1u) << c.line;
    auto child = ent->made[0];
    EXPECT_EQ(ent->child, child) << c.line;
    EXPECT_EQ(child->name, c.name);
    EXPECT_EQ(child->prompt, c.prompt);
    EXPECT_EQ(child->GetDialect()->GetShortName(), c.name);
    // The order is part of the check: the language is started first, then the buffer is set, and
    // the machine spec is loaded last.
    EXPECT_EQ(child->calls, (std::vector<std::string>{"Bootstrap " + std::string(c.name), "SetBuffer 0",
                                                       "LoadSpec apple2.yaml warm"}));
  }
  // The spec load was recorded as warm, yet the flag must be down again afterwards, or it would
  // still be set for whatever loads next.
  EXPECT_FALSE(types::WarmStart.load());
  EXPECT_EQ(apple2helpers::TEXT(*real).States.size(), saved + 4) << "the shell's screen saved each time";
  EXPECT_NE(ent->made[0]->GetDialect(), shell) << "a new shell of its own";
}

TEST_F(ShellWrapperTest, NamesNoLanguageHasMakeNoChild) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {.line = "lang", .error = "error: SYNTAX ERROR"},
      {.line = "lang nope", .error = "error: INVALID DIALECT [nope]"},
      {.line = "lang \"logo\"", .error = "error: INVALID DIALECT [\"logo\"]"},
      // Logo is not built yet.
      {.line = "logo", .error = "error: INVALID DIALECT [logo]"},
      {.line = "int", .error = "error: INVALID DIALECT [int]"},
  };
  const size_t saved = apple2helpers::TEXT(*real).States.size();
  // Quotes are not taken off, so "logo" in quotes is looked up with them and refused. A refused
  // name must leave no child and no saved screen behind.
  for (const auto& c : cases) {
    const uint64_t before = clock.now;
    ASSERT_OK(Exec(c.line)) << c.line;
    EXPECT_EQ(Screen().back(), c.error);
    EXPECT_TRUE(ent->made.empty()) << c.line;
    EXPECT_FALSE(ent->child) << c.line;
    EXPECT_EQ(ToneCell(), 933u) << "the beep";
    // The clock counts nanoseconds, so each refusal takes at least a tenth of a second of injected
    // time.
    EXPECT_GE(clock.now - before, 100'000'000u);
  }
  EXPECT_EQ(apple2helpers::TEXT(*real).States.size(), saved);
}

}  // namespace
}  // namespace kestrodyn::shell::testing
