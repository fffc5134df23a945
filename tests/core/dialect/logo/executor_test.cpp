// The Logo line executor: statements cut at command words, procedure definition and calls, extension commands, and
// the errors a line can end with.
#include <string>
#include <vector>

#include "core/dialect/dyna_code.h"
#include "core/dialect/logo/statement_split.h"
#include "logo_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

using Lines = std::vector<std::string>;

class LogoExecutorTest : public LogoTest {
 protected:
  // Types each line, then gives the rows they printed.
  Lines Session(const Lines& lines) {
    const size_t banner = Screen().size();
    for (const std::string& l : lines) Type(l);
    Lines rows = Screen();
    return Lines(rows.begin() + static_cast<std::ptrdiff_t>(std::min(banner, rows.size())), rows.end());
  }
};

TEST_F(LogoExecutorTest, DefinesAProcedure) {
  Type("to square :size");
  EXPECT_TRUE(dialect->DefineMode);
  EXPECT_EQ(ent->GetPrompt(), ">");
  Type("fd :size rt 90");
  EXPECT_EQ(ent->GetPrompt(), ">");
  EXPECT_TRUE(log->lines.empty());
  Type("end");
  EXPECT_FALSE(dialect->DefineMode);
  EXPECT_EQ(ent->GetPrompt(), "?");
  EXPECT_EQ(Screen().back(), "DEFINED SQUARE");
  EXPECT_EQ(dialect->GetDynamicCommandDef("SQUARE"), (Lines{"TO square :size", "FD :size", "RT 90", "END"}));
  EXPECT_TRUE(dialect->GetDynamicCommandDef("nosuch").empty());
  Type("square 50");
  EXPECT_EQ(log->lines, (Lines{"fd 50", "rt 90"}));
}

TEST_F(LogoExecutorTest, AStatementOfOnePrimitiveCommandIsPreparedOnce) {
  struct Case {
    const char* line;
    bool ready;
  };
  const Case cases[] = {{"print 1", true},         {"make \"x :x + 1", true}, {"print 1 print 2", false},
                        {"print ( 1", false},      {"to sq", false},          {"nosuch 1", false},
                        {"print [a [b]] 2", true}};
  for (const Case& c : cases) {
    auto tl = Read(c.line);
    EXPECT_EQ(dialect->PrepareStatement(*tl), c.ready) << c.line;
    const auto form = tl->Prepared;
    EXPECT_EQ(form != nullptr, c.ready) << c.line;
    if (!c.ready) continue;
    EXPECT_TRUE(dialect->PrepareStatement(*tl));
    EXPECT_EQ(tl->Prepared, form) << c.line;
  }
  // A change of the command table makes the form anew; nothing is prepared while a procedure is being defined.
  auto tl = Read("print 1");
  ASSERT_TRUE(dialect->PrepareStatement(*tl));
  const auto form = tl->Prepared;
  dialect->AddCommand("zz", dialect->Commands.Get("print"));
  ASSERT_TRUE(dialect->PrepareStatement(*tl));
  EXPECT_NE(tl->Prepared, form);
  dialect->DefineMode = true;
  EXPECT_FALSE(dialect->PrepareStatement(*Read("print 1")));
  dialect->DefineMode = false;
}

TEST_F(LogoExecutorTest, CaptureKeepsListsAndDropsWhatFollowsEnd) {
  Type("to box");
  Type("print [a [b c]] \"w");
  Type("print ( 1");  // refused: nothing captured, still defining
  EXPECT_TRUE(dialect->DefineMode);
  Type("fd 10 end fd 20");
  // Words in the body are listed in capitals, the words of its lists too.
  EXPECT_EQ(dialect->GetDynamicCommandDef("box"), (Lines{"TO box", "PRINT [A [B C]] \"w", "FD 10", "END"}));
  Type("box");
  EXPECT_EQ(log->lines, (Lines{"print [[A [B C]] w]", "fd 10"}));
  // "to sq end" is one statement: the end on it is not captured.
  Type("to sq end");
  EXPECT_TRUE(dialect->DefineMode);
  EXPECT_EQ(dialect->DefineName, "sq");
}

TEST_F(LogoExecutorTest, TheRestOfTheLineRunsAfterTheProcedure) {
  Session({"to ab", "print \"a", "print \"b", "end"});
  EXPECT_EQ(Session({"ab ab print \"c"}), (Lines{"a", "b", "a", "b", "c"}));
  log->lines.clear();
  Session({"to square :size", "fd :size rt 90", "end"});
  Type("square 50 print \"done");
  EXPECT_EQ(log->lines, (Lines{"fd 50", "rt 90", "print done"}));
  // Outside a run nothing is called, and the rest of the line is not left behind for a later run.
  log->lines.clear();
  ent->SetState(EntityState::STOPPED);
  ASSERT_FALSE(dialect->ExecuteDirectCommand(*Read("square 5 print \"late"), *ent,
                                             std::make_shared<types::Algorithm>(), std::make_shared<types::CodeRef>()));
  Type("print \"now");
  EXPECT_EQ(log->lines, (Lines{"print now"}));
}

TEST_F(LogoExecutorTest, OneValuePerInput) {
  Session({"to g :x :y", "show :y", "end"});
  EXPECT_EQ(Session({"g [fd 10] [3 [4]]"}), (Lines{"[3 [4]]"}));
  EXPECT_EQ(log->lines, (Lines{"show [3 [4]]"}));
  EXPECT_EQ(Session({"g 1"}), (Lines{"NOT ENOUGH INPUTS TO G"}));
  log->lines.clear();
  Type("g 1 2 3");
  EXPECT_EQ(log->lines, (Lines{"show 2"}));
  Session({"to one :l", "show :l", "end"});
  log->lines.clear();
  Type("one [1 2 3]");
  EXPECT_EQ(log->lines, (Lines{"show [1 2 3]"}));
  EXPECT_FALSE(ent->GetData(":l"));  // bound in the procedure's scope only
}

TEST_F(LogoExecutorTest, EndlessRecursionRunsOutOfSpace) {
  Session({"to spin", "spin", "end"});
  Type("spin", 100000);
  EXPECT_EQ(dialect->reported, (Lines{"OUT OF SPACE"}));
  EXPECT_EQ(Session({"print 1"}).back(), "1");
}

TEST_F(LogoExecutorTest, AReporterIsNoStatement) {
  Session({"to half :n", "OutPut :n / 2", "end"});
  EXPECT_TRUE(dialect->DynaFunctions.contains("half"));
  EXPECT_FALSE(dialect->DynaCommands.contains("half"));
  EXPECT_TRUE(dialect->GetDynamicCommandDef("half").empty());
  Type("half 9");
  EXPECT_EQ(dialect->reported, (Lines{"I DON'T KNOW HOW TO HALF"}));
}

// "when": runs its list when the value before it is not 0, as IF will.
class LogoTestWhen final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent,
                                    const TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    if (tokens.Size() < 2 || tokens.Content.back()->Type != TokenType::LIST) return {0, Error("SYNTAX ERROR")};
    TokenList condition;
    condition.Content.assign(tokens.Content.begin(), tokens.Content.end() - 1);
    auto [v, err] = ent.GetDialect()->ParseTokensForResult(ent, condition);
    if (err) return {0, err};
    if (v->Parsed() == 0) return {0, {}};
    return {0, ent.GetDialect()->ExecuteDirectCommand(*tokens.Content.back()->List, ent,
                                                      std::make_shared<types::Algorithm>(), ent.GetLPC())};
  }
  std::string Syntax() override { return "WHEN"; }
};

class LogoCaptureTest : public LogoRealTest {
 protected:
  LogoCaptureTest() {
    dialect->AddCommand("when", std::make_shared<LogoTestWhen>());
    dialect->AddCommand("mark", std::make_shared<LogoTestCommand>("mark", false, log));
  }
  void Session(const Lines& lines) {
    for (const std::string& l : lines) Type(l);
  }
  // The procedure's stored lines, token types and texts spelled out.
  Lines StoredLines(const std::string& name, bool reporter) {
    auto& table = reporter ? dialect->DynaFunctions : dialect->DynaCommands;
    auto it = table.find(name);
    if (it == table.end()) return {"(none)"};
    Lines out;
    for (const auto& [number, line] : *it->second->GetCode()->C)
      for (const auto& st : line) {
        std::string text;
        for (const TokenPtr& t : st.Content) text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(t->Type)) + ":" + t->Content;
        out.push_back(text);
      }
    return out;
  }
};

// A word that names nothing yet stays in the statement it follows: it may name the procedure being defined, or
// one defined later, which as a reporter is an input of that statement.
TEST_F(LogoCaptureTest, AReporterTypedInOneGoCallsItself) {
  Session({"to r :n", "output r :n + 1", "end"});
  auto r = std::dynamic_pointer_cast<dialect::DynaCode>(dialect->DynaFunctions["r"]);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->RawCode, (Lines{"OUTPUT R :n + 1", "END"}));
  // 6 KEYWORD, 18 DYNAMICFUNCTION, 16 VARIABLE, 9 OPERATOR, 4 NUMBER.
  EXPECT_EQ(StoredLines("r", true), (Lines{"6:output 18:R 16::n 9:+ 4:1", "6:end"}));

  Session({"to total :n", "when :n = 0 [output 0]", "output :n + ( total :n - 1 )", "end"});
  Type("note total 4");
  EXPECT_EQ(log->lines, (Lines{"note 10"}));
  // A body that outputs only from lists it runs is a reporter too.
  Session({"to pick :a", "when :a [output 1]", "when 1 [output 2]", "end"});
  EXPECT_TRUE(dialect->DynaFunctions.contains("pick"));
  Type("note pick 0");
  EXPECT_EQ(log->lines, (Lines{"note 10", "note 2"}));
  EXPECT_TRUE(dialect->reported.empty());
}

TEST_F(LogoCaptureTest, ProceduresDefinedLaterAreCalledAsTheyAre) {
  Session({"to sq", "mark 1", "end"});
  Session({"to show4", "note double 4 mark 2", "when 1 [note double 5]", "sq sq later 3", "end"});
  EXPECT_EQ(dialect->GetDynamicCommandDef("show4"),
            (Lines{"TO show4", "NOTE DOUBLE 4", "MARK 2", "WHEN 1 [NOTE DOUBLE 5]", "SQ", "SQ LATER 3", "END"}));
  Session({"to double :x", "output :x * 2", "end", "to later :n", "mark :n", "end"});
  Type("show4");
  EXPECT_EQ(log->lines, (Lines{"note 8", "mark 2", "note 10", "mark 1", "mark 1", "mark 3"}));
  EXPECT_TRUE(dialect->reported.empty());
  // A command of the reporter's name keeps the word.
  Session({"to twice", "note half 8", "end", "to half", "mark 3", "end", "to half :n", "output :n / 2", "end"});
  log->lines.clear();
  Type("twice");
  EXPECT_EQ(log->lines, (Lines{"note ", "mark 3"}));
}

TEST_F(LogoRealTest, ListingNamesInCapitalsImageWordsAsWritten) {
  dialect->DefineProc("double", {":x"}, "OUTPUT :x\r\nEND");
  const auto read = [&](const std::string& line) { return Read(line); };
  struct ListingCase {
    std::string line;
    std::string listed;
    std::string image;
  };
  const ListingCase cases[] = {
      {.line = "sum 1 [fd 10 [Hello]] \"Word", .listed = "SUM 1 [FD 10 [HELLO]] \"Word",
       .image = "SUM 1 [FD 10 [Hello]] \"Word"},
      // The reader writes a reporter's name in capitals; the listing leaves it so.
      {.line = "Double :X", .listed = "DOUBLE :X", .image = "DOUBLE :X"},
      {.line = "[] \"", .listed = "[] \"", .image = "[] \""},
  };
  for (const ListingCase& c : cases) {
    EXPECT_EQ(LogoText(*read(c.line)), c.listed) << c.line;
    EXPECT_EQ(ImageText(*read(c.line)), c.image) << c.line;
  }
  // A first token without text puts no blank before the second, in a list too.
  TokenList tl;
  tl.Push(types::NewToken(TokenType::UNKNOWN, ""));
  tl.Push(types::NewToken(TokenType::DYNAMICFUNCTION, "Double"));
  auto list = types::NewToken(TokenType::LIST, "");
  list->List = std::make_shared<TokenList>(tl);
  tl.Push(list);
  EXPECT_EQ(LogoText(tl), "Double [Double]");
}

struct LineErrorCase {
  const char* line;
  const char* err;
  Lines logged = {};
};

const std::string kDeepLine(2000, '[');

TEST_F(LogoExecutorTest, LineErrors) {
  const LineErrorCase cases[] = {
      {.line = "foo 10", .err = "I DON'T KNOW HOW TO FOO"},
      {.line = "print = 1", .err = "SYNTAX ERROR"},
      {.line = "fd 1 print ( 1", .err = "SYNTAX ERROR"},
      {.line = "fd 1 print :nosuch fd 2", .err = "NO SUCH VARIABLE :NOSUCH", .logged = {"fd 1"}},
      {.line = "\"bird", .err = "I DON'T KNOW HOW TO BIRD"},
      {.line = "nosuch.cmd{1}", .err = "I DON'T KNOW HOW TO NOSUCH.CMD"},
      {.line = "audio.tone{86} print \"x", .err = "Function SOUND expects at least 2 parameter(s)."},
      // An extension command a command word still asks a value of is that input; after the command's inputs it is a
      // statement of its own, which runs after the command.
      {.line = "fd audio.tone{86}", .err = "Function SOUND expects at least 2 parameter(s)."},
      {.line = "fd 1 audio.tone{86}", .err = "Function SOUND expects at least 2 parameter(s).", .logged = {"fd 1"}},
      {.line = "audio.tone{86 print \"x", .err = "SYNTAX ERROR"},
      {.line = "audio.tone{:nosuch, 1} print \"x", .err = "NO SUCH VARIABLE :NOSUCH"},
      {.line = kDeepLine.c_str(), .err = "LIST TOO DEEP"},
  };
  for (const LineErrorCase& c : cases) {
    dialect->reported.clear();
    log->lines.clear();
    Type(c.line);
    EXPECT_EQ(dialect->reported, (Lines{c.err})) << c.line;
    EXPECT_EQ(log->lines, c.logged) << c.line;
    EXPECT_EQ(ent->GetState(), EntityState::STOPPED) << c.line;
  }
}

// Where a line's statements begin, an extension command among them: after a command whose inputs are all taken it
// begins one; where a command, an operator, a reporter or brackets ask a value of it, it is that value.
TEST(LogoStatementSplitTest, AnExtensionCommandBeginsAStatementWhereOneCanBegin) {
  auto d = NewDialectLogo();
  d->DefineProc("sq", {":n"}, "FD :n\r\nEND");
  struct Case {
    const char* line;
    Lines starts;  // each statement's first token
    bool defining = false;
  } cases[] = {
      {.line = "print \"a system.pause{1}", .starts = {"print", "system.pause{"}},
      {.line = "make \"x 5 system.pause{1}", .starts = {"make", "system.pause{"}},
      {.line = "make \"x system.pause{1}", .starts = {"make"}},
      {.line = "cleartext window.add{\"r,1,1,2,2}", .starts = {"cleartext", "window.add{"}},
      {.line = "system.pause{1} system.pause{sum 1 2}", .starts = {"system.pause{", "system.pause{"}},
      {.line = "system.pause{system.pause{1}} print 1", .starts = {"system.pause{", "print"}},
      {.line = "print 1 + 2 system.pause{1}", .starts = {"print", "system.pause{"}},
      {.line = "print 1 + system.pause{1}", .starts = {"print"}},
      {.line = "print - 1 system.pause{1}", .starts = {"print", "system.pause{"}},
      {.line = "print not system.pause{1}", .starts = {"print"}},
      {.line = "print 1 = 1 and system.pause{1}", .starts = {"print"}},
      {.line = "print sum 1 system.pause{1}", .starts = {"print"}},
      {.line = "print sum 1 2 system.pause{1}", .starts = {"print", "system.pause{"}},
      {.line = "print xpos system.pause{1}", .starts = {"print", "system.pause{"}},
      {.line = "print (1 system.pause{1})", .starts = {"print"}},
      {.line = "print \"a , system.pause{1}", .starts = {"print"}},
      {.line = "if 1 > 0 [print 1] system.pause{1}", .starts = {"if", "system.pause{"}},
      {.line = "toot [440 100] system.pause{1}", .starts = {"toot", "system.pause{"}},
      {.line = "toot 440 100 system.pause{1}", .starts = {"toot", "system.pause{"}},
      {.line = "toot 440 system.pause{1}", .starts = {"toot"}},
      {.line = "sq 4 system.pause{1}", .starts = {"sq", "system.pause{"}},
      {.line = "sq system.pause{1}", .starts = {"sq"}},
      {.line = "5 system.pause{1}", .starts = {"5", "system.pause{"}},
      // While defining, a word that names nothing yet may be a reporter: it is a value.
      {.line = "print later system.pause{1}", .starts = {"print", "system.pause{"}, .defining = true},
      {.line = "print later system.pause{1}", .starts = {"print", "later", "system.pause{"}},
      {.line = "fd 1 rt 2", .starts = {"fd", "rt"}},
  };
  for (const Case& c : cases) {
    const auto tl = d->Tokenize(runestring::Cast(c.line));
    Lines starts;
    for (const TokenList& st : SplitLogoStatements(*d, *tl, c.defining))
      if (st.Size() > 0) starts.push_back(st.Content[0]->Content);
    EXPECT_EQ(starts, c.starts) << c.line;
    if (!c.defining) EXPECT_EQ(OneLogoStatement(*d, *tl), c.starts.size() == 1) << c.line;
  }
}

TEST_F(LogoExecutorTest, CleartextIsApplesoftsClearScreen) {
  ASSERT_FALSE(Screen().empty());
  Type("ct");
  EXPECT_TRUE(Screen().empty());
  EXPECT_TRUE(dialect->reported.empty());
}

TEST_F(LogoExecutorTest, ParenthesisInAListDoesNotCount) {
  EXPECT_EQ(Session({"print [ ( ]", "5 print 10"}), (Lines{"[(]", "10"}));
}

TEST_F(LogoExecutorTest, ErrorReportByState) {
  Type("foo");
  const Lines rows = Screen();
  EXPECT_EQ(rows.back(), "I DON'T KNOW HOW TO FOO");
  ent->SetState(EntityState::EMPTY);
  dialect->HandleException(*ent, Error("quiet"));
  EXPECT_EQ(Screen(), rows);
}

}  // namespace
}  // namespace kestrodyn::logo::testing
