// The application database commands against the service double: handles and statement ids counted for the
// process, rows into string arrays with numbers in their shortest form, pushed rows until @db.unsub, and query
// texts whose arguments stay one literal each.
#include <gtest/gtest.h>

#include <string>

#include "core/dialect/plus/plus_appdbconnect.h"
#include "service_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

class DatabaseTest : public testing::ServiceFixture {
 protected:
  DatabaseTest() {
    EXPECT_OK(svc.AddRows("games", "scores", R"([{"name":"ann","score":2000000},{"name":"bob","score":12}])"));
  }
};

TEST_F(DatabaseTest, ConnectionsAndStatementsAreNumberedAndRowsFillAnArray) {
  EXPECT_EQ(Output("@db.connect{\"games\",\"H\"} : @db.connect{dbname=\"other\",varname=H2} : PRINT H;H2"), "12");
  PlusAppDBConnect connect;
  EXPECT_EQ(Call(connect, {testing::S("games"), testing::S("H")}, true).second, "-1") << "an expression connects nothing";
  EXPECT_EQ(Codes(), "DCA DCA");

  EXPECT_EQ(Output("@db.do{H,\"SELECT * FROM scores\",\"S\"} : PRINT S;\" \";@db.count{S}"), "1 2");
  EXPECT_EQ(Output("DIM R$(3) : R$(3) = \"KEPT\" : PRINT @db.fetch{S,\"name,score\",\"R$\"};R$(1);R$(2);R$(3)"),
            "2ann2e+06KEPT");
  EXPECT_EQ(Output("PRINT @db.fetch{S,\"name,age\",\"R$\"};R$(1);\"|\";R$(2)"), "2bob|");
  EXPECT_EQ(Value("@db.count{S}"), "0");
  EXPECT_EQ(Output("R$(1) = \"\" : PRINT @db.fetch{S,\"name\",\"R$\"}"), "?NO MORE RESULTS");
  EXPECT_EQ(Value("R$(1)"), "");
  EXPECT_EQ(Output("PRINT @db.count{99}"), "?NO SUCH STATEMENT HANDLE");
  EXPECT_EQ(Value("@db.count{\"7\"}"), "0") << "a text reads as statement 1";

  // A handle never handed out gives -1 and uses up an id all the same, and so does a bare word after "=", read
  // as its name's text; varname takes an array element.
  EXPECT_EQ(Output("@db.do{99,\"SELECT * FROM scores\",\"S\"} : PRINT S"), "-1");
  EXPECT_EQ(Output("@db.do{handle=H,query=\"SELECT * FROM scores\",varname=\"S\"} : PRINT S"), "-1");
  EXPECT_EQ(Output("DIM ID(5) : @db.do{H,\"SELECT name FROM scores\",\"ID(4)\"} : PRINT ID(4)"), "4");
  EXPECT_EQ(Value("@db.count{ID(4)}"), "2");
}

TEST_F(DatabaseTest, EmptyNamesAreRefusedAndAMissingServiceGivesMinusOne) {
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {.line = "@db.connect{\"\",\"H\"}", .shown = "?NO APPNAME"},
      {.line = "@db.connect{\"games\"}", .shown = "?NEEDS VARNAME"},
      {.line = "@db.do{1,\"\",\"S\"}", .shown = "?NEEDS QUERY"},
      {.line = "@db.do{1,\"\",\"\"}", .shown = "?NEEDS VARNAME"},
  };
  for (const auto& c : cases) EXPECT_EQ(Output(c.line), c.shown) << c.line;
  EXPECT_EQ(Codes(), "") << "nothing sent";

  EXPECT_EQ(OutputTimingOut("@db.connect{\"games\",\"H\"} : PRINT H"), "-1");
  (void)api::NetworkInit(api::Options{});
  EXPECT_EQ(Output("H = 5 : @db.connect{\"games\",\"H\"} : @db.do{H,\"SELECT * FROM scores\",\"S\"} : PRINT H;S"),
            "-1-1");
}

TEST_F(DatabaseTest, ASubscriptionGetsTheRowsAddedLaterUntilUnsub) {
  ASSERT_EQ(Output("@db.connect{\"games\",\"H\"} : @db.dosub{H,\"SELECT * FROM scores\",\"W\"} : PRINT W"), "1");
  ASSERT_OK(svc.AddRows("games", "scores", R"({"name":"cat","score":0.5})"));
  ASSERT_TRUE(::kestrodyn::testing::WaitUntil([&] { return Value("@db.count{W}") == "3"; }));
  EXPECT_EQ(Output("DIM R$(2) : X = @db.fetch{W,\"name\",\"R$\"} : X = @db.fetch{W,\"name\",\"R$\"} : "
                   "X = @db.fetch{W,\"name,score\",\"R$\"} : PRINT R$(1);R$(2)"),
            "cat0.5");

  EXPECT_EQ(Value("@db.unsub{}"), "0");
  ASSERT_OK(svc.AddRows("games", "scores", R"({"name":"dan","score":1})"));
  // A reply that comes after the pushed row: the row has been taken, or dropped, by then.
  (void)Value("@user.getkey{\"k\"}");
  EXPECT_EQ(Value("@db.count{W}"), "0");
  EXPECT_EQ(Value("@db.unsub{}"), "0");
}

TEST_F(DatabaseTest, PreparedQueriesKeepEveryArgumentOneLiteral) {
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {.line = R"(Q$ = @db.prepare{"SELECT * FROM t WHERE a=:1", "O" + CHR$(39) + "B, \ :1"})",
       .want = R"(SELECT * FROM t WHERE a='O\'B\, \\ :1')"},
      {.line = R"(Q$ = @db.prepare{"a=:1 b=:2 c=:12 d=:0", 7})", .want = "a=7 b=:2 c=72 d=:0"},
      {.line = R"(Q$ = @db.prepare{"v=:2,:1", "x:9", -1.5})", .want = "v=-1.5,'x:9'"},
      {.line = R"(Q$ = @db.prepare{"end:", 1})", .want = "end:"},
  };
  for (const auto& c : cases) {
    Type(c.line);
    EXPECT_EQ(Value("Q$"), c.want) << c.line;
  }
  EXPECT_EQ(Printed("Q$ = @db.prepare{\"x\",1,2,3,4,5,6,7,8,9,10}"),
            "?FUNCTION APPDB.PREPARE{STATEMENT,ARGS...} EXPECTS AT MOST 10 PARAMETER(S).");
  EXPECT_EQ(Codes(), "");
}

}  // namespace
}  // namespace kestrodyn::plus
