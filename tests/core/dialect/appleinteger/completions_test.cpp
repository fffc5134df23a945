// Completions at the Integer BASIC prompt: which table is offered where, the places nothing is offered, and file
// names from the work folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appleinteger_fixture.h"

namespace kestrodyn::appleinteger::testing {
namespace {

namespace fs = std::filesystem;

// Asks the dialect for completions with the cursor at the end of a text and compares them with
// what should be on offer there. The statement typed so far decides the source: the command table,
// the function table, the file names of the work folder, or nothing. Expected values for the
// tables are worked out from the dialect's own tables, so new words need no change here, while
// file names are compared with files the tests create. A reply carries both the names and the
// number of typed characters they stand for.
enum class Offered { Nothing, Commands, Functions, Files };

class CompletionsTest : public AppleIntegerTest {
 protected:
  CompletionsTest() {
    const fs::path local = tempHome.Path() / "Kestrodyn";
    fs::create_directories(local / "Programs");
    for (const char* name : {"prime.i", "Prose.a", "other.i"}) std::ofstream(local / name) << "10 END\n";
    // The volume path /local/ leads to the Kestrodyn folder under the temporary home, where the
    // files above were written.
    ent().SetWorkDir("/local/");
  }

  // n is the length of the typed piece that a chosen name replaces: for LOAD PRO it is 3. Names
  // and kinds run in parallel, one entry of each per completion.
  struct Offer {
    int64_t n = 0;
    std::vector<std::string> names{};
    std::vector<types::TokenType> kinds{};
  };
  Offer Complete(const std::string& text) {
    auto [n, list] = dialect->GetCompletions(ent(), runestring::Cast(text), runestring::Cast(text).Length());
    Offer o{.n = n};
    for (const auto& t : list->Content) {
      o.names.push_back(t->Content);
      o.kinds.push_back(t->Type);
    }
    return o;
  }
  // The names of a table that begin with the word, in byte order, and then the extension commands that do.
  template <class Table>
  std::vector<std::string> Expected(const Table& table, const std::string& word) {
    // Kept and sorted apart, because the extension commands follow the table's names as a group
    // and are not merged into their order.
    std::vector<std::string> names, extensions;
    for (const auto& [name, item] : table)
      if (name.starts_with(word)) names.push_back(name);
    std::sort(names.begin(), names.end());
    // The word is matched against the joined name, family, dot and command, so @au finds a family
    // by its first letters.
    for (const auto& [family, t] : dialect->PlusFunctions.Content)
      for (const auto& [name, item] : t.Content)
        if ((family + "." + name).starts_with(word)) extensions.push_back(family + "." + name);
    std::sort(extensions.begin(), extensions.end());
    names.insert(names.end(), extensions.begin(), extensions.end());
    return names;
  }
};

TEST_F(CompletionsTest, TheStatementSoFarChoosesWhatIsOffered) {
  // The context goes by the last tokens, not by whether an expression is open: PRINT A offers
  // functions, while PRINT X+A offers commands. A colon or THEN starts a new statement and brings
  // the commands back.
  const struct {
    std::string text;
    Offered offered;
    std::string word = "";
  } cases[] = {
      {.text = "PR", .offered = Offered::Commands, .word = "pr"},
      {.text = "PRINT A", .offered = Offered::Functions, .word = "a"},
      {.text = "X=A", .offered = Offered::Functions, .word = "a"},
      {.text = "IF X # A", .offered = Offered::Functions, .word = "a"},
      {.text = "PRINT X+A", .offered = Offered::Commands, .word = "a"},
      {.text = "PRINT 1:PR", .offered = Offered::Commands, .word = "pr"},
      {.text = "IF X THEN PR", .offered = Offered::Commands, .word = "pr"},
      {.text = "@AU", .offered = Offered::Commands, .word = "@au"},
      {.text = "FOR I", .offered = Offered::Nothing},
      {.text = "NEXT I", .offered = Offered::Nothing},
      {.text = "HELP X", .offered = Offered::Nothing},
      {.text = "10 LOAD PRO", .offered = Offered::Nothing},
      {.text = "PRINT ABS(", .offered = Offered::Nothing},
      {.text = "PRINT ", .offered = Offered::Nothing},
      {.text = "LOAD \"PRO", .offered = Offered::Nothing},
      {.text = "LOAD \"PRO\"", .offered = Offered::Nothing},
      {.text = "", .offered = Offered::Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Offer got = Complete(c.text);
    switch (c.offered) {
      case Offered::Nothing:
        EXPECT_EQ(got.n, 0);
        EXPECT_TRUE(got.names.empty());
        break;
      case Offered::Commands:
        // The count is that of the last word alone: 2 for PRINT 1:PR, not the length of the line.
        EXPECT_EQ(got.n, static_cast<int64_t>(c.word.size()));
        EXPECT_EQ(got.names, Expected(dialect->Commands.Content, c.word));
        break;
      case Offered::Functions:
        EXPECT_EQ(got.n, static_cast<int64_t>(c.word.size()));
        EXPECT_EQ(got.names, Expected(dialect->Functions.Content, c.word));
        break;
      // File names have a test of their own below; no case in this table uses this value.
      case Offered::Files:
        break;
    }
  }
  // The tables the cases lean on hold what the language has.
  const Offer pr = Complete("PR");
  EXPECT_NE(std::find(pr.names.begin(), pr.names.end(), "print"), pr.names.end());
  EXPECT_EQ(pr.kinds.front(), types::TokenType::KEYWORD);
  const Offer a = Complete("PRINT A");
  // Function names come with their opening parenthesis, and byte order puts abs( before asc(.
  EXPECT_EQ(std::vector<std::string>(a.names.begin(), a.names.begin() + 2), (std::vector<std::string>{"abs(", "asc("}));
  EXPECT_EQ(a.kinds.front(), types::TokenType::FUNCTION);
  const Offer au = Complete("@AU");
  ASSERT_FALSE(au.names.empty());
  EXPECT_EQ(au.kinds.front(), types::TokenType::PLUSFUNCTION);
}

TEST_F(CompletionsTest, FileCommandsOfferTheWorkFoldersNames) {
  for (const char* text : {"LOAD PR", "RUN PR", "SAVE PR", "LOAD /local/PR"}) {
    SCOPED_TRACE(text);
    const Offer got = Complete(text);
    EXPECT_FALSE(got.names.empty());
    for (const auto kind : got.kinds) EXPECT_EQ(kind, types::TokenType::STRING);
  }
  const Offer got = Complete("LOAD PRO");
  EXPECT_EQ(got.n, 3);
  // Matching ignores case, so PRO finds both names, but each is given as the host spells it. A
  // folder ends in a slash. prime.i is left out, as it shares only PR.
  EXPECT_EQ(got.names, (std::vector<std::string>{"Programs/", "Prose.a"}));
  EXPECT_TRUE(Complete("LOAD XYZ").names.empty());
}

// Inside a folder the folder's entries are offered. The file layer folds names to lower case, so a folder that the
// host spells in capitals (Programs) lists nothing: such names are out of the volume's reach, for LOAD too.
TEST_F(CompletionsTest, AFolderPathOffersWhatTheFolderHolds) {
  const fs::path local = tempHome.Path() / "Kestrodyn";
  fs::create_directories(local / "games" / "old");
  for (const char* name : {"games/pong.i", "games/pac.a", "Programs/hello.i"})
    std::ofstream(local / name) << "10 END\n";
  // n covers the whole path typed, not just its last part: GAMES/PO gives 8 and /LOCAL/GAMES/P
  // gives 14. It is set even when the list is empty, as for the empty folder GAMES/OLD/ with 10,
  // so n alone does not tell that something is on offer. An open quote gives 0 and no names.
  const struct {
    std::string text;
    int64_t n;
    std::vector<std::string> names;
  } cases[] = {
      {.text = "LOAD GAMES/", .n = 6, .names = {"games/old/", "games/pac.a", "games/pong.i"}},
      {.text = "RUN GAMES/PO", .n = 8, .names = {"games/pong.i"}},
      {.text = "LOAD \"GAMES/P", .n = 0, .names = {}},
      {.text = "LOAD /LOCAL/GAMES/P", .n = 14, .names = {"/local/games/pac.a", "/local/games/pong.i"}},
      {.text = "LOAD GAMES/OLD/", .n = 10, .names = {}},
      {.text = "LOAD PROGRAMS/", .n = 9, .names = {}},
  };
  for (const auto& c : cases) {
    const Offer got = Complete(c.text);
    EXPECT_EQ(got.n, c.n) << c.text;
    // The names repeat the folder path in lower case, so taking one replaces all that was typed
    // after the command: GAMES/PO becomes games/pong.i.
    EXPECT_EQ(got.names, c.names) << c.text;
  }
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
