// The service double through the real service client on 127.0.0.1, and the two test tools run as child processes.
#include "support/service_double.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

#include "core/settings/settings.h"
#include "linkweave/crypt/scramble.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "support/wait_until.h"

// Checks ServiceDouble by sending it requests from a real api::Client, then runs the
// kd_service_double and kd_slot_script executables and judges them by their output and exit
// status. The fixture gives a test its own double with one account and a greeting, and a client
// whose timeouts follow a StepClock that the test moves by hand. Requests go through the client's
// named operations, or through Ask with a raw code. The double remembers accounts, stores, reports
// and received frames, so later expectations in a test rest on its earlier requests and their
// order.
extern char** environ;

namespace kestrodyn::testing {
namespace {

using namespace std::chrono_literals;
using api::Client;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Login and registration texts as the client sends them.
std::string Scrambled(const std::string& s) {
  const std::vector<uint8_t> wire = crypt::Scramble(Bytes(s));
  return std::string(wire.begin(), wire.end());
}

// A request through the client's one request path, for the codes it has no operation for yet.
linkweave::LinkWeaveBundle Ask(Client& c, const std::string& code, const std::string& payload) {
  // Tests call this on clients that have already talked to the service, so Connect must report
  // success then too. A fatal assertion needs a void function, so a failure here is recorded and
  // the request still goes out.
  EXPECT_OK(c.Connect());
  api::Reply r = c.SendAndWait(code, Bytes(payload), {});
  EXPECT_OK(r.err) << code;
  return r.message;
}

// The LOK payload is the session id, a colon and the message of the day, so the first kSession
// characters are the id. The client itself is not switched to it: callers that want that pass the
// result to SetSession.
std::string Session(Client& c, const std::string& user, const std::string& password) {
  auto r = Ask(c, "LGN", Scrambled(user + ":" + password));
  EXPECT_EQ(r.ID, "LOK") << user;
  return r.PayloadText().substr(0, ServiceDouble::kSession);
}

class ServiceDoubleTest : public ::testing::Test {
 protected:
  ServiceDoubleTest() {
    svc.AddAccount({.User = "ann", .Password = "pw", .Name = "Ann Lee", .Gender = "f", .DOB = "1990-01-02"});
    // The line break is deliberate: it makes the login reply take the binary form that the first
    // test checks.
    svc.SetMOTD("Hello\r\nWorld");
  }
  ServiceDouble svc;
  StepClock clock;
  // Declared last because its initialiser uses svc and clock; members are destroyed in reverse, so
  // the client goes before both.
  Client c{svc.ClientOptions(), clock};
};

TEST_F(ServiceDoubleTest, ALoginHandsOutASessionAndTheMessageOfTheDayAndAWrongOneIsRefused) {
  ASSERT_OK(svc.Failure());
  auto [code, err] = c.Login("ann", "pw");
  EXPECT_EQ(code, 200);
  EXPECT_OK(err);
  EXPECT_EQ(c.Session().size(), ServiceDouble::kSession);
  EXPECT_EQ(c.MOTD(), "Hello\r\nWorld");
  EXPECT_EQ(c.Username(), "ann");
  EXPECT_EQ(svc.LastLogin(), "ann:pw");
  EXPECT_EQ(std::get<0>(c.Login("ann", "PW")), 403);
  EXPECT_EQ(c.Session(), "") << "a refused login keeps no session";

  auto ok = Ask(c, "LGN", Scrambled("ann:pw"));
  ASSERT_EQ(ok.ID, "LOK");
  const std::string text = ok.PayloadText();
  ASSERT_GT(text.size(), ServiceDouble::kSession);
  EXPECT_EQ(text.substr(ServiceDouble::kSession), ":Hello\r\nWorld");
  EXPECT_TRUE(ok.Binary) << "a line break in the message needs the stuffed form";
  EXPECT_EQ(svc.LastLogin(), "ann:pw");
  EXPECT_NE(Session(c, "ann", "pw"), text.substr(0, ServiceDouble::kSession)) << "each login its own session";

  // Wrong case in the password, an unknown user, no colon, an empty user and an empty text.
  // LastLogin must record refused texts too: the final "" has to replace ":pw".
  for (const char* refused : {"ann:PW", "bob:pw", "ann", ":pw", ""}) {
    EXPECT_EQ(Ask(c, "LGN", Scrambled(refused)).ID, "LFL") << refused;
    EXPECT_EQ(svc.LastLogin(), refused);
  }
}

TEST_F(ServiceDoubleTest, RegistrationMakesAnAccountOnceWithItsProfile) {
  // The profile lookups below read these fields back by place: the third is the answer to GFN, the
  // fourth to GGD and the fifth to GDB.
  auto reg = Ask(c, "REG", Scrambled("bob:pw2:Bob Stone:m:1991-02-03:555:Paris"));
  EXPECT_EQ(reg.ID, "LOK");
  EXPECT_EQ(reg.PayloadText().substr(ServiceDouble::kSession), ":Hello\r\nWorld");
  auto again = Ask(c, "REG", Scrambled("bob:other"));
  EXPECT_EQ(again.ID, "ERR");
  EXPECT_EQ(again.PayloadText(), "user exists");
  EXPECT_EQ(c.Register("bob", "x", "", "", "", "", "").Text(), "registration failed: user exists");
  EXPECT_OK(c.Register("cat", "pw3", "Cat", "f", "30", "", "Rome"));
  EXPECT_EQ(c.Session().size(), ServiceDouble::kSession);
  // The refused second registration must not have replaced bob's password. This login also makes
  // bob the client's user, which the last expectation of the test relies on.
  EXPECT_EQ(std::get<0>(c.Login("bob", "pw2")), 200);

  const std::string fallback = svc.ClientOptions().FallbackSession;
  struct Case {
    const char* code;
    std::string user, want;
  } cases[] = {
      {.code = "GFN", .user = "bob", .want = "UIO Bob Stone"}, {.code = "GDB", .user = "bob", .want = "UIO 1991-02-03"},
      {.code = "GGD", .user = "ann", .want = "UIO f"},         {.code = "GFN", .user = "eve", .want = "ERR no such user"},
  };
  for (const auto& k : cases) {
    // The payload is the session id with the user name straight behind it, no separator, so the
    // id's fixed length is what divides them.
    auto r = Ask(c, k.code, fallback + k.user);
    EXPECT_EQ(r.ID + " " + r.PayloadText(), k.want) << k.code << " " << k.user;
  }
  EXPECT_EQ(*c.GetUserFirstName(), "Bob Stone") << "the client asks for the user of its login";
}

TEST_F(ServiceDoubleTest, TheUserStoreFollowsTheSessionAndTheSystemStoreIsShared) {
  // With no login the client sends its fallback session, which stands for the system user. The
  // colon in the value checks that a separator character survives storage.
  ASSERT_OK(c.SetKeyValue("SKU", "colour", "green:ish"));
  ASSERT_OK(c.SetKeyValue("SKS", "motto", "hi"));
  c.SetSession(Session(c, "ann", "pw"));
  // A key that was never set reads as an empty string, not as an error.
  EXPECT_EQ(*c.GetKeyValue("GKU", "colour"), "") << "ann's store is not system's";
  ASSERT_OK(c.SetKeyValue("SKU", "colour", "blue"));
  EXPECT_EQ(*c.GetKeyValue("GKU", "colour"), "blue");
  EXPECT_EQ(*c.GetKeyValue("GKS", "motto"), "hi");
  // An empty session puts the client back on the fallback one. The system's value must still be
  // there after ann wrote "blue" under the same key.
  c.SetSession("");
  EXPECT_EQ(*c.GetKeyValue("GKU", "colour"), "green:ish");

  ASSERT_OK(c.AddMOTD("New day"));
  EXPECT_EQ(Ask(c, "LGN", Scrambled("ann:pw")).PayloadText().substr(ServiceDouble::kSession), ":New day");
  EXPECT_EQ(Ask(c, "GKU", "short").PayloadText(), "no session");
}

TEST_F(ServiceDoubleTest, ReportsAreNumberedKeptUpdatedFetchedAndListedByType) {
  filerecord::BugReport bug{.Summary = "Crash", .Body = "a\r\nb", .Creator = "ann"};
  bug.Attachments = {{.Name = "LISTING", .Content = {1, 2, 3}}};
  filerecord::BugReport feature{.Type = filerecord::BugTypeFeature, .Summary = "Wish"};
  ASSERT_OK(c.CreateUpdateBug(bug));
  ASSERT_OK(c.CreateUpdateBug(feature));
  ASSERT_EQ(svc.Reports().size(), 2u);
  EXPECT_EQ(svc.Reports()[1].DefectID, 2);

  auto [fetched, err] = c.GetBugByID(1);
  ASSERT_OK(err);
  // Creating the report did not write its number into this local copy, so it is set by hand before
  // comparing, and it makes the next CreateUpdateBug an update in place.
  bug.DefectID = 1;
  EXPECT_EQ(*fetched, bug);
  bug.State = filerecord::BugStateClosed;
  bug.Comments = {{.User = "ann", .Content = "done"}};
  ASSERT_OK(c.CreateUpdateBug(bug));
  EXPECT_EQ(svc.Reports()[0], bug);

  auto bugs = c.GetBugList(filerecord::BugTypeBug);
  ASSERT_OK(bugs);
  ASSERT_EQ(bugs->size(), 1u);
  EXPECT_EQ((*bugs)[0].State, filerecord::BugStateClosed);
  EXPECT_EQ(c.GetBugList(filerecord::BugTypeFeature)->at(0).Summary, "Wish");

  // An unknown number must neither update nor create: the count stays at 2.
  bug.DefectID = 9;
  EXPECT_EQ(c.CreateUpdateBug(bug).Text(), "no such report");
  EXPECT_EQ(std::get<1>(c.GetBugByID(9)).Text(), "no such report");
  EXPECT_EQ(svc.Reports().size(), 2u);
}

TEST_F(ServiceDoubleTest, ProjectsGroupsInstancesTokensAndSharedVariables) {
  // All start true, so the check passes only if the call really writes false to them.
  bool exists = true, owned = true, writable = true;
  ASSERT_OK(c.ProjectStatus("game", exists, owned, writable));
  EXPECT_FALSE(exists || owned || writable);
  ASSERT_OK(c.CreateProjectDir("game"));
  EXPECT_EQ(c.CreateProjectDir("game").Text(), "Project create failed");
  ASSERT_OK(c.ProjectStatus("game", exists, owned, writable));
  EXPECT_TRUE(exists && owned && writable);
  c.SetSession(Session(c, "ann", "pw"));
  ASSERT_OK(c.ProjectStatus("game", exists, owned, writable));
  EXPECT_TRUE(exists && !owned) << "made by system, asked by ann";

  EXPECT_OK(c.GrantWriteGroup("ann", "team"));
  EXPECT_OK(c.RevokeWriteGroup("ann", "team"));
  EXPECT_EQ(c.RevokeWriteGroup("ann", "team").Text(), "i/o error") << "no longer a member";
  EXPECT_EQ(c.GrantReadGroup("eve", "team").Text(), "i/o error") << "no such user";

  svc.AddInstance({.Host = "alpha.lan", .Port = 8581, .PID = 7});
  svc.AddInstance({.Host = "beta.lan", .Port = 8582, .PID = 8});
  auto all = c.GetRemoteInstances("");
  ASSERT_OK(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[1].PID, 8);
  ASSERT_EQ(c.GetRemoteInstances("beta")->size(), 1u);
  auto token = c.GetRemoteToken("beta.lan", "8582");
  ASSERT_OK(token);
  EXPECT_EQ(token->size(), 16u);

  const std::string s = c.Session();
  // Only the leading colons separate fields: the value is everything after "score:", so "12:34"
  // comes back whole.
  EXPECT_EQ(Ask(c, "VUP", s + ":key:score:12:34").ID, "VUO");
  EXPECT_EQ(Ask(c, "VPU", s + ":key:score").PayloadText(), "12:34");
  EXPECT_EQ(Ask(c, "VPU", s + ":other:score").PayloadText(), "");
}

TEST_F(ServiceDoubleTest, DatabaseQueriesReadAndAddRowsAndSubscribersAreSentNewOnes) {
  ASSERT_OK(svc.AddRows("games", "scores", R"([{"name":"ann","score":12}])"));
  // An Error tests true when it holds a failure: a row that is not an object is refused.
  EXPECT_TRUE(svc.AddRows("games", "scores", "[1]"));
  auto [handle, err] = c.AppDatabaseConnect("DCA", "games", "cafe");
  ASSERT_OK(err);
  const auto [watch, werr] = c.AppDatabaseQuery("DQS", handle, "cafe", "select * from scores;");
  ASSERT_OK(werr);
  // A plain copy for the lambda below, since some compilers do not let a lambda capture a
  // structured binding.
  const int watched = watch;
  EXPECT_EQ(std::get<0>(c.DBResultCount(watch)), 1);

  // Another program adds a row, with the escapes the dialects' query builder writes.
  StepClock otherClock;
  Client other(svc.ClientOptions(), otherClock);
  auto [h2, e2] = other.AppDatabaseConnect("DCA", "games", "beef");
  ASSERT_OK(e2);
  // The escaped quote and comma belong to the name. Splitting at that comma would give four values
  // for three columns.
  auto [ins, ierr] = other.AppDatabaseQuery(
      "DQE", h2, "beef", R"(INSERT INTO scores (name, score, best) VALUES ('O\'Brien\, Jr', 2000000, true))");
  ASSERT_OK(ierr);
  EXPECT_EQ(std::get<0>(other.DBResultCount(ins)), 0);
  // The new row reaches the first client on its own connection at its own time, so the count is
  // polled until it goes from 1 to 2.
  ASSERT_TRUE(WaitUntil([&] { return std::get<0>(c.DBResultCount(watched)) == 2; }));
  (void)c.DBResultFetch(watch);
  // Fetching moves forward through the result: the discarded fetch took ann's row, so this one is
  // the pushed row.
  auto pushed = c.DBResultFetch(watch);
  ASSERT_OK(pushed);
  EXPECT_EQ(pushed->at("name"), "O'Brien, Jr");
  // Seven digits do not fit the usual six significant ones, so 2000000 is shown in exponent form.
  EXPECT_EQ(pushed->at("score"), "2e+06");
  EXPECT_EQ(pushed->at("best"), "true");

  auto [all, aerr] = other.AppDatabaseQuery("DQE", h2, "beef", "SELECT name FROM scores");
  ASSERT_OK(aerr);
  EXPECT_EQ(std::get<0>(other.DBResultCount(all)), 2);
  // In turn: an unsupported verb, a WHERE clause, two columns for one value, an unclosed quote and
  // a missing FROM.
  for (const char* bad : {"DELETE FROM scores", "SELECT * FROM scores WHERE a=1", "INSERT INTO t (a, b) VALUES (1)",
                          "INSERT INTO t (a) VALUES ('open)", "SELECT *"})
    EXPECT_EQ(std::get<1>(other.AppDatabaseQuery("DQE", h2, "beef", bad)).Text(), "unsupported query") << bad;
}

TEST_F(ServiceDoubleTest, ErrorModeRefusesEverythingAndSilentModeLetsRequestsRunOutOfTime) {
  svc.SetMode(ServiceDouble::Mode::Error);
  EXPECT_EQ(std::get<0>(c.Login("ann", "pw")), 403);
  EXPECT_EQ(c.CreateUpdateBug({}).Text(), ServiceDouble::kRefused);
  EXPECT_EQ(c.AddMOTD("x").Text(), ServiceDouble::kRefused);
  EXPECT_TRUE(svc.Reports().empty());

  svc.SetMode(ServiceDouble::Mode::Silent);
  // AddMOTD blocks until the clock is advanced, so it needs its own thread; a deferred launch
  // would not start before get().
  auto motd = std::async(std::launch::async, [&] { return c.AddMOTD("x"); });
  // The three refused requests above were recorded as well, so this is the fourth. Advancing
  // before it is sent could let its wait begin at the later time and never expire.
  ASSERT_TRUE(WaitUntil([&] { return svc.Got().size() == 4; }));
  clock.Advance(Client::kReplyWait);
  EXPECT_EQ(motd.get().Text(), "timeout");

  // Log lines and the goodbye are never answered, so no answer of theirs can be taken for a request's.
  svc.SetMode(ServiceDouble::Mode::Answer);
  std::mutex mu;
  std::vector<std::string> lines;
  svc.SetTranscript([&](const std::string& l) {
    std::lock_guard lock(mu);
    lines.push_back(l);
  });
  // The setting is shared by the whole process, so the old value is put back once the log line has
  // arrived.
  const bool dontLog = settings::DONTLOG.load();
  settings::DONTLOG.store(false);
  c.LogMessage("UKL", "PRINT 1");
  ASSERT_TRUE(WaitUntil([&] { return svc.Got().size() == 5; }));
  settings::DONTLOG.store(dontLog);
  c.Done();
  // A frame is shown after it is recorded: wait for its line.
  const auto shown = [&] {
    std::lock_guard lock(mu);
    return lines;
  };
  ASSERT_TRUE(WaitUntil([&] { return shown().size() == 2; }));
  // The callback refers to mu and lines, locals that die before the fixture's svc, so it must be
  // removed first.
  svc.SetTranscript(nullptr);
  EXPECT_EQ(shown(), (std::vector<std::string>{"> UKL PRINT 1", "> BYE"}));
  EXPECT_EQ(svc.Got().size(), 6u);
}

// A child process whose standard output the test reads line by line.
class Child {
 public:
  explicit Child(std::vector<std::string> args) {
    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the duplicate made on
    // descriptor 1 does not carry the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // These pointers lead into args, which must stay unchanged until the spawn. The list ends with
    // a null, and argv[0] must be a path, as posix_spawn does not search PATH.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // While the parent holds a write end, reading would never see the end of the output.
    close(out[1]);
    fd_ = out[0];
  }
  ~Child() {
    // End sets pid_ to -1, so a child already waited for is not signalled; kill treats zero and
    // negative numbers as groups of processes.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  // The next line, without its line end; empty at the end of the output or after the bound.
  std::string Line(std::chrono::milliseconds bound = 20s) {
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
      if (size_t at = buf_.find('\n'); at != std::string::npos) {
        std::string line = buf_.substr(0, at);
        buf_.erase(0, at + 1);
        return line;
      }
      // A last piece without a line end is not returned here but stays in buf_ for Rest.
      if (!Fill(end)) return "";
    }
  }
  // Everything it prints until it ends, or until the bound.
  std::string Rest(std::chrono::milliseconds bound = 60s) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (Fill(end)) {
    }
    return std::exchange(buf_, {});
  }
  // The exit status after the signal (0 for none sent); -1 when it did not end.
  int End(int sig = 0) {
    if (sig) kill(pid_, sig);
    int status = 0;
    const pid_t pid = pid_;
    pid_ = -1;
    // Death by a signal also gives -1, so a 0 after SIGTERM means the tool caught it and left by
    // itself.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

 private:
  // Adds what comes next; false at the end of the output or once `end` has passed.
  bool Fill(std::chrono::steady_clock::time_point end) {
    pollfd p{fd_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // The time left is tested first because poll takes a negative timeout as no limit.
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buf_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buf_;
};

std::string Tool(const char* name) {
  // The tools are looked for beside the running test binary, whatever the working directory is.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

TEST(ServiceDoubleTool, ListensOnAFreePortAnswersALoginAndEndsOnTerm) {
  // Port 0 lets the system pick a free port, so the number has to be read from the first line
  // printed. The doubled backslashes hand the tool escapes as text, which it must decode itself.
  Child tool({Tool("kd_service_double"), "-port", "0", "-account", "ann:pw:Ann Lee", "-motd", "Hi\\r\\n\\x04there"});
  const std::string first = tool.Line();
  ASSERT_TRUE(first.starts_with("listening on 127.0.0.1:")) << first;
  const int port = std::stoi(first.substr(first.rfind(':') + 1));
  ASSERT_GT(port, 0);
  StepClock clock;
  Client c(api::Options{.Hostname = "127.0.0.1", .Port = port, .FallbackSession = std::string(32, '0')}, clock);
  auto ok = Ask(c, "LGN", Scrambled("ann:pw"));
  EXPECT_EQ(ok.ID, "LOK");
  EXPECT_EQ(ok.PayloadText().substr(ServiceDouble::kSession), ":Hi\r\n\x04there");
  EXPECT_EQ(std::get<0>(c.Login("ann", "nope")), 403);
  EXPECT_EQ(tool.Line(), "> LGN ann:***");
  EXPECT_EQ(tool.Line().substr(0, 6), "< LOK ");
  EXPECT_EQ(tool.Line(), "> LGN ann:***") << "no password is printed";
  EXPECT_EQ(tool.Line(), "< LFL");
  EXPECT_EQ(tool.End(SIGTERM), 0);

  for (std::vector<std::string> bad : {std::vector<std::string>{"-port", "70000"}, {"-error"}, {"-port", "0", "-x"},
                                       {"-port", "0", "-rows", "db.t=[1]"}, {"-port", "0", "-motd", "\\q"}}) {
    // The loop variable is a copy, so it can be changed. With the tool's path in front, bad[1] is
    // the first option and names the case on failure.
    bad.insert(bad.begin(), Tool("kd_service_double"));
    EXPECT_EQ(Child(bad).End(), 2) << bad[1];
  }
}

TEST(SlotScriptTool, ReachesTheServiceItIsGivenAndRefusesOneItCannotReach) {
  ServiceDouble svc;
  const auto dir =
      std::filesystem::path(::testing::TempDir()) / ("kd_slot_script_service_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "script.txt").string();
  // The unnamed stream is destroyed at the end of this statement, so the script is fully written
  // before the child starts.
  std::ofstream(script) << "PRINT 6*7\n";
  Child run({Tool("kd_slot_script"), "-home", (dir / "home").string(), "-service",
             "127.0.0.1:" + std::to_string(svc.Port()), script});
  // Output is drained before waiting for the exit, so the child cannot block on a full pipe.
  const std::string rows = run.Rest();
  EXPECT_EQ(run.End(), 0);
  EXPECT_NE(rows.find("]PRINT 6*7\n42\n]"), std::string::npos) << rows;
  EXPECT_GE(svc.Accepted(), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "home" / "Kestrodyn"));

  // A port nobody listens on: the one just closed.
  int closed = 0;
  {
    ServiceDouble gone;
    closed = gone.Port();
  }
  EXPECT_EQ(Child({Tool("kd_slot_script"), "-service", "127.0.0.1:" + std::to_string(closed), script}).End(), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrodyn::testing
