/*
 * Checks how functions and commands are looked up by name, through families of functions keyed by
 * a namespace and in single lists. Families() builds the sample data, and a dotted name goes into
 * GetFunctionByNameContext, which returns the function together with a found flag, the namespace
 * part and an error. A function found this way still has to be bound to an interpreter with
 * SetEntity before it is run; Printer then shows what it wrote.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/interfaces/command_list.h"
#include "core/interfaces/function_list.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/name_space_function_list.h"
#include "interpretable_stub.h"
#include "support/assert_ok.h"

namespace kestrodyn::interfaces {
namespace {

// An interpreter that only prints.
class Printer : public testing::InterpretableStub {
 public:
  std::string out;
  void PutStr(const std::string& text) override { out += text; }
};

// A function that prints its name on the interpreter it works for.
class NamedFunction : public Functioner {
 public:
  explicit NamedFunction(std::string name) : name_(std::move(name)) {}

  // Fails until SetEntity has given it an interpreter, so a missed binding shows up as an error
  // and not as a null dereference.
  Error FunctionExecute(const types::TokenList&) override {
    if (ent_ == nullptr) return Error("no interpreter");
    ent_->PutStr(name_);
    return {};
  }
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string GetName() override { return name_; }
  bool GetRaw() override { return false; }
  types::TokenListPtr GetStack() override { return nullptr; }
  bool IsHidden() override { return false; }
  bool IsQuery() override { return false; }
  void SetEntity(Interpretable* ent) override { ent_ = ent; }
  void SetQuery(bool) override {}
  std::pair<bool, Error> ValidateParams() override { return {true, {}}; }

 private:
  std::string name_;
  // Borrowed, not owned: the interpreter must outlive any execution of the function.
  Interpretable* ent_ = nullptr;
};

// The keys cover the awkward splits: one namespace holds a dot itself, and one is the empty
// string, which a name with a leading dot reaches.
NameSpaceFunctionList Families() {
  NameSpaceFunctionList families;
  families.Content["audio"].Put("tone{", std::make_shared<NamedFunction>("tone{"));
  families.Content["a.b"].Put("c", std::make_shared<NamedFunction>("c"));
  families.Content[""].Put("tone", std::make_shared<NamedFunction>("bare tone"));
  return families;
}

TEST(NameSpaceFunctionList, GetFunctionByNameContext) {
  const NameSpaceFunctionList families = Families();
  struct Case {
    std::string name;
    std::string function;  // empty: none
    std::string nameSpace;
    std::string error;
  };
  // The split is at the last dot, so "a.b.c" gives namespace "a.b" and function "c". A name
  // without a dot is an error, but an unknown namespace or function is just not found, with the
  // namespace part still reported and no error text.
  const Case cases[] = {
      {"audio.tone{", "tone{", "audio", ""}, {"a.b.c", "c", "a.b", ""},        {"nodot", "", "", "UNDEFINED FUNCTION"},
      {"", "", "", "UNDEFINED FUNCTION"},    {"audio.", "", "audio", ""},      {".tone", "bare tone", "", ""},
      {"video.tone{", "", "video", ""},      {"Audio.tone{", "", "Audio", ""},  // keys are exact
  };
  for (const Case& c : cases) {
    const NameSpaceFunctionList::Found f = families.GetFunctionByNameContext("ignored", c.name);
    EXPECT_EQ(f.Ok, !c.function.empty()) << c.name;
    EXPECT_EQ(f.Function ? f.Function->GetName() : "", c.function) << c.name;
    EXPECT_EQ(f.NameSpace, c.nameSpace) << c.name;
    EXPECT_EQ(f.Err.Text(), c.error) << c.name;
  }
  EXPECT_TRUE(families.Get("video").Content.empty());
  // Asked after the Get above, so it also shows that looking up an absent namespace adds no entry.
  EXPECT_FALSE(families.ContainsKey("video"));
}

TEST(NameSpaceFunctionList, FoundFunctionsWorkForAnInterpreter) {
  const NameSpaceFunctionList families = Families();
  Printer printer;
  const std::shared_ptr<Functioner> tone = families.GetFunctionByNameContext("", "audio.tone{").Function;
  ASSERT_NE(tone, nullptr);
  tone->SetEntity(&printer);
  ASSERT_OK(tone->FunctionExecute(types::TokenList{}));
  EXPECT_EQ(printer.out, "tone{");
}

TEST(FunctionList, AbsentNamesGiveNone) {
  FunctionList functions;
  functions.Put("abs(", std::make_shared<NamedFunction>("abs("));
  EXPECT_TRUE(functions.ContainsKey("abs("));
  EXPECT_FALSE(functions.ContainsKey("ABS("));
  EXPECT_EQ(functions.Get("sgn("), nullptr);
  CommandList commands;
  EXPECT_EQ(commands.Get("print"), nullptr);
  EXPECT_FALSE(commands.ContainsKey("print"));
}

}  // namespace
}  // namespace kestrodyn::interfaces
