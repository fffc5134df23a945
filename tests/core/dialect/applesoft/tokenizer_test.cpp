// The Applesoft tokenizer: keywords at the start of letter runs, held-back words, numbers cut off what follows
// them, joined tokens, raw text after REM, DATA and EDIT, and lexemes that fit no rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "applesoft_fixture.h"
#include "core/types/token_type.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft::testing {
namespace {

using types::TokenType;

// Splits single lines into tokens and compares the type and the text of each token with a list
// written out in the test. lex turns a line into strings such as "NUMBER 10", using typeName for
// the first word, so a token that is missing, added, split or joined makes the lists differ and
// the failure readable. Each test sends all its lines through one dialect object, so the result
// for a line must not depend on the lines before it.
std::string typeName(TokenType t) {
  switch (t) {
    case TokenType::UNKNOWN: return "UNKNOWN";
    case TokenType::STRING: return "STRING";
    case TokenType::NUMBER: return "NUMBER";
    case TokenType::KEYWORD: return "KEYWORD";
    case TokenType::FUNCTION: return "FUNCTION";
    case TokenType::LOGIC: return "LOGIC";
    case TokenType::OPERATOR: return "OPERATOR";
    case TokenType::ASSIGNMENT: return "ASSIGNMENT";
    case TokenType::COMPARITOR: return "COMPARITOR";
    case TokenType::SEPARATOR: return "SEPARATOR";
    case TokenType::OBRACKET: return "OBRACKET";
    case TokenType::CBRACKET: return "CBRACKET";
    case TokenType::RAWTEXT: return "RAWTEXT";
    case TokenType::VARIABLE: return "VARIABLE";
    case TokenType::TYPENAME: return "TYPENAME";
    case TokenType::PLUSVAR: return "PLUSVAR";
    case TokenType::PLUSFUNCTION: return "PLUSFUNCTION";
    // The label type is compared here instead of having a case of its own. A type without a name
    // shows as its number, so an unexpected token can still be told apart in a failure.
    default: return t == kLabelTokenType ? "LABEL" : "type " + std::to_string(static_cast<int>(t));
  }
}

// "TYPE text" for every token.
std::vector<std::string> lex(DialectApplesoft& d, std::u32string_view line) {
  // The line is given as whole code points, so é and 😀 each reach the tokenizer as one rune.
  runestring::RuneString runes;
  runes.Runes = std::u32string(line);
  auto tl = d.Tokenize(runes);
  // Checked for every line, empty ones included: the list comes back marked open.
  EXPECT_TRUE(tl->Open);
  std::vector<std::string> out;
  // The blank is added even when the token has no text, which is why REM alone is expected as
  // "RAWTEXT " with a blank at the end.
  for (const auto& t : tl->Content) out.push_back(typeName(t->Type) + " " + t->Content);
  return out;
}

// An empty want means that the line gives no tokens at all, as for a line of blanks.
struct Case {
  std::u32string line;
  std::vector<std::string> want;
};

using V = std::vector<std::string>;

TEST(ApplesoftTokenizer, Lines) {
  auto d = NewTestDialect();
  // Most keywords come out in lower case, variables and functions in upper case, and a function
  // keeps its opening bracket. A minus joins the number after = or an operator, so A=-5 gives
  // NUMBER -5, but stays an OPERATOR after a keyword, as in PRINT -5. A keyword that begins a
  // longer word gives way to it: TOTAL and CATS are variables. DATA ends at a colon outside
  // quotes, REM takes the rest of the line. An @ name is a PLUSFUNCTION if it is known and
  // otherwise a variable followed by a bracket.
  const Case cases[] = {
      {.line = U"", .want = {}},
      {.line = U"   ", .want = {}},
      {.line = U"PRINT \"HI\"", .want = V{"KEYWORD print", "STRING HI"}},
      {.line = U"PRINT \"ABC", .want = V{"KEYWORD print", "STRING ABC"}},
      {.line = U"?A$", .want = V{"KEYWORD ?", "VARIABLE A$"}},
      {.line = U"10 REM A:B", .want = V{"NUMBER 10", "KEYWORD rem", "RAWTEXT A:B"}},
      {.line = U"REM", .want = V{"KEYWORD rem", "RAWTEXT "}},
      {.line = U"DATA 1,\"1:5\":PRINT",
       .want = V{"KEYWORD data", "RAWTEXT 1,\"1:5\"", "SEPARATOR :", "KEYWORD print"}},
      {.line = U"EDIT 10:PRINT", .want = V{"KEYWORD edit", "RAWTEXT 10", "SEPARATOR :", "KEYWORD print"}},
      {.line = U"FOR I = 1 TO 10",
       .want = V{"KEYWORD for", "VARIABLE I", "ASSIGNMENT =", "NUMBER 1", "KEYWORD to", "NUMBER 10"}},
      {.line = U"TOTAL=1", .want = V{"VARIABLE TOTAL", "ASSIGNMENT =", "NUMBER 1"}},
      {.line = U"CATS", .want = V{"VARIABLE CATS"}},
      {.line = U"CATALOG", .want = V{"KEYWORD catalog"}},
      {.line = U"HGR2", .want = V{"KEYWORD hgr2"}},
      {.line = U"HGR:", .want = V{"KEYWORD hgr", "SEPARATOR :"}},
      {.line = U"GR2", .want = V{"KEYWORD gr2"}},
      {.line = U"ONERR GOTO 10", .want = V{"KEYWORD onerr", "KEYWORD goto", "NUMBER 10"}},
      {.line = U"ONX GOTO 10", .want = V{"VARIABLE ONX", "KEYWORD goto", "NUMBER 10"}},
      {.line = U"ATN(1)", .want = V{"FUNCTION ATN(", "NUMBER 1", "CBRACKET )"}},
      {.line = U"CHR$(65)", .want = V{"FUNCTION CHR$(", "NUMBER 65", "CBRACKET )"}},
      {.line = U"A$(1)", .want = V{"VARIABLE A$", "OBRACKET (", "NUMBER 1", "CBRACKET )"}},
      {.line = U"HCOLOR=3", .want = V{"KEYWORD HCOLOR=", "NUMBER 3"}},
      {.line = U"HIMEM:8192", .want = V{"KEYWORD HIMEM:", "NUMBER 8192"}},
      {.line = U"PR#6", .want = V{"KEYWORD pr#", "NUMBER 6"}},
      {.line = U"A=-5", .want = V{"VARIABLE A", "ASSIGNMENT =", "NUMBER -5"}},
      {.line = U"PRINT -5", .want = V{"KEYWORD print", "OPERATOR -", "NUMBER 5"}},
      {.line = U"2*-3", .want = V{"NUMBER 2", "OPERATOR *", "NUMBER -3"}},
      {.line = U"1E+5", .want = V{"NUMBER 1E+5"}},
      {.line = U"1.5E-3", .want = V{"NUMBER 1.5E-3"}},
      {.line = U"1E 5", .want = V{"NUMBER 1E5"}},
      {.line = U"A<>B", .want = V{"VARIABLE A", "COMPARITOR <>", "VARIABLE B"}},
      {.line = U"A<=B", .want = V{"VARIABLE A", "COMPARITOR <=", "VARIABLE B"}},
      {.line = U"A=<B", .want = V{"VARIABLE A", "ASSIGNMENT =<", "VARIABLE B"}},
      {.line = U"X@", .want = V{"PLUSVAR X@"}},
      {.line = U"GOTO !LOOP", .want = V{"KEYWORD goto", "LABEL !LOOP"}},
      {.line = U"@system.reboot{}", .want = V{"PLUSFUNCTION @SYSTEM.REBOOT{", "CBRACKET }"}},
      {.line = U"@test.echo{1,2}",
       .want = V{"PLUSFUNCTION @TEST.ECHO{", "NUMBER 1", "SEPARATOR ,", "NUMBER 2", "CBRACKET }"}},
      {.line = U"@nowhere.echo{}", .want = V{"VARIABLE @NOWHERE.ECHO", "OBRACKET {", "CBRACKET }"}},
      {.line = U"A#B", .want = V{"VARIABLE A#", "VARIABLE B"}},
      {.line = U"A # B", .want = V{"VARIABLE A", "COMPARITOR #", "VARIABLE B"}},
      {.line = U"&", .want = V{"KEYWORD &"}},
      {.line = U"5 % 3", .want = V{"NUMBER 5", "OPERATOR %", "NUMBER 3"}},
      {.line = U"'AB'CD", .want = V{"STRING AB'C"}},
      {.line = U"A AND NOT B", .want = V{"VARIABLE A", "LOGIC and", "LOGIC not", "VARIABLE B"}},
      {.line = U"DIM A AS INTEGER", .want = V{"KEYWORD dim", "VARIABLE A", "VARIABLE AS", "TYPENAME INTEGER"}},
      {.line = U"PRINT \"é😀\"", .want = V{"KEYWORD print", "STRING é😀"}},
  };
  for (const Case& c : cases) {
    // A UTF-32 string cannot be streamed into the message, so the line is turned into an ordinary
    // string first.
    EXPECT_EQ(lex(*d, c.line), c.want) << runestring::RuneString{.Runes = c.line}.String();
  }
}

// A number is cut off whatever follows it, and what follows is read again; a keyword right after a number is taken
// at once, also one that elsewhere waits for a longer word.
TEST(ApplesoftTokenizer, NumbersAreCutOffWhatFollows) {
  auto d = NewTestDialect();
  // In 1TOTAL the TO is taken as soon as it is complete and TAL is left as a variable, though
  // TOTAL by itself is one name. A second point starts a new number: 1.5.5 gives 1.5 and .5. An E
  // belongs to the number only if digits follow, with or without a sign: .5E+3 stays whole, while
  // 1E+X falls apart into 1, E, + and X, the E read again as a variable.
  const Case cases[] = {
      {.line = U"10PRINT", .want = V{"NUMBER 10", "KEYWORD print"}},
      {.line = U"FORI=1TO10",
       .want = V{"KEYWORD for", "VARIABLE I", "ASSIGNMENT =", "NUMBER 1", "KEYWORD to", "NUMBER 10"}},
      {.line = U"FORI=1TO10STEP2", .want = V{"KEYWORD for", "VARIABLE I", "ASSIGNMENT =", "NUMBER 1", "KEYWORD to",
                                              "NUMBER 10", "KEYWORD step", "NUMBER 2"}},
      {.line = U"1TOTAL", .want = V{"NUMBER 1", "KEYWORD to", "VARIABLE TAL"}},
      {.line = U"HLIN1,2AT5", .want = V{"KEYWORD hlin", "NUMBER 1", "SEPARATOR ,", "NUMBER 2", "KEYWORD at",
                                         "NUMBER 5"}},
      {.line = U"IFA=1ANDB=2THEN10",
       .want = V{"KEYWORD if", "VARIABLE A", "ASSIGNMENT =", "NUMBER 1", "LOGIC and", "VARIABLE B", "ASSIGNMENT =",
                 "NUMBER 2", "KEYWORD then", "NUMBER 10"}},
      {.line = U"5%3", .want = V{"NUMBER 5", "OPERATOR %", "NUMBER 3"}},
      {.line = U"1.5.5", .want = V{"NUMBER 1.5", "NUMBER .5"}},
      {.line = U"10REMA:B", .want = V{"NUMBER 10", "KEYWORD rem", "RAWTEXT A:B"}},
      {.line = U"1END", .want = V{"NUMBER 1", "KEYWORD end"}},
      {.line = U"1E", .want = V{"NUMBER 1", "VARIABLE E"}},
      {.line = U"1E+X", .want = V{"NUMBER 1", "VARIABLE E", "OPERATOR +", "VARIABLE X"}},
      {.line = U"1E X", .want = V{"NUMBER 1", "VARIABLE E", "VARIABLE X"}},
      {.line = U".5E+3", .want = V{"NUMBER .5E+3"}},
      {.line = U"1.E+3", .want = V{"NUMBER 1.E+3"}},
      {.line = U"1E39", .want = V{"NUMBER 1E39"}},
  };
  for (const Case& c : cases) {
    // The whole list is compared, so text given back after a number must be read again exactly
    // once, neither lost nor doubled.
    EXPECT_EQ(lex(*d, c.line), c.want) << runestring::RuneString{.Runes = c.line}.String();
  }
}

// What the rules cannot place stays as an UNKNOWN token; signs and colons join only the tokens they belong to.
TEST(ApplesoftTokenizer, LexemesThatFitNoRuleAndJoins) {
  auto d = NewTestDialect();
  const Case cases[] = {
      {.line = U"X&", .want = V{"UNKNOWN X&"}},
      {.line = U"PRINT $", .want = V{"KEYWORD print", "UNKNOWN $"}},
      {.line = U"PRINT é", .want = V{"KEYWORD print", "UNKNOWN é"}},
      {.line = U"INF", .want = V{"VARIABLE INF"}},
      {.line = U"nan", .want = V{"VARIABLE NAN"}},
      {.line = U"\"1E\"+5", .want = V{"STRING 1E", "OPERATOR +", "NUMBER 5"}},
      {.line = U"\"1E+\"5", .want = V{"STRING 1E+", "NUMBER 5"}},
      {.line = U"PRINT \"HIMEM\":", .want = V{"KEYWORD print", "STRING HIMEM", "SEPARATOR :"}},
      {.line = U"\"HCOLOR\"=1", .want = V{"STRING HCOLOR", "ASSIGNMENT =", "NUMBER 1"}},
      {.line = U"2*/3", .want = V{"NUMBER 2", "OPERATOR *", "OPERATOR /", "NUMBER 3"}},
      {.line = U"PRINT 'AB", .want = V{"KEYWORD print", "STRING AB"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lex(*d, c.line), c.want) << runestring::RuneString{.Runes = c.line}.String();
  }
}

// A name starts with a letter, or with @ and a letter, goes on with letters, digits and points,
// and may end in one type sign.
TEST(ApplesoftTokenizer, VariableNames) {
  // The check is static and sees the bare name, so no dialect object is needed.
  for (const char* yes : {"A", "A$", "AB1%", "@X", "A.B", "X#", "Q!"}) EXPECT_TRUE(DialectApplesoft::IsVariableName(yes));
  // A type sign must come last, so A$B fails, and neither @ nor $ makes a name alone. A@ is
  // refused here although the tokenizer reads X@ as one token, a PLUSVAR.
  for (const char* no : {"", "1A", "A$B", "X&", "@", "A@", "$"}) EXPECT_FALSE(DialectApplesoft::IsVariableName(no));
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
