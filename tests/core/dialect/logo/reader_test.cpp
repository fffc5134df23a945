// The Logo reader: lexemes classified into tokens, square-bracket lists, numbers with signs and exponents, quoted
// words and variables, the extension-command join, and the precedence lookup.
#include <string>

#include "core/dialect/core_function.h"
#include "core/dialect/plus/registry.h"
#include "utils/number.h"
#include "logo_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

// Source lines are read into tokens and compared as a compact text, so that one string checks
// type, text, order and nesting together. typeName and dumpTokens build that text, the tables of
// cases pair it with input lines, and expectNumbersCached walks the same tree to check the numeric
// values the text cannot show. Some tests change the dialect's tables or define procedures between
// readings, because the class of a word depends on what is defined at that moment. The last two
// tests need no dialect object and call static helpers for precedence and for classifying names
// and characters.
std::string typeName(TokenType t) {
  switch (t) {
    case TokenType::STRING: return "STR";
    case TokenType::NUMBER: return "NUM";
    case TokenType::KEYWORD: return "KW";
    case TokenType::FUNCTION: return "FN";
    case TokenType::LOGIC: return "LOGIC";
    case TokenType::OPERATOR: return "OP";
    case TokenType::ASSIGNMENT: return "ASSIGN";
    case TokenType::COMPARITOR: return "CMP";
    case TokenType::SEPARATOR: return "SEP";
    case TokenType::OBRACKET: return "OB";
    case TokenType::CBRACKET: return "CB";
    case TokenType::VARIABLE: return "VAR";
    case TokenType::DYNAMICKEYWORD: return "DYN";
    case TokenType::LIST: return "LIST";
    case TokenType::PLUSFUNCTION: return "PLUS";
    case TokenType::LOGOVAR: return "QUOTE";
    case TokenType::LOGOPARAM: return "COLON";
    case TokenType::TYPENAME: return "TYPE";
    case TokenType::PLUSVAR: return "PLUSVAR";
    // A type without a label prints as its number, as in the 18:FD expected for a procedure that
    // outputs a value.
    default: return std::to_string(static_cast<int>(t));
  }
}

// Tokens are joined by single blanks, and a list is written by a call on its own contents. An open
// list gets a suffix, so an unclosed [a b reads as [DYN:a DYN:b]open. A list token with no list
// behind it prints as [], just like an empty one.
std::string dumpTokens(const TokenList& tl) {
  std::string out;
  for (const TokenPtr& t : tl.Content) {
    if (!out.empty()) out += ' ';
    if (t->Type == TokenType::LIST) {
      out += "[" + (t->List ? dumpTokens(*t->List) : "") + "]" + (t->List && t->List->Open ? "open" : "");
    } else {
      out += typeName(t->Type) + ":" + t->Content;
    }
  }
  return out;
}

struct ReaderCase {
  const char* line;
  const char* want;
};

TEST_F(LogoTest, ReadsLines) {
  // Gives the cases a function to find. Its token carries the upper-case SUM, while logic words
  // come out in lower case, as AND does.
  dialect->AddFunction("sum", std::make_shared<dialect::CoreFunction>());
  // A minus joins the number after it when no left operand stands before it: after = or * even a
  // separate - 5 becomes the one token -5, while 10 - 2 keeps its operator. Without blanks 10-2
  // stays one word. A # or % written against a word ends that word and belongs to it, so a#b gives
  // a# and b, but a # on its own is a comparison.
  const ReaderCase cases[] = {
      {.line = "fd 10 rt 90", .want = "KW:fd NUM:10 KW:rt NUM:90"},
      {.line = "print 10-2", .want = "KW:print DYN:10-2"},
      {.line = "print 10 - 2", .want = "KW:print NUM:10 OP:- NUM:2"},
      {.line = "x = -5", .want = "DYN:x ASSIGN:= NUM:-5"},
      {.line = "x = - 5", .want = "DYN:x ASSIGN:= NUM:-5"},
      {.line = "3 * -2", .want = "NUM:3 OP:* NUM:-2"},
      {.line = "3 * - 2", .want = "NUM:3 OP:* NUM:-2"},
      {.line = "[fd 10 [rt 90]]", .want = "[KW:fd NUM:10 [KW:rt NUM:90]]"},
      {.line = "print [a b", .want = "KW:print [DYN:a DYN:b]open"},
      {.line = "] fd", .want = "KW:fd"},
      {.line = "[[]] x", .want = "[[]] DYN:x"},
      {.line = ":size", .want = "VAR::size"},
      {.line = "\"hello", .want = "STR:hello"},
      {.line = "\"10", .want = "QUOTE:\" NUM:10"},
      {.line = "\"print", .want = "STR:print"},
      {.line = ":sum", .want = "COLON:: FN:SUM"},
      {.line = "a#b", .want = "DYN:a# DYN:b"},
      {.line = "5%2", .want = "DYN:5% NUM:2"},
      {.line = "1 # 2", .want = "NUM:1 CMP:# NUM:2"},
      {.line = "1e+5 2.5E+3 1e-5", .want = "NUM:1e+5 NUM:2.5E+3 NUM:1e-5"},
      {.line = "a<>b a<=b a=>b", .want = "DYN:a CMP:<> DYN:b DYN:a CMP:<= DYN:b DYN:a ASSIGN:=> DYN:b"},
      {.line = "not 1 AND 0 or xor", .want = "LOGIC:not NUM:1 LOGIC:and NUM:0 LOGIC:or LOGIC:xor"},
      {.line = "sum 1 2", .want = "FN:SUM NUM:1 NUM:2"},
      {.line = "audio.tone{86, 100}", .want = "PLUS:audio.tone{ NUM:86 SEP:, NUM:100 CB:}"},
      {.line = "foo{1}", .want = "DYN:foo OB:{ NUM:1 CB:}"},
      {.line = "( 1 ; 2 )", .want = "OB:( NUM:1 SEP:; NUM:2 CB:)"},
      {.line = "integer x@", .want = "TYPE:integer PLUSVAR:x@"},
      // Only decimal literals are numbers.
      {.line = "inf nan -Infinity", .want = "DYN:inf DYN:nan DYN:-Infinity"},
      {.line = "1e400", .want = "DYN:1e400"},
      {.line = "é \U0001F600", .want = "DYN:é DYN:\U0001F600"},
  };
  for (const ReaderCase& c : cases) EXPECT_EQ(dumpTokens(*Read(c.line)), c.want) << c.line;
}

TEST_F(LogoTest, ReaderNumbersCarryTheirValue) {
  // The joined sign has to reach the cached value as well as the text, so the last token must hold
  // -5 and not 5. The 1.5 covers a number inside a list.
  auto tl = Read("[1.5] x = - 5");
  EXPECT_TRUE(tl->Content[0]->List->Content[0]->HasNumber);
  EXPECT_EQ(tl->Content[0]->List->Content[0]->Number, 1.5);
  EXPECT_TRUE(tl->Content.back()->HasNumber);
  EXPECT_EQ(tl->Content.back()->Number, -5);
}

// Every NUMBER token carries the value a parse of its final text gives, however the reader came to it.
void expectNumbersCached(const TokenList& tl, const std::string& line) {
  for (const TokenPtr& t : tl.Content) {
    // Goes down through nested lists, so the 1e+2 in [4 [1e+2]] is checked too. The line is passed
    // along only for the failure message.
    if (t->Type == TokenType::LIST && t->List) expectNumbersCached(*t->List, line);
    if (t->Type != TokenType::NUMBER) continue;
    EXPECT_TRUE(t->HasNumber) << line << ": " << t->Content;
    // Compared exactly, with no tolerance, because both values come from the same text. A sign or
    // exponent joined to the text but left out of Number would show here.
    EXPECT_EQ(t->Number, utils::StrToFloat64(t->Content)) << line << ": " << t->Content;
  }
}

TEST_F(LogoRealTest, ReaderNumbersAreLiteralsThatFitSinglePrecision) {
  const std::string nines38(38, '9');
  // Two of the 39-digit values lie on either side of the limit. The one ending in 440 is 2^128 -
  // 2^104, the largest finite single-precision number, and is accepted; the one ending in 448 is
  // 2^128 - 2^103, which rounds to infinity, so it stays a word. Only values that are too large
  // are turned away: 1e-50 vanishes in single precision and is still a number.
  const ReaderCase cases[] = {
      {.line = "10 007 2.5 .5 123456789012345 1234567890123456",
       .want = "NUM:10 NUM:007 NUM:2.5 NUM:.5 NUM:123456789012345 NUM:1234567890123456"},
      // Without an exponent up to 38 digits before the point always fit; past that the value decides.
      {.line = "99999999999999999999999999999999999999.5", .want = "NUM:99999999999999999999999999999999999999.5"},
      {.line = "999999999999999999999999999999999999999", .want = "DYN:999999999999999999999999999999999999999"},
      {.line = "340282346638528859811704183484516925440", .want = "NUM:340282346638528859811704183484516925440"},
      {.line = "340282356779733661637539395458142568448", .want = "DYN:340282356779733661637539395458142568448"},
      {.line = "1e38 1e39 1e-50", .want = "NUM:1e38 DYN:1e39 NUM:1e-50"},
      {.line = "1e+5 3 * - 2 x = - 5 [4 [1e+2]]",
       .want = "NUM:1e+5 NUM:3 OP:* NUM:-2 DYN:x ASSIGN:= NUM:-5 [NUM:4 [NUM:1e+2]]"},
  };
  for (const ReaderCase& c : cases) {
    auto tl = Read(c.line);
    EXPECT_EQ(dumpTokens(*tl), c.want) << c.line;
    expectNumbersCached(*tl, c.line);
  }
}

// The reader asks the tables only for lexemes their keys could be: a word added later, or one taken away behind
// the tables' back, reads as the tables hold it now.
TEST_F(LogoRealTest, ReaderFollowsTheTablesAsTheyChange) {
  // Read once while still unknown, so that a reader which remembered this answer would fail the
  // next check.
  EXPECT_EQ(dumpTokens(*Read("zz 1")), "DYN:zz NUM:1");
  dialect->AddCommand("zz", std::make_shared<LogoTestEnd>());
  EXPECT_EQ(dumpTokens(*Read("ZZ 1")), "KW:zz NUM:1");
  dialect->AddFunction("zzz", std::make_shared<dialect::CoreFunction>());
  EXPECT_EQ(dumpTokens(*Read("zzz zz")), "FN:ZZZ KW:zz");
  // Erased directly from the map, so the dialect is not told. Anything the reader keeps about the
  // keys may only rule words out; the table itself must have the last word.
  dialect->Commands.Content.erase("zz");
  EXPECT_EQ(dumpTokens(*Read("zz")), "DYN:zz");
}

// Procedure names are looked up before the commands: a command procedure takes over the word, and a reporter
// named like a command reads as the reporter; after a quote any name is a word.
TEST_F(LogoRealTest, ProcedureNamesComeBeforeCommandWords) {
  // The body with OUTPUT makes fd a reporter, read as 18:FD. rt has none, so it becomes a command
  // procedure and reads as DYN.
  dialect->DefineProc("fd", {":n"}, "OUTPUT :n\r\nEND");
  dialect->DefineProc("rt", {}, "END");
  EXPECT_EQ(dumpTokens(*Read("fd 1 rt \"rt \"fd \"sum")), "18:FD NUM:1 DYN:rt STR:rt STR:fd STR:sum");
}

TEST_F(LogoTest, DeepNestingIsRefusedNotRecursed) {
  // Recursing once per bracket could use up the stack at this depth. Past the limit the whole line
  // becomes a single marker token.
  const std::string deep(100000, '[');
  auto tl = Read(deep);
  ASSERT_EQ(tl->Size(), 1);
  EXPECT_EQ(tl->Content[0]->Type, kTooDeepTokenType);
  // A thousand levels are still read.
  std::string ok(kMaxListDepth, '[');
  // A line exactly kMaxListDepth deep is accepted, so the limit itself is within the range.
  EXPECT_EQ(Read(ok)->Content[0]->Type, TokenType::LIST);
  // Round brackets are flat tokens.
  EXPECT_EQ(Read(std::string(100000, '('))->Size(), 100000);
}

TEST(LogoPrecedenceTest, HighestLeftmostAndReportersRightmost) {
  struct PrecCase {
    std::vector<std::pair<TokenType, const char*>> ops;
    int want;
  };
  // Equal operators are settled in two directions. For - and + the left one wins, so 5 - 2 + 1 is
  // (5 - 2) + 1. Of two functions the right one wins, because in SUM 1 PRODUCT 2 3 the inner call
  // must give its value first. Functions come before not, not before ^, + before < and and before
  // or; an empty list gives -1.
  const PrecCase cases[] = {
      {.ops = {}, .want = -1},
      {.ops = {{TokenType::OPERATOR, "+"}, {TokenType::OPERATOR, "*"}}, .want = 1},
      {.ops = {{TokenType::OPERATOR, "-"}, {TokenType::OPERATOR, "+"}}, .want = 0},
      {.ops = {{TokenType::COMPARITOR, "<"}, {TokenType::OPERATOR, "+"}}, .want = 1},
      {.ops = {{TokenType::OPERATOR, "^"}, {TokenType::LOGIC, "not"}}, .want = 1},
      {.ops = {{TokenType::FUNCTION, "SUM"}, {TokenType::FUNCTION, "PRODUCT"}}, .want = 1},
      {.ops = {{TokenType::FUNCTION, "SUM"}, {TokenType::LOGIC, "not"}}, .want = 0},
      {.ops = {{TokenType::LOGIC, "or"}, {TokenType::LOGIC, "and"}}, .want = 1},
      {.ops = {{TokenType::DYNAMICFUNCTION, "DOUBLE"}, {TokenType::OPERATOR, "%"}}, .want = 0},
  };
  for (const PrecCase& c : cases) {
    std::vector<TokenPtr> ops;
    for (auto [t, s] : c.ops) ops.push_back(types::NewToken(t, s));
    EXPECT_EQ(DialectLogo::HPOpIndex(ops), c.want);
  }
}

TEST(LogoReaderPredicatesTest, SmallTests) {
  EXPECT_TRUE(DialectLogo::IsVariableName(":a1"));
  EXPECT_TRUE(DialectLogo::IsVariableName("\"ab"));
  // A digit may follow the first letter of a name but cannot stand directly after the prefix.
  EXPECT_FALSE(DialectLogo::IsVariableName(":1a"));
  EXPECT_FALSE(DialectLogo::IsVariableName(":"));
  EXPECT_TRUE(DialectLogo::IsLogoParamPrefix(":x"));
  // An empty text has no first character to look at and must simply answer no.
  EXPECT_FALSE(DialectLogo::IsLogoParamPrefix(""));
  EXPECT_FALSE(DialectLogo::IsLogoVarQuote(""));
  EXPECT_TRUE(DialectLogo::IsBreakingCharacter('?'));
  // Since - does not break a word, 10-2 can be read as one lexeme.
  EXPECT_FALSE(DialectLogo::IsBreakingCharacter('-'));
  EXPECT_FALSE(DialectLogo::IsBreakingCharacter('/'));
  TokenList three;
  for (int i = 0; i < 3; i++) three.Push(types::NewToken(TokenType::NUMBER, "1"));
  EXPECT_EQ(DialectLogo::DecideValueIndex(0, 2, three), 0);
  EXPECT_EQ(DialectLogo::DecideValueIndex(1, 2, three), 1);
  // With three values and two wanted, the last possible start is 3 - 2 = 1, so 2 is pulled back to
  // 1.
  EXPECT_EQ(DialectLogo::DecideValueIndex(2, 2, three), 1);
}

}  // namespace
}  // namespace kestrodyn::logo::testing
