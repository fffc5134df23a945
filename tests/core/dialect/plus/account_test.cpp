// Login and registration, the profile reporters, the two key/value stores and the message of the day against the
// service double: the error line a refused program goes on at, the file layer's mode, and texts from the service
// that cannot start a DOS command.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/dialect/plus/plus_text_wrap.h"
#include "service_fixture.h"

namespace kestrodyn::plus {
namespace {

// The tests type BASIC programs and single lines, then compare what was printed and what the
// variables hold with what the service double received. A successful login or registration shows
// in three places that have to agree: the named string variable, the connection's session and the
// file layer's mode, read through SystemMode. A refused one goes on at the line given and puts the
// file layer back in system mode. The double's mode stays as set, so a test that makes it fail has
// to switch it back before expecting answers. The wrapping of text is tested by itself, without
// the service.
class AccountTest : public testing::ServiceFixture {};

TEST_F(AccountTest, ALoginGivesTheSessionAndARefusalGoesOnAtTheErrorLine) {
  const auto program = [&](const std::string& password) {
    return Run({"10 S$ = \"OLD\"", "20 @auth.login{\"Ann\",\"" + password + "\",900,\"S$\"}", "30 PRINT \"IN\"",
                "40 END", "900 PRINT \"REFUSED\""});
  };
  EXPECT_EQ(program("PW"), "Ok|IN");
  EXPECT_EQ(svc.LastLogin(), "ann:pw") << "both sent lower-cased";
  const std::string session = Value("S$");
  EXPECT_EQ(session.size(), Double::kSession);
  EXPECT_EQ(session, api::CONN()->Session());
  EXPECT_FALSE(SystemMode());
  EXPECT_EQ(Value("@user.name{}"), "ann");

  EXPECT_EQ(program("nope"), "REFUSED");
  EXPECT_EQ(Value("S$"), "OLD");
  EXPECT_TRUE(SystemMode());
  EXPECT_EQ(api::CONN()->Session(), "") << "every attempt drops the session first";

  // In an expression a refusal is 1 as well: the line the program goes on at tells them apart.
  Type("NEW");
  Type("900 PRINT \"AT 900\"");
  EXPECT_EQ(Output("X = @auth.login{\"ann\",\"nope\",900,\"S$\"} : PRINT \"NOT HERE\""), "AT 900");
  // The assignment is still carried out before the jump, while the PRINT after it on the same line
  // is not reached.
  EXPECT_EQ(Value("X"), "1");
  // X is set to 0 first, so that the 1 printed cannot be left over from the refused login.
  EXPECT_EQ(Output("X = 0 : X = @auth.login{\"ann\",\"pw\",900,\"S$\"} : PRINT X"), "Ok|1");
}

TEST_F(AccountTest, LoginFailuresBeforeAndBeyondTheService) {
  // The count of requests is taken first to show that a bad error line or a missing parameter is
  // found before the service is asked.
  const size_t before = svc.Got().size();
  EXPECT_EQ(Output("@auth.login{\"ann\",\"pw\",\"900\",\"S$\"}"), "?ERROR TRAP MUST BE A NUMBER");
  EXPECT_EQ(Printed("@auth.login{\"ann\",\"pw\",900}"), "?FUNCTION LOGIN EXPECTS AT LEAST 4 PARAMETER(S).");
  EXPECT_EQ(svc.Got().size(), before) << "nothing sent";

  // An unanswered login counts as refused; no connection at all jumps as well, without an error shown.
  Type("10 @auth.login{\"ann\",\"pw\",900,\"S$\"}");
  Type("20 PRINT \"NOT HERE\"");
  Type("900 PRINT \"AT 900\"");
  EXPECT_EQ(OutputTimingOut("RUN"), "AT 900");
  (void)api::NetworkInit(api::Options{});
  // Turned off by hand, so that the last check proves the failed login itself puts system mode
  // back.
  files::Layer()->System.store(false);
  EXPECT_EQ(Output("RUN"), "AT 900");
  EXPECT_TRUE(SystemMode());
}

TEST_F(AccountTest, RegistrationPutsTheSessionOrTheReasonInItsVariable) {
  // The error line is the eighth parameter and the variable the ninth. Unlike a refused login, a
  // refused registration does write to its variable: the service's reason takes the place of the
  // session.
  const auto reg = [&](const std::string& user) {
    return Run({"10 @auth.register{\"" + user + "\",\"Pw2\",\"Bob Stone\",\"M\",\"33\",\"555\",\"Paris\",900,\"R$\"}",
                "20 PRINT \"MADE\" : END", "900 PRINT \"NOT MADE\""});
  };
  EXPECT_EQ(reg("Bob"), "MADE");
  EXPECT_EQ(Value("R$").size(), Double::kSession);
  EXPECT_FALSE(SystemMode());
  // Bob and bob are one user, since the name is lower-cased, so the second attempt is refused. It
  // also ends the mode the first one had opened.
  EXPECT_EQ(reg("bob"), "NOT MADE");
  EXPECT_EQ(Value("R$"), "registration failed: user exists");
  EXPECT_TRUE(SystemMode());
  // Stored lower-cased: any capitalisation logs in.
  EXPECT_EQ(Output("@auth.login{\"BOB\",\"PW2\",900,\"S$\"}"), "Ok");
  EXPECT_EQ(Value("@user.firstname{}"), "bob");
  EXPECT_EQ(Output("@auth.register{\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"R$\"}"),
            "?ERROR TRAP MUST BE A NUMBER");
}

TEST_F(AccountTest, HasNetworkTellsWhetherTheServiceIsThere) {
  EXPECT_EQ(Value("@system.hasnetwork{}"), "1");
  (void)api::NetworkInit(api::Options{});
  EXPECT_EQ(Value("@system.hasnetwork{}"), "0");
}

TEST_F(AccountTest, ProfileReportersSplitTheNameAtEverySingleBlank) {
  // The first and last pieces of the split count. "Bo  Kim" gives Bo, an empty piece and Kim; "Al
  // " ends in an empty piece, so its last name is empty; Cher is a single piece and serves as
  // both.
  const struct {
    const char* name;
    const char* first;
    const char* last;
  } cases[] = {
      {.name = "Mary Ann Lee", .first = "Mary", .last = "Lee"},
      {.name = "Bo  Kim", .first = "Bo", .last = "Kim"},
      {.name = "Cher", .first = "Cher", .last = "Cher"},
      {.name = "Al ", .first = "Al", .last = ""},
      {.name = " Zed", .first = "", .last = "Zed"},
      {.name = "", .first = "", .last = ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string user = "u" + std::to_string(++n);
    // The user's name is part of the date, so each account has its own: the sixth gives
    // 2000-02-0u6, which the checks after the loop expect because u6 logged in last.
    svc.AddAccount({.User = user, .Password = "pw", .Name = c.name, .Gender = "x", .DOB = "2000-02-0" + user});
    ASSERT_EQ(Output("@auth.login{\"" + user + "\",\"pw\",900,\"S$\"}"), "Ok");
    EXPECT_EQ(Value("@user.firstname{}"), c.first) << c.name;
    EXPECT_EQ(Value("@user.lastname{}"), c.last) << c.name;
  }
  EXPECT_EQ(Value("@user.dob{}"), "2000-02-0u6");
  EXPECT_EQ(Value("@user.changepassword{\"new\"}"), "2000-02-0u6") << "a second date-of-birth reporter";
  EXPECT_EQ(Value("@user.gender{}"), "x");
  // Only the last two requests are looked at: one from changepassword and one from gender.
  EXPECT_EQ(Codes(svc.Got().size() - 2), "GDB GGD") << "changepassword sent nothing but GDB";
  svc.SetMode(Double::Mode::Error);
  EXPECT_EQ(Value("@user.firstname{}"), "");
}

TEST_F(AccountTest, KeyValueStoresKeepTheUsersApartFromTheSystems) {
  ASSERT_EQ(Output("@auth.login{\"ann\",\"pw\",900,\"S$\"}"), "Ok");
  EXPECT_EQ(Value("@user.getkey{\"colour\"}"), "");
  // Both stores get the same key, so a shared store would show one value in both places. The colon
  // checks that a value is not cut at it, and the number 12 comes back as text.
  EXPECT_EQ(Output("@user.setkey{\"colour\",\"blue:ish\"} : @system.setkey{\"colour\",12}"), "");
  EXPECT_EQ(Value("@user.getkey{\"colour\"}"), "blue:ish");
  EXPECT_EQ(Value("@system.getkey{\"colour\"}"), "12");
  svc.SetMode(Double::Mode::Error);
  EXPECT_EQ(Value("@user.setkey{\"colour\",\"red\"}"), "1") << "1 whatever the service answered";
  EXPECT_EQ(Value("@user.getkey{\"colour\"}"), "");
  svc.SetMode(Double::Mode::Answer);
  // Blue:ish is still there, so the 1 returned by setkey above did not mean that red was stored.
  EXPECT_EQ(Value("@user.getkey{\"colour\"}"), "blue:ish");
  EXPECT_EQ(Printed("PRINT @user.getkey{}"), "?FUNCTION ACTIVATE EXPECTS AT LEAST 1 PARAMETER(S).");
}

TEST_F(AccountTest, TheMessageOfTheDayWrapsBetweenWordsAndRunsNoDOSCommand) {
  // The message below names this file in a BSAVE. If the Ctrl-D were obeyed when the text is
  // printed, the old content would be replaced.
  WriteFile("keep.bin", "old");
  std::string line;
  for (int i = 0; i < 20; i++) line += "word" + std::to_string(i % 10) + " ";
  line.pop_back();  // 20 words of 5 letters and 19 blanks: 119 characters
  // The literal is split after \x04 because the B of BSAVE is a hexadecimal digit and would be
  // taken into the escape.
  svc.SetMOTD("Hello\r\n\x04" "BSAVE KEEP.BIN,A0,L9\n" + line);
  EXPECT_EQ(Output("@system.showmotd{}"), "") << "no login, no message";
  ASSERT_EQ(Output("@auth.login{\"ann\",\"pw\",900,\"S$\"}"), "Ok");
  Home();
  Type("@system.showmotd{}");
  // Six words with their blanks make 35 characters and a seventh would make 41, past the 40
  // columns. The row with the BSAVE text holds 38 and has no room for a fourth word.
  const std::vector<std::string> want = {
      "Hello",
      "BSAVE KEEP.BIN,A0,L9 word0 word1 word2",
      "word3 word4 word5 word6 word7 word8",
      "word9 word0 word1 word2 word3 word4",
      "word5 word6 word7 word8 word9",
  };
  EXPECT_EQ(Screen(), want);
  std::ifstream kept(home / "Kestrodyn" / "keep.bin");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");

  // A new message reaches the service, and the one of the last login stays until the next.
  EXPECT_EQ(Value("@system.setmotd{\"New day\"}"), "0");
  Home();
  Type("@system.showmotd{}");
  // Showing the message uses the text fetched at login, so the new one appears only after the
  // login that follows.
  EXPECT_EQ(Screen()[0], "Hello");
  ASSERT_EQ(Output("@auth.login{\"ann\",\"pw\",900,\"S$\"}"), "Ok");
  EXPECT_EQ(Output("@system.showmotd{}"), "New day");
}

TEST(WrapTest, WordsFillLinesOfTheWidthInBytesAndAreNeverCut) {
  // The start column counts for the first line only: with width 7 and start 2, aaa ends at 5 and
  // bbb would end at 9, so it moves down, where "bbb ccc" fits exactly. Width is in bytes: "ab c"
  // takes 4 and fits, but the accented letter takes two, making 5. A word longer than the width
  // gets a line of its own.
  const struct {
    const char* text;
    int64_t width, start;
    const char* want;
  } cases[] = {
      {.text = "aaa bbb ccc", .width = 7, .start = 0, .want = "aaa bbb\r\nccc"},
      {.text = "aaa bbb ccc", .width = 7, .start = 2, .want = "aaa\r\nbbb ccc"},
      {.text = "  \t \r\n ", .width = 7, .start = 0, .want = ""},
      {.text = "unbreakable", .width = 4, .start = 0, .want = "unbreakable"},
      {.text = "a tenletters b", .width = 5, .start = 0, .want = "a\r\ntenletters\r\nb"},
      {.text = "ab c", .width = 4, .start = 0, .want = "ab c"},
      {.text = "ab \xc3\xa9", .width = 4, .start = 0, .want = "ab\r\n\xc3\xa9"},
      {.text = "  one\r\ntwo\xc2\xa0three  ", .width = 40, .start = 0, .want = "one two three"},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap(c.text, c.width, c.start), c.want) << c.text;
}

}  // namespace
}  // namespace kestrodyn::plus
