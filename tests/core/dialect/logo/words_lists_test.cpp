// The word and list reporters: parts of words counted in characters, lists shared and changed in place only when
// open, the empty cases, and the bounds on what they build.
#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/logo/value_support.h"
#include "support/assert_ok.h"
#include "value_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

TEST_F(LogoValueTest, WordAndListReporters) {
  const ValueCase cases[] = {
      {.expression = "first [a b c]", .want = "a"},
      {.expression = "first \"abc", .want = "a"},
      {.expression = "last [a b c]", .want = "c"},
      {.expression = "last \"abc", .want = "c"},
      {.expression = "bf [a]", .want = "[]"},
      {.expression = "butfirst [a b c]", .want = "[b c]"},
      {.expression = "bl \"a", .want = ""},
      {.expression = "butlast [a b c]", .want = "[a b]"},
      {.expression = "fput \"x [a b]", .want = "[\"x a b]"},
      {.expression = "fput \"x \"ab", .want = "[\"x]"},
      // A list thing goes in as itself, as LIST puts it, not as its (empty) text.
      {.expression = "lput [c] [a b]", .want = "[a b [c]]"},
      {.expression = "fput [] [a]", .want = "[[] a]"},
      {.expression = "lput 1 [a]", .want = "[a \"1]"},
      {.expression = "list \"a [b c]", .want = "[\"a [b c]]"},
      {.expression = "se \"a [b c]", .want = "[\"a b c]"},
      {.expression = "sentence [a [b]] \"c", .want = "[a [b] \"c]"},
      {.expression = "word \"ab \"cd", .want = "\"abcd"},
      {.expression = "word \"a [b c]", .want = "\"abc"},
      {.expression = "word \"a [b [c] d]", .want = "\"abd"},
      {.expression = "item 2 \"abc", .want = "b"},
      {.expression = "item 0 [a]", .want = ""},
      {.expression = "item 4 [a b c]", .want = ""},
      {.expression = "item 2 [a [b] c]", .want = "[b]"},
      {.expression = "member \"b [a b c]", .want = "[b c]"},
      {.expression = "member \"B [a b c]", .want = "[b c]"},
      {.expression = "member \"a [a b c]", .want = "[a b c]"},
      {.expression = "member \"z [a b]", .want = ""},
      {.expression = "member \"bc \"abcd", .want = "bcd"},
      {.expression = "member \"BC \"abcd", .want = ""},
      {.expression = "count [a [b c] d]", .want = "3"},
      {.expression = "count \"hello", .want = "5"},
      {.expression = "count []", .want = "0"},
      // Characters, not bytes.
      {.expression = "first \"é", .want = "é"},
      {.expression = "count \"héllo", .want = "5"},
      {.expression = "last \"café", .want = "é"},
      {.expression = "bf \"éa", .want = "a"},
      {.expression = "bl \"aé", .want = "a"},
      {.expression = "item 2 \"aéb", .want = "é"},
      {.expression = "item 4 \"aéb", .want = ""},
      {.expression = "member \"é \"aéb", .want = "éb"},
      {.expression = "count \"日本語", .want = "3"},
      // The empty word and list: the empty word, never half a value.
      {.expression = "first []", .want = ""},
      {.expression = "last []", .want = ""},
      {.expression = "bf []", .want = ""},
      {.expression = "bl []", .want = ""},
      {.expression = "first bf \"a", .want = ""},
      {.expression = "last bf \"a", .want = ""},
      {.expression = "bf bf \"a", .want = ""},
      {.expression = "bl bf \"a", .want = ""},
      {.expression = "item 1e30 [a]", .want = ""},
      {.expression = "item -1e30 \"a", .want = ""},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(Value(c.expression), c.want) << c.expression;
}

TEST_F(LogoValueTest, WhatTheReaderCannotWrite) {
  // A STRING index counts as 1 when it has text, as 0 when it has none.
  EXPECT_EQ(Call("item", {Word("3"), Words({"a", "b", "c"})}), "a");
  EXPECT_EQ(Call("item", {Word(""), Words({"a"})}), "");
  // LAST of the empty list is the empty UNKNOWN token; the other empty results are STRING words.
  for (const char* key : {"first", "last", "bf", "bl"}) {
    TokenList in;
    in.Push(Words({}));
    auto f = dialect->Functions.Get(key);
    ASSERT_OK(f->FunctionExecute(in)) << key;
    EXPECT_EQ(f->GetStack()->Pop()->Type, std::string(key) == "last" ? TokenType::UNKNOWN : TokenType::STRING) << key;
  }
}

TEST_F(LogoValueTest, ElementsAreSharedNotCopied) {
  TokenPtr inner = Words({"b"});
  TokenPtr list = NewList({Word("a"), inner});
  ent->SetData(":l", list);
  auto [second, err] = Eval("item 2 :l");
  ASSERT_OK(err);
  EXPECT_EQ(second, inner);
  auto [wrapped, err2] = Eval("list :l \"c");
  ASSERT_OK(err2);
  EXPECT_EQ(wrapped->List->Content[0]->List, list->List);
  auto [rest, err3] = Eval("bf :l");
  ASSERT_OK(err3);
  EXPECT_EQ(rest->List->Content[0], inner);
}

TEST_F(LogoValueTest, FputAndLputChangeOnlyAnOpenList) {
  // A list made by code, as a name holds it: changed in place, so the name sees it.
  ent->SetData(":l", Words({"a", "b"}));
  EXPECT_EQ(Value("fput \"x :l"), "[\"x a b]");
  EXPECT_EQ(ShowText(*ent->GetData(":l")), "[\"x a b]");
  EXPECT_EQ(Value("lput \"y :l"), "[\"x a b \"y]");
  EXPECT_EQ(ShowText(*ent->GetData(":l")), "[\"x a b \"y]");

  // A closed list, as the reader leaves one, is the same object on every run: it stays as it was.
  ent->SetData(":c", Words({"a"}, false));
  EXPECT_EQ(Value("lput \"x :c"), "[a \"x]");
  EXPECT_EQ(Value("fput \"x :c"), "[\"x a]");
  EXPECT_EQ(ShowText(*ent->GetData(":c")), "[a]");

  // The copy is a new list of its own: changing it leaves the literal alone.
  auto tokens = Read("lput \"x []");
  for (int run = 0; run < 3; run++) {
    auto [v, err] = dialect->ParseTokensForResult(*ent, *tokens);
    ASSERT_OK(err);
    EXPECT_EQ(ShowText(*v), "[\"x]") << run;
  }
}

TEST_F(LogoValueTest, ListsPutIntoListsNeverHoldThemselves) {
  ent->SetData(":l", Words({"a"}));
  ent->SetData(":m", Words({"b"}));
  EXPECT_EQ(Value("lput :m :l"), "[a [b]]");
  // :m inside :l, and :l put into :m, would be a list inside itself.
  EXPECT_EQ(Value("lput :l :m"), "error: LIST TOO DEEP");
  EXPECT_EQ(Value("fput :l :l"), "error: LIST TOO DEEP");
  EXPECT_EQ(ShowText(*ent->GetData(":l")), "[a [b]]");
  EXPECT_EQ(ShowText(*ent->GetData(":m")), "[b]");
  // Into a copy (a literal list) the same list goes in fine: the copy is new.
  EXPECT_EQ(Value("lput :l [z]"), "[z [a [b]]]");

  TokenPtr deep = Words({"a"});
  for (int d = 1; d < kMaxListDepth; d++) deep = NewList({deep});
  ent->SetData(":deep", deep);
  EXPECT_EQ(Value("lput :deep :m"), "error: LIST TOO DEEP");
  EXPECT_EQ(Value("fput :deep []"), "error: LIST TOO DEEP");
}

TEST_F(LogoValueTest, ListsSharingTheirElementsAreMeasuredOnce) {
  // Doubled 60 times: 2^60 paths through 61 lists.
  Type("make \"a [1]");
  Type("repeat 60 [make \"a list :a :a]");
  EXPECT_EQ(ListDepth(*ent->GetData(":a"), kMaxListDepth), 61);
  EXPECT_EQ(Value("count list :a :a"), "2");
  EXPECT_EQ(Value("count lput :a [x]"), "2");
}

TEST_F(LogoValueTest, AReporterProcedureOutputsAFreshListEachCall) {
  for (const char* l : {"to f", "output lput \"x []", "end"}) Type(l);
  EXPECT_EQ(Printed("show f"), Rows{"[\"x]"});
  EXPECT_EQ(Printed("show f"), Rows{"[\"x]"});
}

TEST_F(LogoValueTest, BuiltValuesAreBounded) {
  const std::string tooLong = "error: LIST TOO LONG";
  ent->SetData(":big", NewList(std::vector<TokenPtr>(kMaxListItems, Word("w"))));
  EXPECT_EQ(Value("lput \"x :big"), tooLong);
  EXPECT_EQ(Value("fput \"x :big"), tooLong);
  EXPECT_EQ(Value("se :big \"x"), tooLong);
  EXPECT_EQ(Value("count se :big []"), "1000000");
  EXPECT_EQ(ent->GetData(":big")->List->Size(), static_cast<int>(kMaxListItems));

  ent->SetData(":w", Word(std::string(dialect::kMaxStringLength - 1, 'a')));
  EXPECT_EQ(Value("count word :w \"b"), std::to_string(dialect::kMaxStringLength));
  EXPECT_EQ(Value("word :w \"bc"), "error: STRING TOO LONG");
  EXPECT_EQ(Call("word", {Word("a"), ent->GetData(":w"), ent->GetData(":w")}), "error: STRING TOO LONG");

  // A list as deep as the reader allows can be wrapped no further; it is still shown and freed on this stack.
  TokenPtr deep = Words({"a"});
  for (int d = 1; d < kMaxListDepth - 1; d++) deep = NewList({deep});
  ent->SetData(":deep", deep);
  ASSERT_EQ(Value("count list :deep"), "1");
  EXPECT_EQ(Value("list list :deep"), "error: LIST TOO DEEP");
  EXPECT_EQ(Value("list \"a [b] list :deep"), "error: LIST TOO DEEP");
  EXPECT_EQ(Value("list :deep"), std::string(kMaxListDepth, '[') + "a" + std::string(kMaxListDepth, ']'));
}

TEST_F(LogoValueTest, InputCountsAndNames) {
  EXPECT_EQ(Call("sum", {Word("1")}), "error: Function SUM expects at least 2 parameter(s).");
  EXPECT_EQ(Call("first", {}), "error: Function FIRST expects at least 1 parameter(s).");
  EXPECT_EQ(dialect->Functions.Get("first")->GetStack()->Size(), 0);
  for (const char* key : {"bf", "butfirst"})
    EXPECT_EQ(Call(key, {}), "error: Function BUTFIRST expects at least 1 parameter(s).") << key;
  EXPECT_NE(dialect->Functions.Get("bf"), dialect->Functions.Get("butfirst"));
  EXPECT_EQ(Call("se", {}), "error: Function SENTENCE expects at least 1 parameter(s).");

  std::vector<TokenPtr> inputs;
  for (int n = 1; n <= 10; n++) {
    inputs.push_back(Word(std::to_string(n)));
    EXPECT_EQ(Call("list", inputs).substr(0, 3), "[\"1") << n;
  }
  inputs.push_back(Word("11"));
  EXPECT_EQ(Call("list", inputs), "error: Function LIST expects at most 10 parameter(s).");
  EXPECT_EQ(dialect->Functions.Get("list")->GetStack()->Size(), 0);
  // The evaluator gathers as many values as the reporter names inputs: ten for SENTENCE, two for LIST and WORD.
  EXPECT_EQ(Value("se 1 2 3 4 5 6 7 8 9 10"), "[\"1 \"2 \"3 \"4 \"5 \"6 \"7 \"8 \"9 \"10]");
  EXPECT_EQ(dialect->Functions.Get("list")->FunctionParams().size(), 2u);
  EXPECT_EQ(dialect->Functions.Get("word")->FunctionParams().size(), 2u);
}

}  // namespace
}  // namespace kestrodyn::logo::testing
