// The DOS stream commands in Applesoft: files written by PRINT and read by INPUT through the interpreter's channels,
// the one table of open files that Ctrl-D commands use too, and CHAIN, each failure shown once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/dialect/plus/plus_dosopen.h"
#include "files/file_layer.h"
#include "plus_fixture.h"

namespace kestrodyn::plus {
namespace {

using testing::S;

class StreamsTest : public testing::PlusFixture {
 protected:
  StreamsTest() { ent->SetWorkDir("/local/"); }
  ~StreamsTest() override { (void)files::Layer()->DOSCLOSEALL(); }
  std::string File(const std::string& rel) {
    auto bytes = utils::ReadBinaryFile((home / "Kestrodyn" / rel).string());
    return bytes.Ok() ? std::string(bytes->begin(), bytes->end()) : "(none)";
  }
  // The program run to its end on a cleared screen; its rows joined by "|".
  std::string Run(const std::vector<std::string>& lines) {
    ent->Clear();
    for (const auto& l : lines) Type(l);
    Home();
    ent->Run(false);
    Drive();
    std::string out;
    for (const auto& r : Screen()) out += (out.empty() ? "" : "|") + r;
    return out;
  }
  bool Open(const std::string& key) { return files::Layer()->IsOpen(key); }
};

TEST_F(StreamsTest, PrintWritesAndAppendAddsTabsAsCommas) {
  EXPECT_EQ(Output(R"(@dos.open{"data"}:@dos.write{"data"}:PRINT "A":@dos.close{"data"})"), "");
  EXPECT_EQ(File("data"), "A\r\n");
  Type(R"(@dos.open{"/local/data"}:@dos.append{"data"}:PRINT "B";CHR$(9);"C":@dos.close{"data"})");
  EXPECT_EQ(File("data"), "A\r\nB,C\r\n");
  // Write replaces what the file held.
  Type(R"(@dos.open{"data"}:@dos.write{"data"}:PRINT "N":@dos.close{"data"})");
  EXPECT_EQ(File("data"), "N\r\n");
  EXPECT_TRUE(ent->GetOutChannel().empty() && ent->GetInChannel().empty());
  EXPECT_EQ(Output(R"(PRINT "SCREEN")"), "SCREEN");
}

TEST_F(StreamsTest, InputReadsValuesAndAnEmptyFileIsNotFound) {
  WriteFile("nums", "1,2\r\n3\r\n");
  EXPECT_EQ(Run({R"(10 @dos.open{"nums"}:@dos.read{"nums"})", "20 INPUT A,B:INPUT C",
                 R"(30 @dos.close{"nums"}:PRINT A+B+C)"}),
            "6");
  // A file that does not exist opens empty; reading it closes it again.
  EXPECT_EQ(Output(R"(@dos.open{"new"}:@dos.read{"new"})"), "FILE NOT FOUND");
  EXPECT_FALSE(Open("local/new"));
  EXPECT_EQ(File("new"), "(none)");
}

TEST_F(StreamsTest, FailuresShowOnceAndTheProgramGoesOn) {
  const struct {
    const char* statement;
    const char* shown;
  } cases[] = {
      {.statement = R"(@dos.read{"shut"})", .shown = "FILE NOT OPEN"},
      {.statement = R"(@dos.write{"shut"})", .shown = "FILE NOT OPEN"},
      {.statement = R"(@dos.append{"shut"})", .shown = "FILE NOT OPEN"},
      {.statement = R"(@dos.open{"twice"}:@dos.open{"/local/twice"})", .shown = "FILE ALREADY OPEN"},
      {.statement = R"(@dos.open{"../x"})", .shown = "Invalid path"},
      {.statement = R"(@dos.open{"a/../../x"})", .shown = "Invalid path"},
      // Closing what is not open is no failure; empty names do nothing.
      {.statement = R"(@dos.close{"shut"})", .shown = ""},
      {.statement = R"(@dos.open{""}:@dos.read{""}:@dos.write{""}:@dos.append{""}:@dos.chain{""})", .shown = ""},
  };
  for (const auto& c : cases) {
    (void)files::Layer()->DOSCLOSEALL();
    const std::string shown = *c.shown ? std::string(c.shown) + "|" : "";
    EXPECT_EQ(Run({std::string("10 ") + c.statement, "20 PRINT \"ON\""}), shown + "ON") << c.statement;
  }
  EXPECT_FALSE(std::filesystem::exists(home / "x"));
}

TEST_F(StreamsTest, NamesFollowTheWorkingFolder) {
  std::filesystem::create_directories(home / "Kestrodyn/sub");
  Type(R"(@dos.cd{"sub"})");
  ASSERT_EQ(ent->GetWorkDir(), "local/sub");
  Type(R"(@dos.open{"f"}:@dos.write{"f"}:PRINT "S":@dos.close{"f"})");
  EXPECT_EQ(File("sub/f"), "S\r\n");
  // From the root a name is a volume's path.
  ent->SetWorkDir("");
  Type(R"(@dos.open{"local/g"}:@dos.write{"local/g"}:PRINT "R":@dos.close{""})");
  EXPECT_EQ(File("g"), "R\r\n");
  EXPECT_TRUE(ent->GetOutChannel().empty());
}

TEST_F(StreamsTest, CtrlDAndTheStreamsShareOneTable) {
  Type("D$ = CHR$(4)");
  // OPEN with a record length: a random-access file, which cannot be appended to.
  EXPECT_EQ(Output(R"(PRINT D$;"OPEN REC,L10":@dos.append{"rec.dat"})"), "FILE NOT SEQUENTIAL");
  EXPECT_TRUE(ent->GetOutChannel().empty());
  // Opened by one, written by the other, closed by the first.
  Type(R"(@dos.open{"t.dat"}:PRINT D$;"WRITE T":PRINT "X":@dos.close{"t.dat"})");
  EXPECT_EQ(File("t.dat"), "X\r\n");
  // A closing with no name closes what Ctrl-D opened too.
  Type(R"(PRINT D$;"OPEN U":PRINT D$;"WRITE U":PRINT "Y":@dos.close{})");
  EXPECT_EQ(File("u.dat"), "Y\r\n");
  EXPECT_TRUE(files::Layer()->DOSBUFFERS().empty());
}

TEST_F(StreamsTest, InAnExpressionEachGivesTheWorkingFolder) {
  PlusDOSOPEN open;
  EXPECT_EQ(Call(open, {S("q")}, true).second, "/local/");
  EXPECT_FALSE(Open("local/q"));
  EXPECT_EQ(Output(R"(PRINT @dos.close{"q"};@dos.chain{"q"})"), "/local//local/");
}

TEST_F(StreamsTest, ChainRunsOnAtTheNewFirstLine) {
  WriteFile("next.apl", "100 PRINT \"NEXT \";A\r\n110 END\r\n");
  WriteFile("empty.apl", "");
  EXPECT_EQ(Run({"10 A = 7", R"(20 @dos.chain{"next"})", "30 PRINT \"OLD\""}), "NEXT 0") << "LOAD clears the variables";
  // Nothing to run on at: the run ends.
  EXPECT_EQ(Run({R"(10 @dos.chain{"empty"})", "20 PRINT \"OLD\""}), "");
  EXPECT_FALSE(ent->IsRunning());
  // A load that fails is the language's error, shown once, and the program stays.
  EXPECT_EQ(Run({R"(10 @dos.chain{"missing"})", "20 PRINT \"OLD\""}), "?FILE NOT FOUND AT LINE 10");
  EXPECT_EQ(ent->GetCode().GetLowIndex(), 10);
  EXPECT_EQ(Output(R"(@dos.chain{"missing"})"), "?FILE NOT FOUND");
}

}  // namespace
}  // namespace kestrodyn::plus
