// The Logo dialect object: settings, the banner and screen set-up, the cursor in characters of the font, and the
// tables of primitives and extension commands that Init registers.
#include <set>
#include <string>

#include "core/dialect/core_function.h"
#include "core/dialect/logo/statement_split.h"
#include "core/dialect/plus/registry.h"
#include "core/interpreter/dialect_registry.h"
#include "core/memory/cells.h"
#include "logo_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

// Checks the Logo dialect from two sides. The plain tests make an object with NewDialectLogo and
// read its settings and its tables of commands, functions and extension commands, with no slot
// running. The fixture tests use a dialect already attached to a slot and look at the effects on
// its screen, memory and cursor. The tables are compared by exact counts, so a word added to or
// taken from the dialect fails here until the expectations follow.
TEST(DialectLogoSettingsTest, NamesCostsAndLimits) {
  auto d = NewDialectLogo();
  EXPECT_EQ(d->GetShortName(), "logo");
  EXPECT_EQ(d->GetLongName(), "VeskLOGO");
  EXPECT_EQ(d->GetTitle(), "Logo");
  EXPECT_EQ(d->GetIPS(), -1);
  EXPECT_EQ(d->GetDefaultCost(), 1);
  EXPECT_EQ(d->Throttle, 100.0f);
  EXPECT_EQ(d->GetMaxVariableLength(), 2);
  EXPECT_EQ(d->VarSuffixes, "%$!&#");
  EXPECT_EQ(d->Logicals.size(), 3u);
  EXPECT_FALSE(d->ImpliedAssign);
  EXPECT_FALSE(d->DefineMode);
  // Each dialect builds objects of its own.
  auto other = NewDialectLogo();
  EXPECT_NE(d->Functions.Get("abs"), other->Functions.Get("abs"));
}

TEST(DialectLogoSettingsTest, RegisteredUnderLogo) {
  RegisterLogoDialect();
  auto d = interpreter::MakeDialect("logo");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetLongName(), "VeskLOGO");
  // The registry outlives this test's objects, so the name is registered again with null instead
  // of being left with the Logo factory.
  interpreter::RegisterDialect("logo", nullptr);
}

TEST(DialectLogoTablesTest, EveryPrimitiveWord) {
  auto d = NewDialectLogo();
  // A new command has to be added both to this list, which is matched by size further down, and to
  // the input counts behind CommandInputsOf.
  const char* const commandWords[] = {
      "fd", "forward", "bk", "back", "lt", "left", "rt", "right", "up", "dn", "down", "rl", "rr", "setheading", "seth",
      "setpitch", "setp", "setroll", "setr", "setpos", "setpos3", "home", "penup", "pu", "pendown", "pd", "setpc",
      "showturtle", "st", "hideturtle", "ht", "fence", "window", "wrap", "clearscreen", "cs", "cleartext", "ct",
      "textscreen", "ts", "splitscreen", "ss", "fullscreen", "fs", "setbg", "setcursor", "creset", "corbit", "toot",
      "print", "pr", "type", "show", "to", "end", "stop", "output", "repeat", "if", "catch", "throw", "wait", "exit",
      "make", "local", "pprop", "remprop", "pps", "pots", "erall", "bury", "unbury", "buryall", "unburyall",
      "buryname", "unburyname", "edit", "save", "load", "cat", "open", "close", "closeall", "setread", "setwrite",
      "setreadpos", "setwritepos", "dribble", "nodribble"};
  // Each word is paired with the name its object reports, which is not always the word in
  // capitals: "sqrt" gives SQR and "random" gives RND, while "bf" and "butfirst" both give
  // BUTFIRST.
  const std::pair<const char*, const char*> functionWords[] = {
      {"sum", "SUM"}, {"difference", "DIFFERENCE"}, {"product", "PRODUCT"}, {"quotient", "QUOTIENT"},
      {"intquotient", "INTQUOTIENT"}, {"remainder", "REMAINDER"}, {"round", "ROUND"}, {"abs", "ABS"},
      {"sqrt", "SQR"}, {"int", "INT"}, {"sin", "SIN"}, {"cos", "COS"}, {"tan", "TAN"}, {"arctan", "ATAN"},
      {"random", "RND"}, {"first", "FIRST"}, {"last", "LAST"}, {"butfirst", "BUTFIRST"}, {"bf", "BUTFIRST"},
      {"butlast", "BUTLAST"}, {"bl", "BUTLAST"}, {"item", "ITEM"}, {"member", "MEMBER"}, {"fput", "FPUT"},
      {"lput", "LPUT"}, {"list", "LIST"}, {"sentence", "SENTENCE"}, {"se", "SENTENCE"}, {"word", "WORD"},
      {"count", "COUNT"}, {"uppercase", "UPPERCASE"}, {"lowercase", "LOWERCASE"}, {"char", "CHAR"},
      {"ascii", "ASCII"}, {"equalp", "EQUALP"}, {"wordp", "WORDP"}, {"listp", "LISTP"}, {"numberp", "NUMBERP"},
      {"emptyp", "EMPTYP"}, {"namep", "NAMEP"}, {"gprop", "GPROP"}, {"xpos", "XPOS"}, {"ypos", "YPOS"},
      {"zpos", "ZPOS"}, {"heading", "HEADING"}, {"pitch", "PITCH"}, {"roll", "ROLL"}, {"pencolor", "PENCOLOR"},
      {"pos", "POS"}, {"pos3", "POS3"}, {"keyp", "KEYP"}, {"readword", "READWORD"}, {"readlist", "READLIST"},
      {"readchar", "READCHAR"}, {"readchars", "READCHARS"}, {"paddle", "PDL"}, {"readpos", "READPOS"},
      {"writepos", "WRITEPOS"}, {"reader", "READER"}, {"writer", "WRITER"}, {"filelen", "FILELEN"},
      {"allopen", "ALLOPEN"}};
  // Addresses from both tables go into one set, so even synonyms such as "fd" and "forward" must
  // have separate objects. Comparing raw addresses works because d keeps every object alive
  // meanwhile.
  std::set<const void*> objects;
  for (const char* w : commandWords) {
    auto c = d->Commands.Get(w);
    ASSERT_TRUE(c) << w;
    EXPECT_TRUE(objects.insert(c.get()).second) << w << " shares its object";
  }
  for (auto [word, name] : functionWords) {
    auto f = d->Functions.Get(word);
    ASSERT_TRUE(f) << word;
    EXPECT_EQ(f->GetName(), name);
    EXPECT_TRUE(objects.insert(f.get()).second) << word << " shares its object";
  }
  // The loops above find words that are missing, and equal sizes rule out extra ones. A word
  // listed twice by mistake would already have failed as a shared object.
  EXPECT_EQ(d->Commands.Content.size(), std::size(commandWords));
  EXPECT_EQ(d->Functions.Content.size(), std::size(functionWords));
  EXPECT_TRUE(d->Commands.Get("cat")->ImmediateModeOnly());
  EXPECT_FALSE(d->Commands.Get("ct")->ImmediateModeOnly());
  std::set<std::string> commands;
  for (const auto& [k, v] : d->Commands.Content) {
    commands.insert(k);
    EXPECT_EQ(k, dialect::Lower(k));
    // Where a statement may begin after it depends on how many inputs it takes.
    EXPECT_TRUE(CommandInputsOf(k)) << k << " has no count of inputs";
  }
  // A function's word has no count, so the check in the loop above cannot pass for just any word.
  EXPECT_FALSE(CommandInputsOf("sum"));
  for (const auto& [k, v] : d->Functions.Content) {
    // No word may be both a command and a function.
    EXPECT_FALSE(commands.contains(k)) << k;
    EXPECT_EQ(k, dialect::Lower(k));
  }
}

TEST(DialectLogoTablesTest, OneInputForApplesoftsFunctions) {
  auto d = NewDialectLogo();
  // The table hands out a more general type; the cast also proves that "abs" is built on
  // CoreFunction, whose check of the parameters is tested here.
  auto abs = std::dynamic_pointer_cast<dialect::CoreFunction>(d->Functions.Get("abs"));
  ASSERT_TRUE(abs);
  types::TokenList two;
  two.Push(types::NewToken(TokenType::NUMBER, "1"));
  two.Push(types::NewToken(TokenType::NUMBER, "2"));
  // The text is taken straight from the error, hence the mixed case; on the text screen such
  // messages appear in capitals.
  EXPECT_EQ(abs->FunctionExecute(two).Text(), "Function ABS expects at most 1 parameter(s).");
}

TEST(DialectLogoTablesTest, ExtensionCommandsByFamily) {
  auto d = NewDialectLogo();
  size_t names = 0;
  for (const auto& [family, list] : d->PlusFunctions.Content) {
    // Families are keyed without a leading @, while the names inside them keep their opening
    // brace, as in "draw{".
    EXPECT_NE(family[0], '@') << family;
    names += list.Content.size();
  }
  EXPECT_EQ(d->PlusFunctions.Content.size(), 19u);
  EXPECT_EQ(names, 101u);
  // This table is flat: its size matches the names summed over the families, 101, and not the 19
  // families.
  EXPECT_EQ(d->ShadowPlusFunctions.Content.size(), 101u);
  EXPECT_TRUE(d->PlusFunctions.Get("png").Get("draw{"));
  EXPECT_FALSE(d->PlusFunctions.Get("image").Get("draw{"));
  EXPECT_TRUE(d->PlusFunctions.Get("camera").Get("lock{"));
  EXPECT_TRUE(d->PlusFunctions.Get("debug").Get("log{"));
  EXPECT_TRUE(d->PlusFunctions.Get("system").Get("cputhrottle{"));
  EXPECT_FALSE(d->PlusFunctions.Get("system").Get("reboot{"));
  auto dir = d->PlusFunctions.Get("dos").Get("dir{");
  auto ls = d->PlusFunctions.Get("dos").Get("ls{");
  ASSERT_TRUE(dir && ls);
  // The two words are synonyms: separate objects that report the same name.
  EXPECT_NE(dir, ls);
  EXPECT_EQ(dir->GetName(), ls->GetName());
}

TEST_F(LogoTest, BannerPromptAndZeroPage) {
  EXPECT_EQ(ent->GetPrompt(), "?");
  const std::vector<std::string> banner = {"Welcome to VeskLOGO!", " _  .----.", "(_\\/      \\_,", "  'uu----uu~'"};
  EXPECT_EQ(Screen(), banner);
  EXPECT_EQ(dialect->GetProgramStart(*ent), 2049);
  EXPECT_EQ(ent->GetMemory(int64_t{228}), 255u);
  // 11 is the word CRESET leaves in the mailbox, so a fresh slot starts with a camera reset
  // pending.
  EXPECT_EQ(mm->ReadGlobal(memory::MemoryMap::MEMBASE(0) + memory::cell::CameraMailbox), 11u);
}

TEST_F(LogoTest, PromptOnlyLeavesTheScreen) {
  apple2helpers::PutStr(*ent, "KEEP");
  ent->SetPrompt("]");
  // On the Apple II, cells 103 and 104 point to the start of the program, low byte first: 2049 is
  // 1 + 8 * 256. With the low byte, the prompt and the mailbox spoilt beforehand, the checks below
  // prove that InitVDU sets them again.
  ent->SetMemory(int64_t{103}, 0);
  mm->WriteGlobal(memory::MemoryMap::MEMBASE(0) + memory::cell::CameraMailbox, 0);
  // Taken after the spoiling and just before the call, so that a difference can only come from
  // InitVDU.
  const auto before = Screen();
  dialect->InitVDU(*ent, true);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(ent->GetPrompt(), "?");
  EXPECT_EQ(dialect->GetProgramStart(*ent), 2049);
  EXPECT_EQ(mm->ReadGlobal(memory::MemoryMap::MEMBASE(0) + memory::cell::CameraMailbox), 11u);
}

TEST_F(LogoTest, CursorInCharactersOfTheFont) {
  apple2helpers::TEXT40(*ent);
  dialect->SetCursorX(*ent, 10);
  // In the 40-column mode a character is two cursor units wide, so column 10 lands on 20.
  EXPECT_EQ(apple2helpers::GetCursorX(*ent), 20);
  // 21 is the second half of the character at 20, and reading it back rounds down to 10.
  apple2helpers::SetCursorX(*ent, 21);
  EXPECT_EQ(dialect->GetCursorX(*ent), 10);
  apple2helpers::TEXT80(*ent);
  // At 80 columns a character is one unit wide, and 13 stays 13 both ways.
  dialect->SetCursorX(*ent, 13);
  EXPECT_EQ(apple2helpers::GetCursorX(*ent), 13);
  EXPECT_EQ(dialect->GetCursorX(*ent), 13);
}

TEST_F(LogoTest, NoCompletions) {
  // "pri" begins a real primitive, PRINT, and still brings no suggestions; the list itself is
  // there, only empty.
  auto [n, list] = dialect->GetCompletions(*ent, runestring::Cast("pri"), 3);
  EXPECT_EQ(list->Size(), 0);
}

}  // namespace
}  // namespace kestrodyn::logo::testing
