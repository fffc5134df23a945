/*
 * Runs the service client against a fake service whose lambda answers each frame, and checks both
 * the frames sent and what the client makes of the replies. A frame is a three-letter ID with a
 * payload; tests build replies with Frame and read requests back from the fake service. Time comes
 * from a StepClock, so a waiting request times out when the test advances the clock. Other tests
 * hand JSON rows straight to the reply parser or look at the installation token file and the
 * version text.
 */
#include "api/client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "api/replies.h"
#include "core/settings/settings.h"
#include "linkweave/crypt/scramble.h"
#include "support/assert_ok.h"
#include "utils/bounded_json.h"
#include "support/fake_service.h"
#include "support/json_doubles.h"
#include "support/step_clock.h"
#include "support/wait_until.h"

namespace kestrodyn::api {
namespace {

using namespace std::chrono_literals;
using linkweave::LinkWeaveBundle;
using testing::FakeService;
using testing::StepClock;
using testing::WaitUntil;

std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

LinkWeaveBundle Frame(const std::string& id, const std::string& payload, bool binary = false) {
  return LinkWeaveBundle{.ID = id, .Payload = std::vector<uint8_t>(payload.begin(), payload.end()), .Binary = binary};
}

// The time is in whole milliseconds, the resolution of a BSON date, so the decoded report can
// equal this one. The attachment holds 0, 0xFF and CR LF, bytes that any handling as text would be
// likely to damage.
filerecord::BugReport Report() {
  filerecord::BugReport r;
  r.Summary = "Crash in slot 1";
  r.Body = "An exception has occurred";
  r.Creator = "system";
  r.Created = filerecord::BugTime(std::chrono::milliseconds(1'700'000'000'000));
  r.Comments = {{.User = "system", .Content = "stack", .Created = r.Created}};
  r.Attachments = {{.Name = "state.frz.gz", .Content = {0x1F, 0x8B, 0, 0xFF, 13, 10}, .Created = r.Created}};
  return r;
}

TEST(ApiClient, WithoutAServiceEveryRequestIsNotConnectedAtOnce) {
  StepClock clock;
  Client c(Options{}, clock);
  EXPECT_FALSE(c.HasTransport());
  EXPECT_FALSE(c.IsConnected());
  EXPECT_EQ(c.Username(), "system");
  EXPECT_EQ(c.Connect().Text(), "Not connected");
  EXPECT_EQ(c.CreateUpdateBug(Report()).Text(), "Not connected");
  EXPECT_EQ(c.AddMOTD("hi").Text(), "Not connected");
  EXPECT_EQ(c.GrantReadGroup("u", "g").Text(), "Not connected");
  EXPECT_EQ(c.GetRemoteInstances("").Err().Text(), "Not connected");
  EXPECT_EQ(std::get<1>(c.Login("ann", "pw")).Text(), "Not connected");
  EXPECT_EQ(std::get<0>(c.Login("ann", "pw")), 500);
  EXPECT_EQ(c.SendAndWait("XYZ", {}, {}).err.Text(), "Not connected");
  // Unlike the requests above, key-value calls without a service report no error: a read gives an
  // empty string and a write counts as done.
  auto kv = c.GetKeyValue("GKU", "k");
  ASSERT_OK(kv);
  EXPECT_EQ(*kv, "");
  EXPECT_OK(c.SetKeyValue("SKU", "k", "v"));
  EXPECT_EQ(clock.Slept(), 0ns);  // no wait of any kind
  EXPECT_FALSE(CONN()->IsConnected());
}

TEST(ApiClient, BugReportTravelsAsBSONBehindTheSession) {
  FakeService svc([](const LinkWeaveBundle& b) {
    if (b.ID == "BGU") return std::vector{Frame("ERR", "no such report")};
    return std::vector{Frame("BOK", "")};
  });
  StepClock clock;
  Client c(svc.ClientOptions(), clock);
  // Connect is not called first; the request makes the connection itself.
  ASSERT_OK(c.CreateUpdateBug(Report()));
  auto got = svc.Got();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ID, "BGC");
  EXPECT_TRUE(got[0].Binary);
  const std::string session = svc.ClientOptions().FallbackSession;
  ASSERT_GT(got[0].Payload.size(), session.size());
  // The payload is the 32-byte session followed directly by the BSON document, hence the offset of
  // 32 here and below.
  EXPECT_EQ(Text({got[0].Payload.begin(), got[0].Payload.begin() + 32}), session);
  auto decoded = filerecord::BugReport::FromBSON(std::span(got[0].Payload).subspan(32));
  ASSERT_OK(decoded);
  EXPECT_EQ(*decoded, Report());

  auto update = Report();
  // A report with a DefectID goes out as BGU rather than BGC, and the text of an ERR reply becomes
  // the error's text.
  update.DefectID = 42;
  EXPECT_EQ(c.CreateUpdateBug(update).Text(), "no such report");
  EXPECT_EQ(svc.Got().back().ID, "BGU");
}

TEST(ApiClient, SilentServiceTimesOutOnTheInjectedClock) {
  FakeService svc([](const LinkWeaveBundle&) { return std::vector<LinkWeaveBundle>{}; });
  StepClock clock;
  Client c(svc.ClientOptions(), clock);
  ASSERT_OK(c.Connect());
  auto result = std::async(std::launch::async, [&] { return c.CreateUpdateBug(Report()); });
  // The clock is advanced only once the service has the request, so the step falls into the wait
  // for the reply and not before the request was sent.
  ASSERT_TRUE(WaitUntil([&] { return svc.Count() == 1; }));
  // Twenty real milliseconds must not end the wait; only the injected clock may.
  EXPECT_EQ(result.wait_for(20ms), std::future_status::timeout);
  clock.Advance(Client::kReplyWait);
  EXPECT_EQ(result.get().Text(), "timeout");
  auto raw = std::async(std::launch::async, [&] { return c.SendAndWait("GKU", {}, {"GKO"}); });
  ASSERT_TRUE(WaitUntil([&] { return svc.Count() == 2; }));
  clock.Advance(Client::kReplyWait);
  EXPECT_EQ(raw.get().err.Text(), "timeout error");
}

TEST(ApiClient, OneRequestInFlightAndPushedFramesGoToHandlers) {
  // Every answer is preceded by a pushed row, which must never be taken for the answer.
  FakeService svc([](const LinkWeaveBundle& b) {
    std::string p = b.PayloadText();
    if (b.ID == "DCA") return std::vector{Frame("DCO", "")};
    if (b.ID == "DQE") return std::vector{Frame("DQO", R"([{"id":1,"name":"a"}])")};
    // Two frames answer a GKU: a pushed row for the scores table, then the value built from the
    // text after the request's first colon, the key.
    if (b.ID == "GKU")
      return std::vector{Frame("STI", R"(games:scores:{"id":9})"), Frame("GKO", "value-" + p.substr(p.find(':') + 1))};
    return std::vector{Frame("ERR", "unexpected")};
  });
  StepClock clock;
  Client c(svc.ClientOptions(), clock);
  auto [handle, err] = c.AppDatabaseConnect("DCA", "games", "cafe");
  ASSERT_OK(err);
  EXPECT_EQ(handle, 1);
  auto [stmt, qerr] = c.AppDatabaseQuery("DQE", handle, "cafe", "select * from scores");
  ASSERT_OK(qerr);

  // Three threads send 20 requests each over one client. Every key is different, so a reply that
  // reached the wrong caller would count as a mismatch.
  std::vector<std::jthread> callers;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 3; ++t)
    callers.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        const std::string key = std::to_string(t) + "-" + std::to_string(i);
        auto v = c.GetKeyValue("GKU", key);
        if (!v.Ok() || *v != "value-" + key) mismatches++;
      }
    });
  // Destroying a jthread joins it, so all 60 requests are finished before the counts are read.
  callers.clear();
  EXPECT_EQ(mismatches, 0);

  // One row from the answer, sixty pushed ones for the table that statement queried.
  EXPECT_EQ(std::get<0>(c.DBResultCount(stmt)), 61);
  // The row of the answer comes out ahead of the pushed ones, and its numeric id reads as text.
  auto first = c.DBResultFetch(stmt);
  ASSERT_OK(first);
  EXPECT_EQ(first->at("name"), "a");
  EXPECT_EQ(first->at("id"), "1");
  EXPECT_EQ(std::get<1>(c.DBResultCount(99)).Text(), "No such statement handle");
  EXPECT_EQ(std::get<1>(c.AppDatabaseQuery("DQE", 7, "x", "select 1")).Text(), "Invalid DB handle");
}

// Replies nested past the bound are refused, also a row the service pushes unasked onto the receiving task.
TEST(ApiClient, DeeplyNestedRepliesAreRefused) {
  // The brackets balance, so depth alone is the reason for the refusal; a parser recursing 200,000
  // levels could run out of stack.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  FakeService svc([&](const LinkWeaveBundle& b) {
    if (b.ID == "DCA") return std::vector{Frame("DCO", "")};
    if (b.ID == "DQE") return std::vector{Frame("STI", R"(games:scores:{"a":)" + deep + "}"), Frame("DQO", deep)};
    if (b.ID == "GRI") return std::vector{Frame("GRO", deep)};
    return std::vector{Frame("ERR", "unexpected")};
  });
  StepClock clock;
  Client c(svc.ClientOptions(), clock);
  EXPECT_EQ(c.GetRemoteInstances("").Err().Text(), "remote instances: malformed JSON");
  auto [handle, err] = c.AppDatabaseConnect("DCA", "games", "cafe");
  ASSERT_OK(err);
  auto [stmt, qerr] = c.AppDatabaseQuery("DQE", handle, "cafe", "select * from scores");
  EXPECT_EQ(qerr.Text(), "db: malformed JSON rows");
  // Neither the pushed row nor the refused answer has left a row behind.
  EXPECT_EQ(std::get<0>(c.DBResultCount(stmt)), 0);
}

TEST(ApiReplies, RowValuesReadAsProgramsSeeThem) {
  auto rows = DBRowsFromJSON(
      R"([{"a":2000000,"b":123456,"c":0.5,"d":null,"e":true,"f":"null","g":1e-5,"h":-12,"i":[1,"x"],"j":0.0001,)"
      R"("k":1234567.5,"l":12.0}])");
  ASSERT_OK(rows);
  // Among these numbers, those from a million up take an exponent (2000000 gives 2e+06) while
  // 123456 does not; at the small end 1e-5 takes one and 0.0001 does not. A JSON null reads as
  // <nil>, distinct from the string "null".
  const DBRow want = {{"a", "2e+06"}, {"b", "123456"}, {"c", "0.5"},         {"d", "<nil>"},
                      {"e", "true"},  {"f", "null"},   {"g", "1e-05"},       {"h", "-12"},
                      {"i", R"([1,"x"])"}, {"j", "0.0001"}, {"k", "1.2345675e+06"}, {"l", "12"}};
  EXPECT_EQ(rows->at(0), want);
}

// A number's text in a row reads back to the very double the service sent.
TEST(ApiReplies, RowNumbersCarryEveryDouble) {
  for (double d : kestrodyn::testing::RoundTripDoubles()) {
    utils::JSONWriter w;
    w.StartArray();
    w.StartObject();
    w.Key("v");
    ASSERT_TRUE(w.Double(d));
    w.EndObject();
    w.EndArray();
    auto rows = DBRowsFromJSON(w.Text());
    ASSERT_OK(rows) << w.Text();
    const std::string& text = rows->at(0).at("v");
    // Comparing bits allows no rounding error and also tells -0.0 from 0.0, which == would not.
    EXPECT_EQ(std::bit_cast<uint64_t>(std::strtod(text.c_str(), nullptr)), std::bit_cast<uint64_t>(d)) << text;
  }
}

TEST(ApiClient, RequestWrappersReadTheirReplies) {
  FakeService svc([](const LinkWeaveBundle& b) {
    // The three letters answer three questions in order: YNY reads as true, false, true below.
    if (b.ID == "PST") return std::vector{Frame("PSR", "YNY")};
    if (b.ID == "PCR") return std::vector{Frame("ERR", "")};
    if (b.ID == "GRG") return std::vector{Frame("ERR", "denied")};
    if (b.ID == "RAR") return std::vector{Frame("RAO", "remote-token")};
    // The second entry has no Port or PID, and the list must still be accepted with both entries.
    if (b.ID == "GRI") return std::vector{Frame("GRO", R"([{"Host":"h1","Port":8581,"PID":7},{"Host":"h2"}])")};
    if (b.ID == "GFN") return std::vector{Frame("UIO", "Ann")};
    if (b.ID == "MTD") return std::vector{Frame("MTO", "")};
    if (b.ID == "SKU") return std::vector{Frame("KVO", "")};
    return std::vector{Frame("ERR", "what")};
  });
  StepClock clock;
  Client c(svc.ClientOptions(), clock);
  bool a, b2, c3;
  ASSERT_OK(c.ProjectStatus("p", a, b2, c3));
  EXPECT_TRUE(a);
  EXPECT_FALSE(b2);
  EXPECT_TRUE(c3);
  // These two wrappers give fixed texts of their own: the empty ERR becomes "Project create
  // failed", and "denied" becomes "i/o error".
  EXPECT_EQ(c.CreateProjectDir("p").Text(), "Project create failed");
  EXPECT_EQ(c.GrantReadGroup("bob", "team").Text(), "i/o error");
  auto got = svc.Got();
  EXPECT_TRUE(got.back().Binary);
  EXPECT_EQ(got.back().PayloadText(), svc.ClientOptions().FallbackSession + "bob:team");

  // For localhost the client answers with the installation's own token and sends no frame, which
  // the unchanged count confirms.
  auto local = c.GetRemoteToken("localhost", "8581");
  ASSERT_OK(local);
  EXPECT_EQ(Text(*local), "00112233aabbccdd");
  EXPECT_EQ(svc.Count(), got.size());  // asked nothing
  for (const std::string host : {"example.invalid", "192.168.1.5", "10.0.0.2"}) {
    auto remote = c.GetRemoteToken(host, "8581");  // the host's own token, never this installation's
    ASSERT_OK(remote) << host;
    EXPECT_EQ(Text(*remote), "remote-token") << host;
    EXPECT_EQ(svc.Got().back().PayloadText(), svc.ClientOptions().FallbackSession + host + ":8581");
  }

  auto list = c.GetRemoteInstances("");
  ASSERT_OK(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].Port, 8581);
  EXPECT_EQ((*list)[1].Host, "h2");
  EXPECT_EQ(*c.GetUserFirstName(), "Ann");
  EXPECT_EQ(svc.Got().back().PayloadText(), svc.ClientOptions().FallbackSession + "system");
  EXPECT_OK(c.AddMOTD("hello"));
  EXPECT_OK(c.SetKeyValue("SKU", "k", "v"));
  // The fake service has no branch for GKS, so its closing ERR "what" comes back as the error.
  EXPECT_EQ(c.GetKeyValue("GKS", "k").Err().Text(), "what");
  auto [bug, bugErr] = c.GetBugByID(12);
  // The report comes back with the requested ID filled in even though the call also returns an
  // error.
  ASSERT_TRUE(bug.has_value());
  EXPECT_EQ(bug->DefectID, 12);
  EXPECT_EQ(bugErr.Text(), "what");
  EXPECT_EQ(c.Login("ann", "pw"), std::make_tuple(500, Error())) << "an unexpected answer is no login";

  c.Done();
  ASSERT_TRUE(WaitUntil([&] { return svc.Got().back().ID == "BYE"; }));
  // The total slept is exactly the farewell wait, so none of the requests above slept on this
  // clock.
  EXPECT_EQ(clock.Slept(), Client::kByeWait);
}

// The login's user name tells this service how long a LOK to send: a session is taken only when all of it came.
TEST(ApiClient, LoginTakesTheSessionOfAWholeLOKOnly) {
  FakeService svc([](const LinkWeaveBundle& b) {
    // The login payload arrives scrambled, and a second pass of the same function restores
    // "user:password".
    const std::vector<uint8_t> plain = crypt::Scramble(b.Payload);
    const std::string creds(plain.begin(), plain.end());
    if (b.ID != "LGN") return std::vector{Frame("ERR", "unexpected")};
    if (creds == "refused:pw") return std::vector{Frame("LFL", "")};
    // For "n35:pw" the colon is at 3, so substr(1, 2) gives "35".
    const size_t length = std::stoul(creds.substr(1, creds.find(':') - 1));
    // The whole reply is 32 + 10 = 42 characters, so n43 gets all of it. n31 cuts the session
    // short and must fail, n32 is a bare session, n33 adds only the separator, and n35 carries the
    // message "Hi".
    const std::string lok = (std::string(32, 'S') + "|Hi\r\nthere").substr(0, length);
    return std::vector{Frame("LOK", lok, true)};
  });
  const struct {
    const char* user;
    int code;
    const char* motd = "";
  } cases[] = {
      {.user = "n0", .code = 500},  {.user = "n31", .code = 500}, {.user = "n32", .code = 200},
      {.user = "n33", .code = 200}, {.user = "n35", .code = 200, .motd = "Hi"},
      {.user = "n43", .code = 200, .motd = "Hi\r\nthere"}, {.user = "refused", .code = 403},
  };
  for (const auto& k : cases) {
    StepClock clock;
    Client c(svc.ClientOptions(), clock);
    auto [code, err] = c.Login(k.user, "pw");
    EXPECT_EQ(code, k.code) << k.user;
    // A refusal or a short reply shows in the code alone; the error stays empty. The client then
    // keeps no session and goes on as user "system".
    EXPECT_OK(err) << k.user;
    EXPECT_EQ(c.Authenticated(), k.code == 200) << k.user;
    EXPECT_EQ(c.Session(), k.code == 200 ? std::string(32, 'S') : "") << k.user;
    EXPECT_EQ(c.MOTD(), k.motd) << k.user;
    EXPECT_EQ(c.Username(), k.code == 200 ? k.user : "system") << k.user;
  }
}

TEST(ApiClient, LogLinesNeverBlockAndReachTheService) {
  // DONTLOG is shared by the whole process, so the test sets it here and puts it back to false at
  // the end.
  settings::DONTLOG.store(false);
  {
    StepClock clock;
    Client gone(Options{}, clock);
    // Nothing drains the queue without a service. Of 20,000 messages 10,000 are dropped and the
    // rest fill the queue exactly, with no call waiting for room.
    for (int i = 0; i < 20000; ++i) gone.LogMessage("UCL", "Dos command: " + std::to_string(i));
    EXPECT_EQ(gone.PendingLogMessages(), Client::kLogRoom);
    EXPECT_EQ(gone.DroppedLogMessages(), 10000u);
  }
  FakeService svc([](const LinkWeaveBundle&) { return std::vector<LinkWeaveBundle>{}; });
  StepClock clock;
  Client c(svc.ClientOptions(), clock);
  ASSERT_OK(c.Connect());
  // The service never replies, and none is needed: a log line is sent without waiting for an
  // answer.
  c.LogMessage("UKL", "10 PRINT 1");
  ASSERT_TRUE(WaitUntil([&] { return svc.Count() == 1; }));
  EXPECT_EQ(svc.Got()[0].ID, "UKL");
  EXPECT_EQ(svc.Got()[0].PayloadText(), "10 PRINT 1");
  settings::DONTLOG.store(true);
  c.LogMessage("UKL", "not sent");
  EXPECT_EQ(c.PendingLogMessages(), 0u);
  settings::DONTLOG.store(false);
}

TEST(ApiTokens, InstallationTokenIsPrivateAndKept) {
  // The process id keeps test runs going on at the same time out of each other's directory, and
  // removing it first makes the first call create the token.
  auto dir = std::filesystem::temp_directory_path() / ("kd_api_token_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  auto first = InstallationToken(dir.string());
  ASSERT_OK(first);
  EXPECT_EQ(first->size(), 16u);
  struct stat st{};
  ASSERT_EQ(stat((dir / "access.token").c_str(), &st), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto second = InstallationToken(dir.string());
  ASSERT_OK(second);
  // The second call must return the stored token; a fresh one would differ from the first.
  EXPECT_EQ(*second, *first);
  std::filesystem::remove_all(dir);
}

TEST(ApiVersion, HumanVersion) {
  const std::string v = GetHumanVersion();
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(v.rfind("Kestrodyn version ", 0), 0u) << v;
  EXPECT_NE(v.find("(UTC) from git revision "), std::string::npos) << v;
}

}  // namespace
}  // namespace kestrodyn::api
