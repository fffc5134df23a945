// Workspace files: SAVE's file and its text, values read back equal in a fresh Logo, LOAD's line ends, failing and
// nested lines, its errors and the limits on what it reads, and the Ctrl-D RUN and CHAIN that go through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/logo/workspace_files.h"
#include "core/interfaces/dyna_coder.h"
#include "support/assert_ok.h"
#include "workspace_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

namespace fs = std::filesystem;

// Each test types lines at a real Logo slot through Run and then looks at what is left: the
// reported errors, the bytes in the user folder through File, the names through Name and Value,
// and the procedure texts the dialect holds. Put plants a file with exact bytes, so LOAD can be
// tested apart from what SAVE writes. FreshLogo gives up the entity and the dialect but keeps the
// folder, so whatever a later load brings back can only come from the file. Values no typed line
// could make are set straight into the entity.
class WorkspaceFilesTest : public WorkspaceTest {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on with
  // the failure recorded. Lines between TO and END have to report nothing either.
  void Define(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) ASSERT_EQ(Run(l), kNoErrors) << l;
  }
};

TEST_F(WorkspaceFilesTest, SaveWritesProceduresThenNamesAndPropertyLists) {
  // The names are made in the order x, l, w, e, but the file lists E, L, W, X, so the written
  // order does not follow the typing. A line with two commands, such as fd :n rt 90, is kept and
  // written as two lines.
  Define({"to square :n", "fd :n rt 90", "end", "to tri", "rt 120", "end", "to half :x", "output :x / 2", "end",
          "make \"x 3", "make \"l [1 [2] \"a]", "make \"w \"hello", "make \"e []", "pprop \"box \"size [3 4]",
          "pprop \"box \"colour \"red"});
  ASSERT_EQ(Run("save \"MyWork"), kNoErrors);
  EXPECT_FALSE(fs::exists(Root() / "MyWork.lgo"));
  // Reporter procedures after the commands; one empty line between procedures, none before the names.
  EXPECT_EQ(File("mywork.lgo"),
            "TO square :n\r\nFD :n\r\nRT 90\r\nEND\r\n\r\nTO tri\r\nRT 120\r\nEND\r\n\r\n"
            "TO half :x\r\nOUTPUT :x / 2\r\nEND\r\n"
            "PPROP \"box \"size [3 4]\r\nPPROP \"box \"colour \"red\r\n"
            "MAKE \"E []\r\nMAKE \"L [1 [2] \"a]\r\nMAKE \"W \"hello\r\nMAKE \"X 3");
  FreshLogo();
  ASSERT_EQ(Run("load \"mywork"), kNoErrors);
  // The two kinds are asked for through different calls: half, which outputs, has to come back as
  // a reporter and tri as a command. Both texts include their TO and END lines, with the
  // procedure's name in the letters it was typed in.
  EXPECT_EQ(dialect->GetReporterDef("half"), (std::vector<std::string>{"TO half :x", "OUTPUT :x / 2", "END"}));
  EXPECT_EQ(dialect->GetDynamicCommandDef("tri"), (std::vector<std::string>{"TO tri", "RT 120", "END"}));
}

TEST_F(WorkspaceFilesTest, FileNames) {
  // The ending is judged before the name goes to small letters: Shout.LGO does not end in .lgo, so
  // it gets the extension added and becomes shout.lgo.lgo.
  ASSERT_EQ(Run("save \"Shout.LGO"), kNoErrors);
  EXPECT_TRUE(fs::exists(Root() / "shout.lgo.lgo")) << "only .lgo in small letters is the extension";
  ASSERT_EQ(Run("save \"done.lgo"), kNoErrors);
  // File gives an empty string for a missing file too, so this check is what makes the next one
  // mean that an empty file was written.
  EXPECT_TRUE(fs::exists(Root() / "done.lgo"));
  EXPECT_EQ(File("done.lgo"), "") << "an empty workspace";
  Put("mywork.lgo", "make \"y 7");
  EXPECT_EQ(Run("load \"MyWork"), kNoErrors);
  EXPECT_EQ(Value(":y"), "7");
}

TEST_F(WorkspaceFilesTest, HiddenThingsAreNotSaved) {
  Define({"to shown", "rt 1", "end", "to hidden", "rt 2", "end", "make \"a 1", "make \"b 2"});
  dialect->GetDynaCommand("hidden")->SetHidden(true);
  // The flag is set through the pointer Name returns, so that has to be the stored value itself
  // and not a copy for SAVE to see it.
  Name(":b")->Hidden = true;
  ASSERT_EQ(Run("save \"w"), kNoErrors);
  EXPECT_EQ(File("w.lgo"), "TO shown\r\nRT 1\r\nEND\r\nMAKE \"A 1");
}

TEST_F(WorkspaceFilesTest, ValuesReadBackEqualInAFreshLogo) {
  // Names holding what the lines give them, and values no line of the reader could write.
  Define({"make \"n 3", "make \"w \"hello", "make \"l [1 [2] \"a]", "make \"e []", "make \"m -2.5",
          "make \"cmd [fd 10 [rt 90]]", "pprop \"box \"size [3 4]"});
  const auto word = [](const std::string& text, TokenType type = TokenType::STRING) {
    return types::NewToken(type, text);
  };
  // Each value would change or break if written plainly: blanks, brackets, operators and line ends
  // inside a word, words that look like numbers or are primitives' names, the empty word, and a
  // number beyond a double's range. The last list is exactly as deep as is allowed; one level more
  // is refused in the next test.
  const std::vector<std::pair<std::string, TokenPtr>> built = {
      {":blank", word("hello world")},
      {":bracket", word("a]b[c")},
      {":marks", word("x\"y:z;(1+2)*3=4<5>6?{}")},
      {":lines", word("one\rtwo\nthree\tfour")},
      {":number", word("12")},
      {":exponent", word("1e")},
      {":reporter", word("char")},
      {":logic", word("and")},
      {":empty", word("")},
      {":unicode", word("héllo wörld ☃")},
      {":big", word("1e400", TokenType::NUMBER)},
      {":inlist", NewList({word("a"), word("b c"), NewList({word("d]"), word("12", TokenType::WORD)}), word("")})},
      {":joined", NewList({word(":"), word("x"), word("1e"), word("+")})},
      {":deep", NestedList(kMaxListDepth)},
  };
  for (const auto& [key, value] : built) ent->SetData(key, value);
  // The snapshot covers typed and built values alike and has to be taken before FreshLogo, which
  // destroys the entity that held them.
  std::vector<std::pair<std::string, TokenPtr>> before;
  for (const std::string& key : ent->GetDataNames()) before.emplace_back(key, Name(key));
  ASSERT_EQ(Run("save \"values"), kNoErrors);

  FreshLogo();
  // Shows that the new Logo starts without the names, so the comparison below cannot pass on
  // leftovers.
  ASSERT_EQ(Name(":n"), nullptr);
  EXPECT_EQ(Run("load \"values"), kNoErrors);
  for (const auto& [key, value] : before) {
    SCOPED_TRACE(key);
    TokenPtr back = Name(key);
    ASSERT_NE(back, nullptr) << File("values.lgo");
    EXPECT_TRUE(SameValue(*value, *back)) << Shown(*value) << " came back as " << Shown(*back);
    // The property list mark is compared on its own, so that box cannot come back as a plain list
    // with equal items.
    EXPECT_EQ(back->IsPropList, value->IsPropList);
  }
  // Saving what came back gives the same file.
  const std::string first = File("values.lgo");
  ASSERT_EQ(Run("save \"again"), kNoErrors);
  EXPECT_EQ(File("again.lgo"), first);
}

TEST_F(WorkspaceFilesTest, WrittenFormsOfWordsAndLists) {
  struct FormCase {
    TokenPtr value;
    const char* want;
  };
  // A word with a blank is joined from pieces around CHAR 32. A list holding such a word cannot
  // stay in brackets, so for the items "a b" and "c" LIST makes a list of the joined word, and
  // SENTENCE adds the items of [c] to it, giving two items again.
  const FormCase cases[] = {
      {.value = types::NewToken(TokenType::NUMBER, "3"), .want = "3"},
      {.value = types::NewToken(TokenType::STRING, "hello"), .want = "\"hello"},
      {.value = types::NewToken(TokenType::WORD, "12"), .want = "12"},
      {.value = types::NewToken(TokenType::STRING, ""), .want = "(\")"},
      {.value = types::NewToken(TokenType::STRING, "hello world"), .want = "(\"hello + (CHAR 32) + \"world)"},
      {.value = NewList({types::NewToken(TokenType::WORD, "3"), types::NewToken(TokenType::WORD, "4")}),
       .want = "[3 4]"},
      {.value = NewList({types::NewToken(TokenType::WORD, "a b"), types::NewToken(TokenType::WORD, "c")}),
       .want = "(SENTENCE (LIST (\"a + (CHAR 32) + \"b)) [\"c])"},
  };
  for (const FormCase& c : cases) {
    auto text = GetDataDef(*dialect, *c.value, "MAKE \"X ");
    ASSERT_OK(text);
    EXPECT_EQ(*text, std::string("MAKE \"X ") + c.want);
  }
  // Deeper than the reader reads is refused rather than written.
  auto deep = GetDataDef(*dialect, *NestedList(kMaxListDepth + 1), "");
  ASSERT_FALSE(deep.Ok());
  EXPECT_EQ(deep.Err().Text(), "LIST TOO DEEP");
  // The same refusal through SAVE must come before the file is created, so the depth has to be
  // found out before anything is opened for writing.
  ent->SetData(":deeper", NestedList(kMaxListDepth + 1));
  EXPECT_EQ(Run("save \"deep"), std::vector<std::string>{"LIST TOO DEEP"});
  EXPECT_FALSE(fs::exists(Root() / "deep.lgo"));
}

struct LineEndCase {
  const char* name;
  const char* text;
};

TEST_F(WorkspaceFilesTest, LinesEndInCrLfLfOrCr) {
  // The same program each time, with and without a line end after its last line. In the mixed case
  // the empty lines inside the procedure must vanish, or sq would have more than its three lines.
  const LineEndCase cases[] = {
      {.name = "CR LF", .text = "to sq\r\nrt 1\r\nend\r\nmake \"x 1\r\nmake \"y 2"},
      {.name = "LF", .text = "to sq\nrt 1\nend\nmake \"x 1\nmake \"y 2\n"},
      {.name = "CR", .text = "to sq\rrt 1\rend\rmake \"x 1\rmake \"y 2"},
      {.name = "mixed, empty lines", .text = "\r\n\nto sq\r\rrt 1\n\r\nend\n\n\rmake \"x 1\r\n\r\nmake \"y 2\r\n"},
  };
  for (const LineEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a new Logo for each case, sq, x and y from the case before would satisfy the checks
    // even if this load did nothing.
    FreshLogo();
    Put("ends.lgo", c.text);
    EXPECT_EQ(Run("load \"ends"), kNoErrors);
    EXPECT_EQ(dialect->GetDynamicCommandDef("sq"), (std::vector<std::string>{"TO sq", "RT 1", "END"}));
    EXPECT_EQ(Value(":x"), "1");
    EXPECT_EQ(Value(":y"), "2");
    EXPECT_FALSE(dialect->DefineMode);
  }
  // CR LF counts as one end, while LF CR is two with an empty line between them. Empty lines are
  // dropped and the final CR adds no line. The results are views, so the text they point into has
  // to outlive them.
  EXPECT_EQ(WorkspaceLines("a\r\n\r\nb\n\rc\r"), (std::vector<std::string_view>{"a", "b", "c"}));
}

TEST_F(WorkspaceFilesTest, LoadRunsEveryLineAsTyped) {
  // A failing line does not stop the rest; a call runs to its end before the next line, in the caller's names.
  Put("game.lgo",
      "note \"one\r\nnosuch 1\r\nto greet\r\nnote \"hi\r\nmake \"inner 1\r\nend\r\ngreet\r\nnote \"two\r\n"
      "make \"x 5\r\nnote :zz\r\nmake \"y 6\r\nto later\r\nnote \"later");
  EXPECT_EQ(Run("load \"game"), kNoErrors) << "the lines' errors are dropped";
  // "hi" stands between "one" and "two" because greet runs to its end before LOAD takes the next
  // line.
  EXPECT_EQ(log->lines, (std::vector<std::string>{"note one", "note hi", "note two"}));
  EXPECT_EQ(Value(":x"), "5");
  EXPECT_EQ(Value(":y"), "6");
  EXPECT_EQ(Name(":inner"), nullptr) << "the procedure's own name went with its call";
  // Count searches the whole screen, which is not cleared in this test, so the second definition
  // further down brings the count to 2.
  EXPECT_EQ(Count("DEFINED GREET"), 1);
  // The last procedure has no END: the next typed lines go into it.
  EXPECT_TRUE(dialect->DefineMode);
  EXPECT_EQ(Run("end"), kNoErrors);
  EXPECT_EQ(dialect->GetDynamicCommandDef("later"), (std::vector<std::string>{"TO later", "NOTE \"later", "END"}));

  // Loading again gives the same workspace, the procedures defined again.
  const std::vector<std::string> before = dialect->GetDynamicCommandDef("greet");
  Put("game.lgo", "to greet\r\nnote \"hi\r\nmake \"inner 1\r\nend\r\nmake \"x 5");
  EXPECT_EQ(Run("load \"game"), kNoErrors);
  EXPECT_EQ(dialect->GetDynamicCommandDef("greet"), before);
  EXPECT_EQ(Count("DEFINED GREET"), 2);
}

TEST_F(WorkspaceFilesTest, NestedLoadsAreBounded) {
  Put("self.lgo", "make \"n 1\r\nload \"self\r\nmake \"after 1");
  // An ordinary line's error is dropped and the load goes on, but this one ends the loads at every
  // depth, so the line after the inner load is reached in none of them.
  EXPECT_EQ(Run("load \"self"), std::vector<std::string>{"TOO MANY NESTED LOADS"});
  EXPECT_EQ(Name(":after"), nullptr) << "the bound ends every load it is inside";
  // Loads inside one another up to the bound work, and the count starts again afterwards.
  for (int i = 1; i < kMaxNestedApplies; i++)
    Put("chain" + std::to_string(i) + ".lgo", "load \"chain" + std::to_string(i + 1));
  Put("chain" + std::to_string(kMaxNestedApplies) + ".lgo", "make \"deepest 1");
  EXPECT_EQ(Run("load \"chain1"), kNoErrors);
  EXPECT_EQ(Value(":deepest"), "1");
}

struct FileErrorCase {
  const char* line;
  const char* want;
};

TEST_F(WorkspaceFilesTest, ErrorsAndHostileNames) {
  // A file that exists inside the user folder: if a path climbing out and back in were accepted,
  // it would run and set :ran.
  Put("x.lgo", "make \"ran 1");
  const FileErrorCase cases[] = {
      {.line = "save", .want = "Need filename"},
      {.line = "load", .want = "Need filename"},
      {.line = "save []", .want = "Need filename"},
      {.line = "load \"a \"b", .want = "I DON'T KNOW WHAT TO DO WITH b"},
      {.line = "save :zz", .want = "NO SUCH VARIABLE :ZZ"},
      {.line = "load \"missing", .want = "File Not Found"},
      {.line = "save \"../../x", .want = "Invalid path"},
      {.line = "load \"../kestrodyn/x", .want = "Invalid path"},
  };
  for (const FileErrorCase& c : cases) EXPECT_EQ(Run(c.line), std::vector<std::string>{c.want}) << c.line;
  EXPECT_EQ(Name(":ran"), nullptr);
  // From the user folder, ../../x leads to the parent of the temporary home and ../x to the home
  // itself, so both places are checked for a stray file.
  EXPECT_FALSE(fs::exists(tempHome.Path().parent_path() / "x.lgo"));
  EXPECT_FALSE(fs::exists(tempHome.Path() / "x.lgo"));

  // A file past the DOS limit is refused before any of it runs.
  std::string big = "make \"ran 1\r\n";
  // Blanks pad the file to one byte past the limit. Its first line is valid and would set :ran if
  // lines ran before the size was checked.
  big.resize(files::FileLayer::kMaxDOSFileBytes + 1, ' ');
  Put("big.lgo", big);
  EXPECT_EQ(Run("load \"big").size(), 1u);
  EXPECT_EQ(Name(":ran"), nullptr);
}

// A workspace whose text LOAD would refuse is not written, and the file keeps what it held: a list doubled 40
// times writes 2^40 items from 41 lists, and big words add up past the bound.
TEST_F(WorkspaceFilesTest, AWorkspaceTooLongToLoadIsNotWritten) {
  Put("big.lgo", "make \"old 1");
  // Each round puts the previous list in twice, so the words double: 2, 4, 8 and so on. SAVE
  // therefore has to stop by length while writing, as the full text could never be built.
  ASSERT_EQ(Run("make \"x 1 repeat 40 [make \"x list :x :x]"), kNoErrors);
  EXPECT_EQ(Run("save \"big"), std::vector<std::string>{"DISK FULL"});
  EXPECT_EQ(File("big.lgo"), "make \"old 1");
  // Removes the doubled list, so that the second refusal comes from the long words alone.
  ASSERT_EQ(Run("make \"x 1"), kNoErrors);
  // The division rounds down and one is added, so the letters alone pass the limit: a limit of
  // 200000 would give 4 words, 240000 letters.
  const size_t words = files::FileLayer::kMaxDOSFileBytes / 60000 + 1;
  for (size_t i = 0; i < words; i++)
    ent->SetData(":w" + std::to_string(i), types::NewToken(TokenType::STRING, std::string(60000, 'a')));
  EXPECT_EQ(Run("save \"big"), std::vector<std::string>{"DISK FULL"});
  EXPECT_EQ(File("big.lgo"), "make \"old 1");
}

TEST_F(WorkspaceFilesTest, CtrlDRunAndChainLoadTheWorkspace) {
  ent->SetWorkDir("/local/");
  Put("game.lgo", "make \"score 10\r\nto go\r\nrt 1\r\nend");
  // PutStr does not go through Run, which would clear the list, so it is cleared by hand here.
  dialect->reported.clear();
  // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
  // the \x04 escape.
  apple2helpers::PutStr(*ent, "\x04" "CHAIN GAME\r\n");
  EXPECT_TRUE(dialect->reported.empty());
  EXPECT_EQ(Value(":score"), "10");
  EXPECT_EQ(dialect->GetDynamicCommandDef("go").size(), 3u);
  apple2helpers::PutStr(*ent, "\x04" "RUN MISSING\r\n");
  EXPECT_EQ(dialect->reported, std::vector<std::string>{"File Not Found"});
}

}  // namespace
}  // namespace kestrodyn::logo::testing
