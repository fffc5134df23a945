// The generic tokenizer, its classifiers and the shared token-list operations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/dialect/token_classes.h"
#include "dialect_test_util.h"

namespace kestrodyn::dialect {
namespace {

using ::testing::ElementsAreArray;
using testing::AddBasicCommands;
using testing::Describe;
using types::NewToken;
using types::TokenList;
using types::TokenType;

// Runs the generic tokenizer, the word classifiers and the token-list helpers on small inputs and
// compares them with written-out results. The Tokenize tests give a plain Dialect its words
// through AddBasicCommands, and Describe turns each token into "TYPE:text" so that a whole line
// can be compared in order. The classifier tests call the functions directly, without a dialect.
// The list tests build their input by hand, so a change in the tokenizer does not disturb them.
struct TokenCase {
  const char* name;
  std::u32string line;
  std::vector<std::string> want;
};

TEST(Tokenize, Lines) {
  // A minus directly before a digit goes into the number, so "5-3" gives the numbers 5 and -3 with
  // no operator between them, while "A-B" keeps its operator. "1E5" is one number, but the plus in
  // "1E+5" ends the word, and the "1E" left over is no float and becomes a variable.
  const TokenCase cases[] = {
      {.name = "suffix ends a word",
       .line = U"PRINT A$;B",
       .want = {"KEYWORD:PRINT", "VARIABLE:A$", "SEPARATOR:;", "VARIABLE:B"}},
      {.name = "longest keyword", .line = U"GOTO 10", .want = {"KEYWORD:GOTO", "NUMBER:10"}},
      {.name = "two keywords", .line = U"GO TO 10", .want = {"KEYWORD:GO", "KEYWORD:TO", "NUMBER:10"}},
      {.name = "keyword inside a word", .line = U"PRINTX", .want = {"KEYWORD:PRINT", "VARIABLE:X"}},
      {.name = "minus joins the number",
       .line = U"X=5-3",
       .want = {"VARIABLE:X", "ASSIGNMENT:=", "NUMBER:5", "NUMBER:-3"}},
      {.name = "minus between variables", .line = U"A-B", .want = {"VARIABLE:A", "OPERATOR:-", "VARIABLE:B"}},
      {.name = "less or equal", .line = U"A<=B", .want = {"VARIABLE:A", "COMPARITOR:<=", "VARIABLE:B"}},
      {.name = "not equal", .line = U"A<>B", .want = {"VARIABLE:A", "COMPARITOR:<>", "VARIABLE:B"}},
      {.name = "equal then less", .line = U"A=<B", .want = {"VARIABLE:A", "ASSIGNMENT:=<", "VARIABLE:B"}},
      {.name = "rem takes the line", .line = U"REM A:B", .want = {"KEYWORD:REM", "RAWTEXT: A:B"}},
      {.name = "data stops at the colon",
       .line = U"DATA 1,2:PRINT",
       .want = {"KEYWORD:DATA", "RAWTEXT: 1,2", "SEPARATOR::", "KEYWORD:PRINT"}},
      {.name = "data at the end", .line = U"DATA", .want = {"KEYWORD:DATA", "RAWTEXT:"}},
      {.name = "quoted colon in data", .line = U"DATA \"A:B\"", .want = {"KEYWORD:DATA", "RAWTEXT: \"A:B\""}},
      {.name = "open string closed", .line = U"PRINT \"HI", .want = {"KEYWORD:PRINT", "STRING:HI"}},
      {.name = "single quotes", .line = U"'HI'", .want = {"STRING:HI"}},
      {.name = "empty string", .line = U"\"\"", .want = {"STRING:"}},
      {.name = "blank inside quotes", .line = U"PRINT \"A B\"", .want = {"KEYWORD:PRINT", "STRING:A B"}},
      {.name = "exponent", .line = U"1E5", .want = {"NUMBER:1E5"}},
      {.name = "exponent sign breaks",
       .line = U"1E+5",
       .want = {"VARIABLE:1E", "OPERATOR:+", "NUMBER:5"}},
      {.name = "nan and inf", .line = U"NAN INF", .want = {"NUMBER:NAN", "NUMBER:INF"}},
      {.name = "question mark dropped", .line = U"?", .want = {}},
      {.name = "brackets", .line = U"(A[1]){", .want = {"OBRACKET:(", "VARIABLE:A", "OBRACKET:[", "NUMBER:1",
                                                         "CBRACKET:]", "CBRACKET:)", "OBRACKET:{"}},
      {.name = "logic and type words",
       .line = U"A AND B STRING",
       .want = {"VARIABLE:A", "LOGIC:AND", "VARIABLE:B", "TYPENAME:STRING"}},
      {.name = "text beyond the basic plane",
       .line = U"PRINT \"\U0001F600\"",
       .want = {"KEYWORD:PRINT", "STRING:\xF0\x9F\x98\x80"}},
  };
  // One dialect serves all the lines, so a line with an open string or a DATA tail must leave no
  // state behind for the next.
  Dialect d;
  AddBasicCommands(d);
  for (const auto& c : cases) {
    runestring::RuneString line;
    // The runes are set directly, so the character beyond the basic plane goes in as one rune; its
    // token text is expected as four UTF-8 bytes.
    line.Runes = c.line;
    const auto tl = d.Tokenize(line);
    // Holds for an empty result too, as for "?", which yields no tokens at all.
    EXPECT_TRUE(tl->Open) << c.name;
    EXPECT_THAT(Describe(*tl), ElementsAreArray(c.want)) << c.name;
  }
}

TEST(Tokenize, FunctionsAndUserCodeAreClassifiedBeforeKeywords) {
  Dialect d;
  AddBasicCommands(d);
  // Null entries are enough here, because classifying a word needs only its key. The keys and the
  // line are in lower case, and the words come out in upper case.
  d.Functions.Put("len", nullptr);
  d.DynaCommands["hello"] = nullptr;
  d.DynaFunctions["twice"] = nullptr;
  const auto tl = d.Tokenize(runestring::Cast("len hello twice"));
  EXPECT_THAT(Describe(*tl), ElementsAreArray({"FUNCTION:LEN", "DYNAMICKEYWORD:HELLO", "DYNAMICFUNCTION:TWICE"}));
}

struct WordCase {
  const char* word;
  bool want;
};

TEST(Classifiers, Words) {
  // "1e40" is refused because it lies beyond a 32-bit float, whose largest value is about 3.4e38.
  // A lone point or an unfinished exponent does not count as a number, and a sign is accepted
  // before inf but not the plus before nan.
  for (auto [w, want] : std::initializer_list<WordCase>{{"1.5", true},  {"-.5e-3", true}, {".", false},
                                                        {"1e", false},  {"1e40", false},  {"-inf", true},
                                                        {"Infinity", true}, {"nan", true}, {"+nan", false},
                                                        {"1..2", false}, {"", false}}) {
    EXPECT_EQ(IsFloat(w), want) << "IsFloat " << w;
  }
  // The limits are those of a signed 32-bit integer: 2147483647 passes and 2147483648, one more,
  // does not, though -2147483648 does.
  for (auto [w, want] : std::initializer_list<WordCase>{{"2147483647", true},  {"-2147483648", true},
                                                        {"2147483648", false}, {"+7", true},
                                                        {"-", false},          {"1.0", false}}) {
    EXPECT_EQ(IsInteger(w), want) << "IsInteger " << w;
  }
  // A suffix character may only end the name, so "A$" passes and "A$B" does not. A point inside is
  // allowed, but at the end it is accepted only when it is itself one of the suffixes, as the
  // check after this loop shows.
  for (auto [w, want] : std::initializer_list<WordCase>{{"1A", true}, {"A.B", true}, {"A.", false}, {"@x", true},
                                                        {"A$", true}, {"A$B", false}, {"", false}}) {
    EXPECT_EQ(IsVariableName(w, "$"), want) << "IsVariableName " << w;
  }
  EXPECT_TRUE(IsVariableName("A.", "."));
  // The older rule differs in the first character: it refuses a leading digit, which
  // IsVariableName accepts in "1A".
  EXPECT_FALSE(IsVariableNameOld("1A", "$"));
  EXPECT_TRUE(IsVariableNameOld("A1$", "$"));
  // The closing "@" is required, and so is at least one character before it.
  EXPECT_TRUE(IsPlusVariableName("a@"));
  EXPECT_TRUE(IsPlusVariableName("_b2@"));
  EXPECT_FALSE(IsPlusVariableName("@"));
  EXPECT_FALSE(IsPlusVariableName("a"));
  // Boolean words are matched in certain spellings only, whereas the logic words below match in
  // mixed case.
  EXPECT_TRUE(IsBoolean("True"));
  EXPECT_FALSE(IsBoolean("tRUE"));
  EXPECT_TRUE(IsLogic("XoR"));
  EXPECT_TRUE(IsOperator(";"));
  EXPECT_TRUE(IsType("Expression"));
  EXPECT_FALSE(IsString(""));
  EXPECT_TRUE(IsLabel("!x"));
  EXPECT_TRUE(IsBreakingCharacter(U'?'));
  // "$" must not break a word, or "A$" would fall apart into a name and a stray sign.
  EXPECT_FALSE(IsBreakingCharacter(U'$'));
  EXPECT_FALSE(IsBreakingCharacter(U'\U0001F600'));
}

// Gives each token exactly the type named, whatever the tokenizer would have made of the same
// text.
TokenList Make(std::initializer_list<std::pair<TokenType, const char*>> items) {
  TokenList tl;
  for (auto [type, text] : items) tl.Push(NewToken(type, text));
  return tl;
}

TEST(TokenLists, SplitBalanceAssignmentAndListing) {
  Dialect d;
  const auto tl = Make({{TokenType::VARIABLE, "A"},
                        {TokenType::SEPARATOR, ":"},
                        {TokenType::SEPARATOR, ":"},
                        {TokenType::VARIABLE, "B"}});
  // The separator passed in is a new object, so matching goes by its type and text and not by
  // identity. Separators are dropped, and two in a row leave an empty part between them: the sizes
  // are 1, 0 and 1.
  const auto parts = d.SplitOnToken(tl, *NewToken(TokenType::SEPARATOR, ":"));
  ASSERT_EQ(parts.Size(), 3);
  EXPECT_EQ(parts.Get(0).Size(), 1);
  EXPECT_EQ(parts.Get(1).Size(), 0);
  EXPECT_EQ(parts.Get(2).Content[0], tl.Content[3]);  // shared, not copied
  EXPECT_TRUE(parts.Get(1).Open);

  EXPECT_EQ(NetBracketCount(Make({{TokenType::OBRACKET, "("}, {TokenType::OBRACKET, "["}, {TokenType::CBRACKET, ")"}})),
            2);
  // Function tokens carry their opening bracket in their own text, so "ABS(" and "bg{" count as
  // openings and the two closing brackets bring the sum back to 0.
  EXPECT_EQ(NetBracketCount(Make({{TokenType::FUNCTION, "ABS("}, {TokenType::PLUSFUNCTION, "bg{"},
                                  {TokenType::CBRACKET, "}"}, {TokenType::CBRACKET, ")"}})),
            0);
  // The "=" at index 2 stands inside brackets, as in a subscript, and is passed over; the one at
  // index 4 is the assignment. Index 0 is a valid place, so -1 reports that there is none.
  EXPECT_EQ(FindAssignmentSymbol(Make({{TokenType::VARIABLE, "A"},
                                       {TokenType::OBRACKET, "("},
                                       {TokenType::ASSIGNMENT, "="},
                                       {TokenType::CBRACKET, ")"},
                                       {TokenType::ASSIGNMENT, "="},
                                       {TokenType::NUMBER, "1"}})),
            4);
  EXPECT_EQ(FindAssignmentSymbol(Make({{TokenType::VARIABLE, "A"}})), -1);
  // The listing restores the form of a program line: keywords in upper case, strings back in their
  // quotes, variables as typed.
  EXPECT_EQ(TokenListAsString(Make({{TokenType::KEYWORD, "print"},
                                    {TokenType::STRING, "HI"},
                                    {TokenType::VARIABLE, "a$"}})),
            "PRINT \"HI\" a$");
  EXPECT_EQ(TokenListAsString(TokenList{}), "");
}

}  // namespace
}  // namespace kestrodyn::dialect
