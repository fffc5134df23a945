// The shell dialect object and its tables: settings, the rows in their
// order with their codes, one object per row, and the screen operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/dialect/applesoft/standard_command_pr.h"
#include "core/dialect/applesoft/standard_command_return.h"
#include "core/dialect/applesoft/standard_function_abs.h"
#include "core/dialect/applesoft/standard_function_mid_dollar.h"
#include "core/dialect/plus/plus_no_break.h"
#include "core/dialect/plus/registry.h"
#include "core/dialect/shell/command_wrapper.h"
#include "core/dialect/shell/plus_wrapper.h"
#include "core/dialect/shell/standard_command_dialect.h"
#include "shell/shell_fixture.h"

namespace kestrodyn::shell::testing {
namespace {

// Pins down what a newly made shell dialect holds: its settings, its command and function tables
// with their codes, and its cursor operations on the text screen. The ShellTable tests build a
// dialect of their own with NewDialectShell, and those that need the tables whole pass it
// TestMakers. Rows are looked up by key and cast down to the expected wrapper or core type, so a
// row of another type gives null and fails its check. The ShellScreen tests use the fixture's slot
// instead and compare the shell's cursor with the one apple2helpers keeps for the same entity.
TEST(ShellTable, SettingsOfANewShell) {
  auto d = NewDialectShell();
  EXPECT_EQ(d->GetShortName(), "shell");
  EXPECT_EQ(d->GetLongName(), "Shell");
  EXPECT_EQ(d->GetTitle(), "Shell");
  EXPECT_EQ(d->GetMaxVariableLength(), 32);
  EXPECT_EQ(d->VarSuffixes, "%$!&#");
  EXPECT_TRUE(d->ReverseCase);
  EXPECT_EQ(d->GetArrayDimDefault(), 10);
  EXPECT_EQ(d->GetArrayDimMax(), 65535);
  EXPECT_EQ(d->GetIPS(), -1);
  EXPECT_EQ(d->GetDefaultCost(), 625000);
  EXPECT_EQ(d->Throttle, 100.0f);
  EXPECT_FALSE(d->ImpliedAssign);
  EXPECT_FALSE(d->PlusHandler);
  EXPECT_TRUE(d->Logicals.empty());
  EXPECT_FALSE(d->UpperOnly);
  EXPECT_FALSE(d->Trace);
}

// The language switches are the shell's own type; PRINT, assignment, the
// text-screen statements, GR, RETURN, STOP, RUN, INPUT, REM, LOAD, the numeric and
// string functions, POS, PEEK, SCRN, PDL and FEEDBACK are Applesoft's, the colour and splash words the plus
// table's: their rows are there now.
TEST(ShellTable, RowsWhoseTypesExist) {
  // Made without makers, so only rows whose types the dialect can build itself may appear.
  // Gathering the keys in a set leaves their order out of the comparison; order matters for the
  // codes, which WholeTablesAndTheirCodes checks.
  auto d = NewDialectShell();
  std::set<std::string> names;
  for (const auto& [k, v] : d->Commands.Content) names.insert(k);
  EXPECT_EQ(names, (std::set<std::string>{"#", "?", "bgcolor", "cat", "cd", "cls", "cp", "del", "dir", "display",
                                          "edit", "eighty", "exit", "feedback", "forty", "fp", "halt", "help", "int",
                                          "lang", "load", "logo", "lowgr", "ls",
                                          "mkdir", "motd", "nobreak", "norestore", "prompt", "rm", "run", "set",
                                          "spacecolor", "splash", "text", "textcolor"}));
  // The extension-command words hold the plus table's types.
  auto nobreak = std::dynamic_pointer_cast<PlusWrapper>(d->Commands.Get("nobreak"));
  // ASSERT and not EXPECT, because the next line goes through the pointer and a failed cast leaves
  // it null.
  ASSERT_TRUE(nobreak);
  EXPECT_TRUE(std::dynamic_pointer_cast<plus::PlusNoBreak>(nobreak->WrappedCommand));
  // With no call open, the shell's exit does nothing, where Applesoft's RETURN fails.
  auto exitRow = std::dynamic_pointer_cast<CommandWrapper>(d->Commands.Get("exit"));
  ASSERT_TRUE(exitRow);
  auto ret = std::dynamic_pointer_cast<applesoft::StandardCommandRETURN>(exitRow->WrappedCommand);
  ASSERT_TRUE(ret);
  EXPECT_TRUE(ret->SilentWithoutCall);
  // A wrapper alone is not enough for these words: executing one that holds no statement only
  // returns "NULL command error".
  for (const char* word :
       {"#", "?", "display", "set", "cls", "eighty", "forty", "text", "halt", "prompt", "run", "lowgr"}) {
    auto w = std::dynamic_pointer_cast<CommandWrapper>(d->Commands.Get(word));
    ASSERT_TRUE(w && w->WrappedCommand) << word;
  }
  const struct {
    const char* word;
    const char* syntax;
    // The language name the row passes on by itself. It is empty for "lang", which takes the name
    // from the typed line.
    const char* preset;
  } rows[] = {{"fp", "applesoft", "fp"}, {"logo", "logo", "logo"}, {"int", "integer", "int"}, {"lang", "lang", ""}};
  // Raw pointers serve only as identities here; the table keeps the objects alive. Four rows must
  // leave four different addresses.
  std::set<interfaces::Commander*> held;
  for (const auto& r : rows) {
    auto w = std::dynamic_pointer_cast<CommandWrapper>(d->Commands.Get(r.word));
    ASSERT_TRUE(w) << r.word;
    // The wrapper answers with the row's own syntax word while the statement inside keeps its own,
    // so "fp" reads "applesoft" outside and "DIALECT" inside.
    EXPECT_EQ(w->Syntax(), r.syntax);
    ASSERT_TRUE(std::dynamic_pointer_cast<StandardCommandDIALECT>(w->WrappedCommand));
    EXPECT_EQ(w->WrappedCommand->Syntax(), "DIALECT");
    held.insert(w->WrappedCommand.get());
    // Tests the first character, so the empty preset of "lang" takes the other branch, where no
    // argument may be preset.
    if (*r.preset) {
      ASSERT_EQ(w->WrappedParam.size(), 1u);
      EXPECT_EQ(w->WrappedParam[0]->Type, TokenType::VARIABLE);
      EXPECT_EQ(w->WrappedParam[0]->Content, r.preset);
    } else {
      EXPECT_TRUE(w->WrappedParam.empty());
    }
    EXPECT_EQ(w->GetCost(), 0);
    // One check for three flags: it fails as soon as any of them is true.
    EXPECT_FALSE(w->HasNoTokens() || w->ImmediateModeOnly() || w->IsStateBased());
  }
  EXPECT_EQ(held.size(), 4u) << "each row has its own object";
  std::set<std::string> functions;
  for (const auto& [k, v] : d->Functions.Content) functions.insert(k);
  EXPECT_EQ(functions, (std::set<std::string>{"abs(", "atn(", "char(", "cos(", "exp(", "fix(", "fre(", "int(",
                                              "left(", "length(", "log(", "ordinal(", "pdl(", "peek(", "pos(",
                                              "right(", "rnd(", "scrn(", "sgn(", "sin(", "spc(", "sqr(", "string(",
                                              "substr(", "tab(", "tan(", "value("}));
  // Its extension commands are its rows of the plus table, each exactly once (the table's own tests).
  EXPECT_TRUE(d->ShadowPlusFunctions.Get("system.cputhrottle{"));
  // Rows that share a type each hold their own object of it.
  auto abs = d->Functions.Get("abs(");
  // "fre(" is a second row of the ABS type. The casts show the shared type, and the pointer
  // comparison shows that the rows do not share one object.
  auto fre = d->Functions.Get("fre(");
  EXPECT_TRUE(std::dynamic_pointer_cast<applesoft::StandardFunctionABS>(abs));
  EXPECT_TRUE(std::dynamic_pointer_cast<applesoft::StandardFunctionABS>(fre));
  EXPECT_NE(abs, fre);
  EXPECT_TRUE(std::dynamic_pointer_cast<applesoft::StandardFunctionMIDDollar>(d->Functions.Get("substr(")));
  auto eighty = std::dynamic_pointer_cast<CommandWrapper>(d->Commands.Get("eighty"));
  // The cast needs no check of its own, since the loop over the words above has already asserted
  // that "eighty" is a CommandWrapper holding a statement.
  EXPECT_TRUE(std::dynamic_pointer_cast<applesoft::StandardCommandPR>(eighty->WrappedCommand));
}

// With every type the tables name, the tables are whole and take the codes
// of their names in byte order.
TEST(ShellTable, WholeTablesAndTheirCodes) {
  auto d = NewDialectShell(TestMakers(std::make_shared<Log>()));
  EXPECT_EQ(d->Commands.Content.size(), 36u);
  EXPECT_EQ(d->Functions.Content.size(), 27u);
  // The extension commands are the shell's keys of the plus table, written without "@".
  size_t shellKeys = 0;
  // Dialects is a bit mask, so one row can belong to several languages; rows without the shell's
  // bit are skipped and not counted.
  for (const plus::Row& row : plus::Rows()) {
    if (!(row.Dialects & plus::kShell)) continue;
    shellKeys++;
    // Copied into strings so that they can be joined into the flat key "family.name", the form of
    // "system.cputhrottle{".
    const std::string family(row.Family), name(row.Name);
    ASSERT_TRUE(d->ShadowPlusFunctions.Get(family + "." + name)) << family << "." << name;
    // The flat table and the table by family must lead to the same object, not to two objects of
    // the same type.
    EXPECT_EQ(d->ShadowPlusFunctions.Get(family + "." + name), d->PlusFunctions.Get(family).Get(name));
  }
  // The loop shows that each shell row is present; the equal count shows that nothing else has
  // slipped in.
  EXPECT_EQ(d->ShadowPlusFunctions.Content.size(), shellKeys);

  const char* commands[] = {"#",     "?",      "bgcolor",  "cat",      "cd",     "cls",       "cp",    "del",
                            "dir",   "display", "edit",    "eighty",   "exit",   "feedback",  "forty", "fp",
                            "halt",  "help",   "int",      "lang",     "load",   "logo",      "lowgr", "ls",
                            "mkdir", "motd",   "nobreak",  "norestore", "prompt", "rm",        "run",   "set",
                            "spacecolor", "splash", "text", "textcolor"};
  // The code is the base plus the place in the sorted list: "#" gets 0x10000 and "textcolor", the
  // 36th word, gets 0x10023. A word added in the middle therefore moves the code of every word
  // after it, and this list must change with it.
  for (uint64_t i = 0; i < std::size(commands); i++) EXPECT_EQ(d->TokenMapping.at(commands[i]), 0x10000 + i) << commands[i];
  const char* functions[] = {"abs(",  "atn(",   "char(", "cos(",  "exp(",    "fix(",  "fre(",  "int(",   "left(",   "length(",
                             "log(",  "ordinal(", "pdl(", "peek(", "pos(",    "right(", "rnd(", "scrn(",  "sgn(",    "sin(",
                             "spc(",  "sqr(",   "string(", "substr(", "tab(", "tan(",  "value("};
  // Functions count from a base of their own, so new commands do not shift them: "abs(" is 0x10400
  // and "value(", the 27th, is 0x1041A.
  for (uint64_t i = 0; i < std::size(functions); i++) {
    EXPECT_EQ(d->TokenMapping.at(functions[i]), 0x10400 + i) << functions[i];
  }
  // 36 commands and 27 functions make 63, which leaves no room for a code given to anything else.
  EXPECT_EQ(d->TokenMapping.size(), 63u) << "namespace rows and logical words take no code";

  // Every name has its own object, also where two names share a type.
  std::set<void*> objects;
  // The statement inside is collected and not the wrapper, because two separate wrappers could
  // still share one statement. A command row of neither wrapper type adds nothing, which makes the
  // total below fall short.
  for (const auto& [k, c] : d->Commands.Content) {
    if (auto w = std::dynamic_pointer_cast<CommandWrapper>(c)) objects.insert(w->WrappedCommand.get());
    if (auto w = std::dynamic_pointer_cast<PlusWrapper>(c)) objects.insert(w->WrappedCommand.get());
  }
  for (const auto& [k, f] : d->Functions.Content) objects.insert(f.get());
  for (const auto& [k, f] : d->ShadowPlusFunctions.Content) objects.insert(f.get());
  EXPECT_EQ(objects.size(), 36u + 27u + shellKeys);

  const struct {
    const char* word;
    const char* syntax;
  } syntaxes[] = {{"del", "rm"}, {"rm", "rm"}, {"cp", "copy"}, {"fp", "applesoft"}, {"int", "integer"}, {"?", "?"}};
  // Several words may answer with one syntax name, as "del" and "rm" do, so Syntax() cannot serve
  // as a key back into the table.
  for (const auto& s : syntaxes) EXPECT_EQ(d->Commands.Get(s.word)->Syntax(), s.syntax) << s.word;
  auto eighty = std::dynamic_pointer_cast<CommandWrapper>(d->Commands.Get("eighty"));
  ASSERT_EQ(eighty->WrappedParam.size(), 1u);
  // The preset is a ready-made INTEGER token, so "eighty" hands over 3 without any parsing.
  EXPECT_EQ(eighty->WrappedParam[0]->Type, TokenType::INTEGER);
  EXPECT_EQ(eighty->WrappedParam[0]->Content, "3");
}

TEST(ShellTable, FunctionNamesAndLimits) {
  auto d = NewDialectShell(TestMakers(std::make_shared<Log>()));
  const struct {
    const char* name;
    const char* core;
    // The limits belong to the row's object: "substr(" accepts two or three parameters, while
    // "left(" has the same lower and upper limit.
    int64_t min, max;
  } rows[] = {{"left(", "LEFT$", 2, 2},   {"right(", "RIGHT$", 2, 2}, {"substr(", "MID$", 2, 3},
              {"scrn(", "SCRN", 2, 2},    {"fre(", "ABS", -1, -1},    {"ordinal(", "ASC", -1, -1},
              {"char(", "CHR$", -1, -1}, {"atn(", "ATAN", -1, -1}};
  for (const auto& r : rows) {
    auto f = std::dynamic_pointer_cast<dialect::CoreFunction>(d->Functions.Get(r.name));
    ASSERT_TRUE(f) << r.name;
    // The object keeps the name of its core type and not the word it is filed under, so "fre("
    // reports ABS.
    EXPECT_EQ(f->Name, r.core);
    EXPECT_EQ(f->MinParams, r.min);
    EXPECT_EQ(f->MaxParams, r.max);
  }
}

// The shell's columns and rows are cells of the current text size.
class ShellScreen : public ShellFixture {};

// In 40 columns a shell cell is two helper columns wide. Helper column 11 reads as cell 5, the
// half being dropped, and setting cell 5 gives column 10, so an odd column does not survive the
// round trip. In 80 columns the two counts are the same.
TEST_F(ShellScreen, CursorInCellsOfTheTextSize) {
  apple2helpers::TEXT40(*real);
  apple2helpers::SetCursorX(*real, 11);
  EXPECT_EQ(shell->GetCursorX(*real), 5);
  shell->SetCursorX(*real, 5);
  EXPECT_EQ(apple2helpers::GetCursorX(*real), 10);
  apple2helpers::TEXT80(*real);
  apple2helpers::SetCursorX(*real, 11);
  EXPECT_EQ(shell->GetCursorX(*real), 11);
  shell->SetCursorX(*real, 7);
  EXPECT_EQ(apple2helpers::GetCursorX(*real), 7);
  shell->SetCursorY(*real, 3);
  EXPECT_EQ(shell->GetCursorY(*real), 3);
}

TEST_F(ShellScreen, InitVDUSetsPromptAndTabsAndPrintsNothing) {
  for (bool quiet : {false, true}) {
    // Prompt and tab width start from other values in each round, so the checks below show that
    // InitVDU sets them both with and without quiet.
    real->SetPrompt("?");
    real->SetTabWidth(3);
    const auto before = Screen();
    shell->InitVDU(*real, quiet);
    EXPECT_EQ(real->GetPrompt(), "$");
    EXPECT_EQ(real->GetTabWidth(), 8);
    EXPECT_EQ(Screen(), before);
  }
}

TEST_F(ShellScreen, ReposGoesToTheZeroPageCursor) {
  struct ZeroPage : interfaces::testing::ForwardingEnt {
    using ForwardingEnt::ForwardingEnt;
    // Answers 6 for address 36 and 4 for address 37, the Apple II's zero-page cursor column and
    // row, and passes other addresses on. Repos can only arrive at (6, 4) by reading these two
    // cells.
    uint64_t GetMemory(int64_t a) override { return a == 36 ? 6 : a == 37 ? 4 : inner->GetMemory(a); }
  } zp(real.get());
  shell->Repos(zp);
  // Checked on the real entity, since zp only forwards to it and has no screen of its own.
  EXPECT_EQ(apple2helpers::TEXT(*real).CX, 6);
  EXPECT_EQ(apple2helpers::TEXT(*real).CY, 4);
}

}  // namespace
}  // namespace kestrodyn::shell::testing
