// The shell's lexer: every line of the table gives its tokens, written
// "TYPE:text" and joined by blanks.
#include <gtest/gtest.h>

#include <string>

#include "shell/shell_fixture.h"

namespace kestrodyn::shell::testing {
namespace {

std::string Name(TokenType t) {
  switch (t) {
    case TokenType::OBRACKET: return "OBRACKET";
    case TokenType::CBRACKET: return "CBRACKET";
    case TokenType::RAWTEXT: return "RAWTEXT";
    case TokenType::TYPENAME: return "TYPENAME";
    case TokenType::PLUSVAR: return "PLUSVAR";
    case TokenType::PLUSFUNCTION: return "PLUSFUNCTION";
    case TokenType::SEPARATOR: return "SEPARATOR";
    case TokenType::COMPARITOR: return "COMPARITOR";
    case TokenType::ASSIGNMENT: return "ASSIGNMENT";
    // Types without a case here, such as KEYWORD or NUMBER, take their label from the library's
    // own naming.
    default: return types::String(t);
  }
}

// Token text goes in unescaped, so a blank or colon inside a string looks like a divider: the one
// token for "a, b: c" comes out as STRING:a, b: c. An empty string still leaves its label, as in
// STRING: with nothing after it, while a line without tokens gives an empty result.
std::string Lex(DialectShell& shell, const std::string& line) {
  auto tl = shell.Tokenize(runestring::Cast(line));
  std::string out;
  for (const auto& t : tl->Content) {
    if (!out.empty()) out += ' ';
    out += Name(t->Type) + ":" + t->Content;
  }
  return out;
}

struct LexCase {
  const char* line;
  const char* want;
};

TEST(ShellLexer, Table) {
  auto shell = NewTestShell(std::make_shared<Log>());
  // A minus directly before a digit joins the number even after another number, so 5-3 is two
  // NUMBER tokens and no operator. An opening bracket belongs to the token only when the name with
  // it is a known function: abs( is one token, q( is two. In the same way system.pause{ is a
  // PLUSFUNCTION because NewTestShell registers it, while foo.bar{ splits into a variable and a
  // bracket. All rows share one shell, so state left behind by one line could show up in the next.
  const LexCase cases[] = {
      {.line = "", .want = ""},
      {.line = "   ", .want = ""},
      {.line = R"(display "a";"b")", .want = "KEYWORD:DISPLAY STRING:a SEPARATOR:; STRING:b"},
      {.line = R"(display "hello)", .want = "KEYWORD:DISPLAY STRING:hello"},
      {.line = R"(display "a, b: c")", .want = "KEYWORD:DISPLAY STRING:a, b: c"},
      {.line = "'abc", .want = "STRING:ab"},
      {.line = "'ab'c", .want = "STRING:ab'"},
      {.line = "catalog", .want = "KEYWORD:CAT VARIABLE:alog"},
      {.line = "goto", .want = "VARIABLE:goto"},
      {.line = "x=-3", .want = "VARIABLE:x ASSIGNMENT:= NUMBER:-3"},
      {.line = "5-3", .want = "NUMBER:5 NUMBER:-3"},
      {.line = "1e-5", .want = "NUMBER:1e-5"},
      {.line = "2E+3", .want = "NUMBER:2E+3"},
      {.line = "a<=b", .want = "VARIABLE:a COMPARITOR:<= VARIABLE:b"},
      {.line = "a=<b", .want = "VARIABLE:a ASSIGNMENT:=< VARIABLE:b"},
      {.line = "a<>b", .want = "VARIABLE:a COMPARITOR:<> VARIABLE:b"},
      {.line = "a==b", .want = "VARIABLE:a ASSIGNMENT:= ASSIGNMENT:= VARIABLE:b"},
      {.line = "games/hello", .want = "STRING:games/hello"},
      {.line = "./hello", .want = "STRING:./hello"},
      {.line = "hello.bat", .want = "VARIABLE:hello.bat"},
      {.line = R"(system.pause{"a","b"})",
       .want = "PLUSFUNCTION:system.pause{ STRING:a SEPARATOR:, STRING:b CBRACKET:}"},
      {.line = "foo.bar{1}", .want = "VARIABLE:foo.bar OBRACKET:{ NUMBER:1 CBRACKET:}"},
      {.line = "abs(-1)", .want = "FUNCTION:abs( NUMBER:-1 CBRACKET:)"},
      {.line = "ABS (1)", .want = "FUNCTION:ABS( NUMBER:1 CBRACKET:)"},
      {.line = "q(1)", .want = "VARIABLE:q OBRACKET:( NUMBER:1 CBRACKET:)"},
      {.line = "#", .want = "KEYWORD:#"},
      {.line = "# a comment", .want = "KEYWORD:# VARIABLE:a VARIABLE:comment"},
      {.line = "a#", .want = "VARIABLE:a#"},
      {.line = "a$", .want = "VARIABLE:a$"},
      {.line = "x&y", .want = "VARIABLE:x& VARIABLE:y"},
      {.line = "abc@", .want = "PLUSVAR:abc@"},
      {.line = "1e39", .want = "VARIABLE:1e39"},
      {.line = "nan inf", .want = "NUMBER:nan NUMBER:inf"},
      {.line = "? 1", .want = "KEYWORD:? NUMBER:1"},
      {.line = "not A and b XOR c or d", .want = "LOGIC:not VARIABLE:A LOGIC:and VARIABLE:b LOGIC:XOR VARIABLE:c "
                                                  "LOGIC:or VARIABLE:d"},
      {.line = "float", .want = "TYPENAME:float"},
      {.line = "himem: 5", .want = "KEYWORD:himem: NUMBER:5"},
      {.line = "a % b ^ c", .want = "VARIABLE:a OPERATOR:% VARIABLE:b OPERATOR:^ VARIABLE:c"},
      {.line = "1 : 2", .want = "NUMBER:1 SEPARATOR:: NUMBER:2"},
      // A command word is cut as soon as it is spelled, except the ones that
      // begin longer words.
      {.line = "textcolor 3", .want = "KEYWORD:TEXTCOLOR NUMBER:3"},
      {.line = "text", .want = "KEYWORD:TEXT"},
      {.line = "texts", .want = "VARIABLE:texts"},
      {.line = "integer", .want = "KEYWORD:INT VARIABLE:eger"},
      // A keyword whose name with "(" is a function is that function.
      {.line = "int(2.5)", .want = "FUNCTION:INT( NUMBER:2.5 CBRACKET:)"},
      {.line = "int", .want = "KEYWORD:INT"},
      {.line = "cat (1)", .want = "KEYWORD:CAT OBRACKET:( NUMBER:1 CBRACKET:)"},
      // A file command takes the words typed, up to the end of its statement.
      {.line = "rm notes.txt", .want = "KEYWORD:RM STRING:notes.txt"},
      {.line = "cp cat.txt my-copy(1).txt", .want = "KEYWORD:CP STRING:cat.txt SEPARATOR:, STRING:my-copy(1).txt"},
      {.line = R"(cp "my file".txt , 'b:c')", .want = "KEYWORD:CP STRING:my file.txt SEPARATOR:, STRING:b:c"},
      {.line = R"(cd "")", .want = "KEYWORD:CD STRING:"},
      {.line = "ls : display x", .want = "KEYWORD:LS SEPARATOR:: KEYWORD:DISPLAY VARIABLE:x"},
      {.line = "10 mkdir a+b", .want = "NUMBER:10 KEYWORD:MKDIR STRING:a+b"},
      {.line = "display 1 : del x", .want = "KEYWORD:DISPLAY NUMBER:1 SEPARATOR:: KEYWORD:DEL STRING:x"},
      {.line = "display cd", .want = "KEYWORD:DISPLAY KEYWORD:CD"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed line
  // tells which row failed.
  for (const LexCase& c : cases) EXPECT_EQ(Lex(*shell, c.line), c.want) << c.line;
}

TEST(ShellLexer, BreakingCharacters) {
  const std::u32string breaking = U" \r\n\t+-*^([]){}=:,;<>?";
  // The loop below can only check characters that are in the literal, so the fixed count catches
  // one dropped from it by accident.
  EXPECT_EQ(breaking.size(), 21u);
  // The cast makes a failure print the character's code, which also works for the control
  // characters.
  for (char32_t c : breaking) EXPECT_TRUE(DialectShell::IsBreakingCharacter(c)) << static_cast<int>(c);
  // The dot and slash must not break a word, or paths such as ./hello would fall apart. Being
  // non-breaking does not keep a character inside a longer word: x&y still lexes as x& and y.
  for (char32_t c : std::u32string(U"./'\"&|%@!$#a0")) EXPECT_FALSE(DialectShell::IsBreakingCharacter(c));
}

}  // namespace
}  // namespace kestrodyn::shell::testing
