// Completions at the Applesoft prompt: which kind of word is offered where, and file names from a folder.
#include "core/dialect/completions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dialect/keyword_rows.h"
#include "statement_fixture.h"

namespace kestrodyn::applesoft::testing {
namespace {

using dialect::ExtensionRow;
using dialect::FunctionRow;
using dialect::MakeCommand;
using dialect::MakeFunction;
using dialect::RegisterExtensions;
using dialect::RegisterFunctions;
using dialect::RegisterStatements;
using dialect::StatementRow;

namespace fs = std::filesystem;

// Asks the dialect what it would offer at the end of a typed text and compares both parts of the
// answer: how many characters before the cursor a choice would replace, and the names in order.
// The fixture adds words to the keyword table and makes a small folder on disk, which programs see
// as /local/, so that keywords and file names can both be offered. Complete puts the cursor after
// the last character and collects the answer in an Offer. The dialect may keep what it learned
// from the text before, so one test compares typing key by key with asking afresh.
class Quiet final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    return {0, {}};
  }
  std::string Syntax() override { return "QUIET"; }
};
class QuietFunction final : public dialect::CoreFunction {};

// Words of other parts of the language that the cases name.
const StatementRow kCompletionStatements[] = {
    {.key = "load", .make = MakeCommand<Quiet>},
    {.key = "save", .make = MakeCommand<Quiet>},
    {.key = "help", .make = MakeCommand<Quiet>},
    {.key = "poke", .make = MakeCommand<Quiet>},
};
// Functions are offered by their key, bracket included: PE gives "peek(".
const FunctionRow kCompletionFunctions[] = {
    {.key = "peek(", .make = MakeFunction<QuietFunction>, .name = "PEEK"},
    {.key = "pos(", .make = MakeFunction<QuietFunction>, .name = "POS"},
};
// Listed out of alphabetical order, while the cases expect the offers sorted. The @system row must
// stay out of what "@AUD" offers.
const ExtensionRow kCompletionExtensions[] = {
    {.family = "@audio", .name = "tone{", .make = MakeFunction<QuietFunction>},
    {.family = "@audio", .name = "play{", .make = MakeFunction<QuietFunction>},
    {.family = "@audio", .name = "instrument{", .make = MakeFunction<QuietFunction>},
    {.family = "@audio", .name = "stop{", .make = MakeFunction<QuietFunction>},
    {.family = "@audio", .name = "music{", .make = MakeFunction<QuietFunction>},
    {.family = "@audio", .name = "resume{", .make = MakeFunction<QuietFunction>},
    {.family = "@audio", .name = "pause{", .make = MakeFunction<QuietFunction>},
    {.family = "@audio", .name = "sound{", .make = MakeFunction<QuietFunction>},
    {.family = "@system", .name = "reboot{", .make = MakeFunction<QuietFunction>},
};

class CompletionsTest : public StatementFixture {
 protected:
  // Runs after the base fixture is set up, so its rows join a keyword table that is already filled
  // and its file layer replaces the one in use.
  CompletionsTest() {
    RegisterStatements(*dialect, kCompletionStatements);
    RegisterFunctions(*dialect, kCompletionFunctions);
    RegisterExtensions(*dialect, kCompletionExtensions);
    // The process number keeps test programs that run side by side out of each other's folder;
    // remove_all then clears anything an earlier process with the same number left.
    home = fs::path(::testing::TempDir()) / ("completions_" + std::to_string(::getpid()));
    fs::remove_all(home);
    const fs::path local = home / "Kestrodyn";
    fs::create_directories(local / "Gallery");
    for (const char* name : {"game.apl", "garden.apl", "other.apl"}) std::ofstream(local / name) << "10 END\n";
    // The layer's home is the folder above Kestrodyn, and /local/ leads into Kestrodyn itself. The
    // clock is passed by address and must outlive the layer's use of it.
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string(), .clock = &clock}));
    ent->SetWorkDir("/local/");
  }
  ~CompletionsTest() override { fs::remove_all(home); }

  // The defaulted comparison covers the count and the names in their order, so two answers are
  // equal when they would look the same to the user.
  struct Offer {
    int64_t n = 0;
    std::vector<std::string> names{};
    friend bool operator==(const Offer&, const Offer&) = default;
  };
  Offer Complete(const std::string& text) {
    // The cursor position is counted in runes, not bytes, hence the length of the cast text and
    // not of the std::string.
    auto [n, list] = dialect->GetCompletions(*ent, runestring::Cast(text), runestring::Cast(text).Length());
    Offer o{.n = n};
    for (const auto& t : list->Content) o.names.push_back(t->Content);
    return o;
  }

  fs::path home;
};

TEST_F(CompletionsTest, TheWordIsCompletedByWhatTheStatementMakesOfIt) {
  const std::vector<std::string> audio = {"@audio.instrument{", "@audio.music{",  "@audio.pause{", "@audio.play{",
                                          "@audio.resume{",     "@audio.sound{", "@audio.stop{",  "@audio.tone{"};
  // The count covers the whole word to be replaced: for "/LOCAL/GA" it is 9, as the offered names
  // repeat the path. A count above 0 does not promise a name, as the N after TO shows. RUN
  // completes file names at the start of a line but not after THEN, and a word written straight
  // after "+" gets statement words, "pop" among them, instead of "pos(".
  struct Case {
    std::string text;
    int64_t n = 0;
    std::vector<std::string> names{};
  } cases[] = {
      {.text = "PR", .n = 2, .names = {"pr#", "print"}},
      {.text = "10 PR", .n = 2, .names = {"pr#", "print"}},
      {.text = "HGR : PR", .n = 2, .names = {"pr#", "print"}},
      {.text = "IF X THEN PR", .n = 2, .names = {"pr#", "print"}},
      {.text = "PRINT PE", .n = 2, .names = {"peek("}},
      {.text = "X = PE", .n = 2, .names = {"peek("}},
      {.text = "X = 1 +PO", .n = 2, .names = {"poke", "pop"}},
      {.text = "@AUD", .n = 4, .names = audio},
      {.text = "PRINT ", .n = 0},
      {.text = "PRINT PEEK(4", .n = 0},
      {.text = "PRINT \"HEL", .n = 0},
      {.text = "FOR I", .n = 0},
      {.text = "NEXT I", .n = 0},
      {.text = "HELP X", .n = 0},
      {.text = "FOR I = 1 TO N", .n = 1},
      {.text = "IF X THEN RUN GA", .n = 0},
      {.text = "IF X THEN RUN", .n = 3, .names = {"run"}},
      {.text = "", .n = 0},
      {.text = "LOAD GA", .n = 2, .names = {"Gallery/", "game.apl", "garden.apl"}},
      {.text = "RUN GAR", .n = 3, .names = {"garden.apl"}},
      {.text = "LOAD /LOCAL/GA", .n = 9, .names = {"/local/Gallery/", "/local/game.apl", "/local/garden.apl"}},
      // A closing quote ends the name: nothing is offered, and no length is claimed.
      {.text = "LOAD \"GA\"", .n = 0},
  };
  for (const Case& c : cases) {
    const Offer got = Complete(c.text);
    EXPECT_EQ(got.n, c.n) << c.text;
    EXPECT_EQ(got.names, c.names) << c.text;
  }
}

// The editor asks after every key, and the completions go on from what the last key's answer saw; each answer must
// be the one the text alone gives. A colon in quotes, in a REM, after HIMEM or inside braces starts no statement.
TEST_F(CompletionsTest, ALineTypedKeyByKeyIsCompletedAsTheWholeTextIs) {
  // Each line hides a colon or a long word before its last word, so an answer resting on a wrong
  // idea of where the statement starts would differ. The 300 W's make a word longer than any
  // keyword.
  const std::string lines[] = {
      "PRINT \"A:B\":LOAD GA",   "REM A:LOAD GA",     "DATA 1,\"2:3\",4:LOAD GA", "HIMEM:LOAD GA",
      "HIMEM: 16384:PR",          "A$ = 'Q:R':LOAD GA", "@AUDIO.TONE{A:B}:PR",      "PRINT 1E:PR",
      "X = 1:IF X THEN PR:X = PE",
      std::string(300, 'W') + ":PR",
  };
  std::vector<Offer> typed;
  // The first pass asks for each longer prefix straight after the one before it, as typing does,
  // and keeps the answers for the second pass.
  for (const std::string& line : lines)
    for (size_t n = 1; n <= line.size(); n++) typed.push_back(Complete(line.substr(0, n)));
  size_t at = 0;
  for (const std::string& line : lines) {
    for (size_t n = 1; n <= line.size(); n++) {
      (void)Complete("");  // nothing kept from the key before
      // Both passes walk lines and lengths in the same order, so a running index is enough to pair
      // the answers.
      EXPECT_EQ(typed[at++], Complete(line.substr(0, n))) << line.substr(0, n);
    }
  }
  // Only a colon that separates statements makes LOAD the statement's first word.
  const std::vector<std::string> files = {"Gallery/", "game.apl", "garden.apl"};
  for (const std::string& line : lines) {
    if (!line.ends_with("LOAD GA")) continue;
    // Comparing two truth values tests both directions: the files must be offered after a real
    // separator, and must not be offered when the line starts with REM or HIMEM.
    EXPECT_EQ(Complete(line).names == files, !line.starts_with("REM") && !line.starts_with("HIMEM")) << line;
  }
}

TEST_F(CompletionsTest, NothingIsOfferedPastTheEndOfTheLineAndOnlyTheTextBeforeTheCursorCounts) {
  // Position 3 lies past the two characters of "PR", so the answer is empty instead of a
  // completion of PR.
  auto [n, list] = dialect->GetCompletions(*ent, runestring::Cast("PR"), 3);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list->Size(), 0);
  // With the cursor at 2 the text counts as "PR", which gives "pr#" and "print"; the PE further on
  // plays no part.
  auto [m, cut] = dialect->GetCompletions(*ent, runestring::Cast("PRINT PE"), 2);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(cut->Size(), 2);
}

TEST_F(CompletionsTest, AWorkingFolderWithoutItsSlashGivesTheSameEntries) {
  // Without the slash, joining folder and name directly would look for "/localGA".
  ent->SetWorkDir("/local");
  EXPECT_EQ(Complete("LOAD GA").names, (std::vector<std::string>{"Gallery/", "game.apl", "garden.apl"}));
}

// A word longer than every name offers nothing, and costs no more at each key; a path as long still completes.
TEST_F(CompletionsTest, AWordPastEveryNameOffersNothingButALongPathStillCompletes) {
  // At 200 characters the name is longer than any word in the table, yet it is a real folder, so
  // it has to work as part of a path.
  const std::string folder(200, 'd');
  fs::create_directories(home / "Kestrodyn" / folder);
  std::ofstream(home / "Kestrodyn" / folder / "game.apl") << "10 END\n";
  EXPECT_EQ(Complete("LOAD " + folder + "/GA").names, std::vector<std::string>{folder + "/game.apl"});
  EXPECT_EQ(Complete("X = " + folder).names, std::vector<std::string>{});
  // The long word ends at the colon, and the statement after it is completed as usual.
  EXPECT_EQ(Complete(folder + ":PR").names, (std::vector<std::string>{"pr#", "print"}));
  EXPECT_EQ(Complete(std::string(5000, 'G')).n, 0);
}

TEST(Fields, WordsAreCutAtBlanksAndOperatorsStandAlone) {
  // Blanks are dropped and an operator is a word of its own. GO stays as typed, since the words
  // are not matched against the keyword table.
  EXPECT_EQ(dialect::Fields("PRINT X:GO"), (std::vector<std::string>{"PRINT", "X", ":", "GO"}));
  EXPECT_EQ(dialect::Fields("A=B+1"), (std::vector<std::string>{"A", "=", "B", "+", "1"}));
  // Operators that touch are still cut apart, and outer blanks leave no empty words.
  EXPECT_EQ(dialect::Fields("  -*  "), (std::vector<std::string>{"-", "*"}));
  EXPECT_TRUE(dialect::Fields("   ").empty());
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
