// The dialect's user-defined code: registration and its binding to the bare
// base, names, hiding and removal, direct execution of a user command, a
// user-defined function run to its result, and dialect files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/panic.h"
#include "core/dialect/dyna_code.h"
#include "core/interfaces/call_stack.h"
#include "core/types/entity_state.h"
#include "dialect_test_util.h"
#include "files/file_layer.h"
#include "support/assert_ok.h"
#include "support/temp_folder.h"

namespace kestrodyn::dialect {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using types::EntityState;
using types::NewToken;
using types::TokenType;
using interfaces::TimePoint;

// A language that answers differently from its base.
class Lang : public Dialect {
 public:
  // Ignores the Title field, so a test that reads "base title" back knows the answer came through
  // the base and not through this override.
  std::string GetTitle() override { return "LANG"; }
  int64_t GetColumns(interfaces::Interpretable&) override { return 80; }
};

// Three ways to bind are compared: an item with no dialect gets the base view, an item that
// already has one keeps it, and a user command loses the one it had. All three use the same lang
// object, so the results differ only by how each item was registered.
TEST(UserCode, RegistrationBindsToTheBareBase) {
  auto lang = std::make_shared<Lang>();
  lang->Title = "base title";
  auto loose = std::make_shared<DynaCode>();
  auto own = std::make_shared<DynaCode>();
  own->SetDialect(lang);
  lang->AddDynaCommand("Loose", loose);
  lang->AddDynaFunction("OWN", own);
  EXPECT_EQ(own->GetDialect(), lang) << "an item's own dialect is kept";
  ASSERT_TRUE(loose->GetDialect());
  EXPECT_EQ(loose->GetDialect()->GetTitle(), "base title") << "the base's answer, not the language's";
  EXPECT_EQ(lang->GetTitle(), "LANG");

  // The dialect set here is there to be overridden. The function registered above kept the same
  // setting, whereas AddUserCommand replaces it with the base view.
  auto user = std::make_shared<DynaCode>();
  user->SetDialect(lang);
  lang->AddUserCommand("Hello", user);
  EXPECT_EQ(user->GetDialect(), lang->BaseView()) << "user commands always run on the base";
  EXPECT_TRUE(lang->IsUserCommand("HELLO"));

  // A view held past its dialect answers as a new bare base.
  auto view = lang->BaseView();
  // The title is changed just before the last local pointer to lang is dropped. An empty answer
  // afterwards shows that the view neither kept a copy of the text nor still reads the old object,
  // and that the registered items do not keep lang alive.
  lang->Title = "gone";
  lang.reset();
  EXPECT_EQ(view->GetTitle(), "");
  EXPECT_EQ(loose->GetDialect(), view);
}

// One name is used for both a command and a function, in different case, so that hiding and
// cleaning by name can be seen to reach both tables. The steps build on each other: the list of
// public names depends on the hide and unhide calls before it.
TEST(UserCode, NamesHidingAndCleaning) {
  Dialect d;
  auto a = std::make_shared<DynaCode>(), b = std::make_shared<DynaCode>(), f = std::make_shared<DynaCode>();
  d.AddDynaCommand("Alpha", a);
  d.AddDynaCommand("beta", b);
  d.AddDynaFunction("BETA", f);
  d.AddUserCommand("keep", std::make_shared<DynaCode>());
  EXPECT_FALSE(d.GetDynaCommand("Alpha")) << "stored lower-cased, looked up as given";
  EXPECT_EQ(d.GetDynaCommand("alpha"), a);
  // IsDynaCommand folds the case of its argument, unlike GetDynaCommand, which finds nothing for
  // "Alpha" because the stored key is "alpha".
  EXPECT_TRUE(d.IsDynaCommand("ALPHA"));
  EXPECT_THAT(d.GetDynamicCommands(), UnorderedElementsAre("ALPHA", "BETA"));

  d.HideDynaCommandsByName({"BETA"});
  EXPECT_TRUE(b->IsHidden());
  EXPECT_TRUE(f->IsHidden()) << "functions of the name too";
  EXPECT_THAT(d.GetPublicDynamicCommands(), ElementsAre("ALPHA"));
  d.UnhideDynaCommandsByName({"beta"});
  EXPECT_THAT(d.GetPublicDynamicCommands(), UnorderedElementsAre("ALPHA", "BETA"));

  // Registering a name again replaces the earlier item, even when the case differs: "ALPHA" takes
  // over the entry made as "Alpha".
  auto replacement = std::make_shared<DynaCode>();
  d.AddDynaCommand("ALPHA", replacement);
  EXPECT_EQ(d.GetDynaCommand("alpha"), replacement);
  // A name that is not registered, such as "nothing", is passed over without an error, and "Beta"
  // still removes both the command and the function stored under "beta".
  d.CleanDynaCommandsByName({"Beta", "nothing"});
  EXPECT_FALSE(d.GetDynaCommand("beta"));
  EXPECT_FALSE(d.GetDynaFunction("beta"));
  d.CleanDynaCommands();
  EXPECT_TRUE(d.GetDynamicCommands().empty());
  EXPECT_TRUE(d.IsUserCommand("keep")) << "user commands stay";
}

// Records calls; a run statement ends the call with a result token, or
// throws when told to.
class CallInterp : public testing::VarInterp {
 public:
  using VarInterp::VarInterp;
  // Stands in for entering a subroutine: it records the arguments and pushes one entry on the call
  // stack, which step() later pops to signal the return. A caller that waits for the stack to
  // shrink therefore needs both halves to stay in balance.
  void Call(types::CodeRef target, std::shared_ptr<types::Algorithm> code, EntityState st, bool,
            const std::string& prefix, const types::TokenList& stackstate,
            std::shared_ptr<interfaces::Dialecter> dia) override {
    // Thrown before anything is recorded or pushed, so a failed call leaves no entry in calls and
    // no frame on the stack.
    if (!panic.empty()) throw Panic(panic);
    calls.push_back({target, code, st, prefix, stackstate, dia});
    stack->Push(nullptr);
  }
  const std::shared_ptr<interfaces::CallStack>& GetStack() override { return stack; }
  EntityState GetState() override { return state; }
  bool IsRunning() override { return state == EntityState::RUNNING; }
  bool IsRunningDirect() override { return state == EntityState::RUNNING_INTERACTIVE; }
  void RunStatement() override {
    // Notes a deadline that is still set when a statement starts. If the caller failed to clear
    // the wait between two statements, steps would read run, paced, run instead of run, run.
    if (waitUntil > TimePoint{}) steps.push_back("paced");
    step("run");
  }
  TimePoint GetWaitUntil() override { return waitUntil; }
  void SetWaitUntil(TimePoint t) override { waitUntil = t; }
  void RunStatementDirect() override { step("direct"); }
  types::TokenListPtr GetTokenStack() override { return tokens; }
  std::string GetVarPrefix() override { return "outer."; }
  bool IsDebug() override { return false; }
  bool HandleError() override { return false; }
  // Leaves the state at STOPPED, so a test that goes on using the same interpreter must set it
  // back to RUNNING itself.
  Error Halt() override {
    ++halts;
    state = EntityState::STOPPED;
    return {};
  }

  // Prefix and arguments are held by value because Call receives them as references, which need
  // not outlive the call.
  struct Seen {
    types::CodeRef target;
    std::shared_ptr<types::Algorithm> code;
    EntityState state;
    std::string prefix;
    types::TokenList args;
    std::shared_ptr<interfaces::Dialecter> dia;
  };
  std::vector<Seen> calls;
  std::vector<std::string> steps;
  std::shared_ptr<interfaces::CallStack> stack = std::make_shared<interfaces::CallStack>();
  types::TokenListPtr tokens = std::make_shared<types::TokenList>();
  EntityState state = EntityState::RUNNING;
  std::string panic;
  int halts = 0;
  int statementsBeforeReturn = 2;
  TimePoint waitUntil{};

 private:
  // Counts down to the return. Starting from 2, the first statement leaves 1 and goes on; the
  // second leaves 0, pops the frame and pushes 42 as the result. The counter is not reset, so any
  // later statement would return at once, and each return needs a frame pushed by Call. Deadlines
  // follow the number of steps: 1 second, then 2.
  void step(const char* how) {
    steps.push_back(how);
    waitUntil = TimePoint(std::chrono::seconds(steps.size()));  // each statement charges a wait
    if (--statementsBeforeReturn > 0) return;
    stack->Content.pop_back();
    tokens->Push(NewToken(TokenType::NUMBER, "42"));
  }
};

TEST(UserCode, DirectExecutionCallsTheCommandsCode) {
  Dialect d;
  testing::AddBasicCommands(d);
  auto item = NewDynaCodeWithRootDiaS("square", nullptr, "20 PRINT 1\r\n30 END", false);
  d.AddDynaCommand("Square", item);
  CallInterp ent(d);
  // The command must be registered before this, since the word is expected to come out as a
  // dynamic keyword. The upper-case spelling also shows that the match ignores case.
  auto tl = d.Tokenize(runestring::Cast("SQUARE 5"));
  ASSERT_EQ(tl->Content[0]->Type, TokenType::DYNAMICKEYWORD);
  ASSERT_OK(d.ExecuteDirectCommand(*tl, ent, nullptr, nullptr));
  ASSERT_EQ(ent.calls.size(), 1u);
  const auto& c = ent.calls[0];
  EXPECT_EQ(c.target, (types::CodeRef{.Line = 20}));
  EXPECT_EQ(c.code, item->Code);
  // Adjacent literals join into "squareouter.": the command's lower-case name, then the caller's
  // own variable prefix.
  EXPECT_EQ(c.prefix,
            "square"
            "outer.");
  EXPECT_EQ(TokenListAsString(c.args), "5");
  EXPECT_TRUE(c.args.Open);
  EXPECT_EQ(c.dia, d.BaseView());

  // An item without code can be registered and tokenized; the error comes only when it is
  // executed.
  d.AddDynaCommand("empty", std::make_shared<DynaCode>());
  EXPECT_EQ(d.ExecuteDirectCommand(*d.Tokenize(runestring::Cast("EMPTY")), ent, nullptr, nullptr).Text(),
            "Dynamic Code Hook has no content");
  ent.panic = "OUT OF MEMORY";
  EXPECT_OK(d.ExecuteDirectCommand(*tl, ent, nullptr, nullptr));
  EXPECT_EQ(ent.halts, 1) << "a panic while calling is reported, the run halted";
}

// Follows a function from argument check to result, then its failures. The interpreter is shared
// throughout, so the halt count at the end covers every case and must come from the last one
// alone.
TEST(UserCode, FunctionRunsToItsResult) {
  Dialect d;
  CallInterp ent(d);
  auto f = NewDynaCodeWithRootDiaS("twice", nullptr, "X=1\r\nY=2", false);
  // The number of parameters sets how many arguments are taken: with two declared and three given,
  // 1 is dropped and 2 and 3 are passed.
  f->Params.Push(NewToken(TokenType::VARIABLE, "a"));
  f->Params.Push(NewToken(TokenType::VARIABLE, "b"));
  d.AddDynaFunction("twice", f);

  auto [v, err] = d.ExecuteDynamicFunction(ent, "Twice", testing::Toks({"N:1", "N:2", "N:3"}));
  ASSERT_OK(err);
  EXPECT_EQ(v->Content, "42");
  ASSERT_EQ(ent.calls.size(), 1u);
  EXPECT_EQ(TokenListAsString(ent.calls[0].args), "2 3") << "the last arguments, in order";
  // Here the name keeps the spelling of the request, "Twice", although it was registered as
  // "twice"; a direct command gets the lower-case name instead.
  EXPECT_EQ(ent.calls[0].prefix,
            "Twice"
            "outer.");
  EXPECT_THAT(ent.steps, ElementsAre("run", "run")) << "until the call returns, never held by a wait";
  EXPECT_EQ(ent.waitUntil, TimePoint(std::chrono::seconds(2))) << "the last deadline holds";

  struct Case {
    const char* name;
    std::string fn;
    types::TokenList args;
    std::string err;
  };
  // With no parameters declared, an empty argument list passes the count check, so this case gets
  // as far as the missing code.
  d.AddDynaFunction("hollow", std::make_shared<DynaCode>());
  const Case cases[] = {
      {.name = "unknown", .fn = "NOPE", .args = {}, .err = "Undefined function: NOPE"},
      {.name = "too few", .fn = "twice", .args = testing::Toks({"N:1"}), .err = "Syntax Error"},
      {.name = "no code", .fn = "hollow", .args = {}, .err = "Dynamic Code Hook has no content"},
  };
  for (const auto& c : cases) {
    // These errors still come with a usable token holding 0, so a caller may read the value
    // without a null check. The panic case below is different: null value, no error.
    auto [r, e] = d.ExecuteDynamicFunction(ent, c.fn, c.args);
    EXPECT_EQ(e.Text(), c.err) << c.name;
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->Content, "0") << c.name;
  }
  // No statement runs, so no result is pushed. The error also shows that the 42 of the first call
  // was taken off the token stack, or it would be found here.
  ent.state = EntityState::STOPPED;
  EXPECT_EQ(d.ExecuteDynamicFunction(ent, "twice", testing::Toks({"N:1", "N:2"})).second.Text(), "Expected token")
      << "a stopped interpreter runs nothing and returns nothing";
  ent.panic = "boom";
  ent.state = EntityState::RUNNING;
  auto [none, noErr] = d.ExecuteDynamicFunction(ent, "twice", testing::Toks({"N:1", "N:2"}));
  EXPECT_FALSE(none);
  EXPECT_OK(noErr);
  EXPECT_EQ(ent.halts, 1);
}

// The definition lists names in one section and gives their files in others. It covers a listed
// name with a file, one without, and a file with a ":2" suffix that becomes the parameter count.
TEST(UserCode, DialectFile) {
  const kestrodyn::testing::TempFolder tmp("dialect_file");
  const auto home = tmp.Path();
  auto layer = std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()});
  // The layer is shared beyond this test, so it is cleared at the end, before the temporary folder
  // it points into is removed.
  files::SetLayer(layer);
  auto write = [&](const std::string& name, const std::string& text) {
    ASSERT_FALSE(layer->WriteBytesViaProvider("local/lib", name,
                                              std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  };
  write("hello.txt", "PRINT 1\nPRINT 2\n");
  write("twice.txt", "X=1\n");
  const auto ini = home / "lang.ini";
  {
    // The enclosing block closes the stream, so the text is on disk before LoadFromFile opens it.
    std::ofstream out(ini);
    out << "[Definition]\nTitle=Tiny\nKeywords=hello,absent\nFunctions=twice\n"
           "; a comment\n[Keyword]\nhello=lib/hello.txt\n[Function]\ntwice=lib/twice.txt:2\n";
  }
  auto d = std::make_shared<Dialect>();
  // The dialect is passed to its own loader as the owner for the items it creates, which is why
  // hello reports d as its dialect.
  d->LoadFromFile(ini.string(), d);
  EXPECT_EQ(d->Title, "Tiny");
  auto hello = d->GetDynaCommand("hello");
  ASSERT_TRUE(hello);
  // Two lines of text give two lines of code; the final newline adds none.
  EXPECT_EQ(hello->GetCode()->Size(), 2);
  EXPECT_EQ(hello->GetDialect(), d);
  EXPECT_FALSE(d->GetDynaCommand("absent")) << "no file named: nothing registered";
  auto twice = std::dynamic_pointer_cast<DynaCode>(d->GetDynaFunction("twice"));
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->ParamCount, 2);
  EXPECT_EQ(twice->Code->Size(), 1);

  Dialect other;
  // A file that does not exist raises nothing and leaves a usable dialect with the title
  // "untitled".
  other.LoadFromFile((home / "missing.ini").string(), nullptr);
  EXPECT_EQ(other.Title, "untitled");
  files::SetLayer(nullptr);
}

}  // namespace
}  // namespace kestrodyn::dialect
