// Projects, access groups and program parameters: a project in use only once the service says it exists, group
// requests by their exact action, and a program's start parameters and folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/file_layer.h"
#include "service_fixture.h"

namespace kestrodyn::plus {
namespace {

class ProjectTest : public testing::ServiceFixture {
 protected:
  bool InProject() { return files::Layer()->Project.load(); }
};

TEST_F(ProjectTest, AProjectIsUsedOnlyOnceTheServiceHasIt) {
  EXPECT_EQ(Output("@project.use{\"Game\"}"), "Project does not exist: Game");
  EXPECT_EQ(Output("@project.new{\"\"} : @project.use{}"), "") << "an empty name does nothing";
  EXPECT_EQ(Codes(), "PST");

  EXPECT_EQ(Value("@project.new{\"Game\"}"), "") << "in an expression nothing is sent";
  EXPECT_EQ(Codes(), "PST");
  EXPECT_EQ(Output("@project.new{name=\"Game\"}"), "");
  EXPECT_EQ(Codes(), "PST PCR");
  // In use, and the user is told that the service keeps none of its files (in two rows of 40 columns).
  for (const char* use : {"@project.use{\"Game\"}", "@project.use{name=\"Game\"}"}) {
    EXPECT_EQ(Output(use), "Project files are not available from thi|s service") << use;
    EXPECT_TRUE(InProject()) << use;
    EXPECT_EQ(Output("@project.close{\"Other\"}"), "");
    EXPECT_FALSE(InProject());
  }
  // A failed request says nothing and changes nothing.
  svc.SetMode(Double::Mode::Error);
  EXPECT_EQ(Output("@project.use{\"Game\"}"), "");
  EXPECT_FALSE(InProject());
}

TEST_F(ProjectTest, GroupsChangeByTheExactActionAndPrintTheOutcomeWithoutALineEnd) {
  const struct {
    const char* line;
    const char* shown;
    const char* code;  // "" when nothing is sent
  } cases[] = {
      {.line = "@dos.grant{\"ann\",\"write\",\"team\"}", .shown = "Ok", .code = "GWG"},
      {.line = "@dos.revoke{\"ann\",\"write\",\"team\"}", .shown = "Ok", .code = "RWG"},
      {.line = "@dos.revoke{\"ann\",\"write\",\"team\"}", .shown = "i/o error", .code = "RWG"},
      {.line = "@dos.grant{group=\"team\",username=\"ann\"}", .shown = "Ok", .code = "GRG"},
      {.line = "@dos.revoke{\"ann\"}", .shown = "i/o error", .code = "RRG"},
      {.line = "@dos.grant{\"ann\",\"Read\",\"team\"}", .shown = "", .code = ""},
      {.line = "@dos.grant{\"ann\",\"all\",\"team\"}", .shown = "", .code = ""},
  };
  for (const auto& c : cases) {
    const size_t before = svc.Got().size();
    // What follows on the same row shows that no line end was printed.
    EXPECT_EQ(Output(std::string(c.line) + " : PRINT \"!\""), std::string(c.shown) + "!") << c.line;
    EXPECT_EQ(Codes(before), c.code) << c.line;
  }
  // The read revoke went for the empty group: ann was a reader of "team" only.
  const auto got = svc.Got();
  EXPECT_TRUE(got.back().PayloadText().ends_with("ann:")) << got.back().PayloadText();

  ent->SetWorkDir("/local/games/");
  const size_t before = svc.Got().size();
  EXPECT_EQ(Value("@dos.grant{\"ann\",\"read\",\"team\"}"), "/local/games/");
  EXPECT_EQ(svc.Got().size(), before) << "an expression asks nothing";
}

TEST_F(ProjectTest, ParametersAndTheProgramFolderAreTheInterpretersOwn) {
  EXPECT_EQ(Value("@dos.paramcount{}"), "0");
  EXPECT_EQ(Value("@dos.param{0}"), "");
  EXPECT_EQ(Value("@dos.programdir{}"), "");

  auto list = std::make_shared<types::TokenList>();
  list->Push(types::NewToken(types::TokenType::STRING, "alpha"));
  list->Push(types::NewToken(types::TokenType::NUMBER, "42"));
  ent->SetParams(list);
  const struct {
    const char* expression;
    const char* want;
  } cases[] = {
      {.expression = "@dos.paramcount{}", .want = "2"},    {.expression = "@dos.param{0}", .want = "alpha"},
      {.expression = "@dos.param{1}", .want = "42"},       {.expression = "@dos.param{2}", .want = ""},
      {.expression = "@dos.param{-1}", .want = ""},        {.expression = "@dos.param{1.9}", .want = "42"},
      {.expression = "@dos.param{\"0\"}", .want = "42"},   {.expression = "@dos.param{\"\"}", .want = "alpha"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.expression), c.want) << c.expression;
  EXPECT_EQ(Printed("PRINT @dos.param{0,1}"), "?FUNCTION PARAM EXPECTS AT MOST 1 PARAMETER(S).");

  WriteFile("games/hi.apl", "10 PRINT @dos.programdir{}\r\n");
  EXPECT_EQ(Output("LOAD \"/local/games/hi\""), "");
  EXPECT_EQ(Value("@dos.programdir{}"), "local/games/");
  EXPECT_EQ(Output("RUN"), "local/games/");
}

}  // namespace
}  // namespace kestrodyn::plus
