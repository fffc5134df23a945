// The share commands against the service double, with sessions that only record what they are asked: which slot's
// interpreter each request reaches, the access token handed to a connection, and the instance list in variables.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/client.h"
#include "core/dialect/plus/plus_get_controls.h"
#include "core/dialect/shell/forwarding_ent.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "plus_fixture.h"
#include "slot_producer.h"
#include "support/assert_ok.h"
#include "support/service_double.h"
#include "support/step_clock.h"

namespace kestrodyn::plus {
namespace {

using testing::S;
using namespace std::chrono_literals;

// A slot whose remote session only records what it is asked.
class SessionProbe final : public interfaces::testing::ForwardingEnt {
 public:
  SessionProbe(interfaces::Interpretable* to, int slot) : ForwardingEnt(to), slot(slot) {}
  // Other calls are forwarded to the real interpreter of slot 0, so the probe has to give its own
  // slot number itself.
  int64_t GetMemIndex() override { return slot; }
  // Null until a test sets it, which stands for a slot without an inner interpreter.
  interfaces::InterpretablePtr GetChild() override { return child; }
  void ConnectRemote(const std::string& host, const std::string& service, int64_t index,
                     const std::string& token) override {
    log.push_back("connect " + host + service + " " + std::to_string(index) + " " + token);
  }
  int64_t TransferRemoteControl(const std::string& user) override { return Note("M" + user); }
  int64_t SetControlProfile(const std::string& user, const std::string& profile) override {
    return Note("O" + user + ":" + profile);
  }
  int64_t SendRemoteText(const std::string& text) override { return Note("Q" + text); }
  int64_t SendRemoteCommand(const std::string& text) override { return Note("S" + text); }

  // Records the request and returns 0, the value that a transfer or controls command then prints.
  int64_t Note(std::string what) {
    log.push_back(std::move(what));
    return 0;
  }
  int slot;
  interfaces::InterpretablePtr child;
  std::vector<std::string> log;
};

class ShareTest : public testing::PlusFixture {
 protected:
  ShareTest() {
    // With 80 columns the long refusal messages stay on one row and can be compared without a row
    // break.
    apple2helpers::TEXT80(*ent);
    EXPECT_OK(api::NetworkInit(svc.ClientOptions(), netClock));
    producer->slots[0] = ent;
    ent->SetProducer(producer);
    // Slot 0 holds the real interpreter that runs the typed lines; slots 1 and 2 hold probes that
    // forward to it.
    for (int s : {1, 2}) producer->slots[static_cast<size_t>(s)] = probes[s] = std::make_shared<SessionProbe>(ent.get(), s);
  }
  ~ShareTest() override {
    // The slots are emptied while the interpreter that the probes point to still exists, and the
    // client is reset while the double and its clock do.
    producer->slots = {};
    (void)api::NetworkInit(api::Options{});
  }
  // What the probes of slots 1 and 2 and a child of slot 2 were asked, in that order.
  std::vector<std::string> Asked() {
    // Reading also clears the logs, so a call returns what was asked since the call before. The
    // result is grouped by probe and does not show the order in time between slots.
    std::vector<std::string> out;
    for (const auto& p : {probes[1], probes[2], child}) {
      // The child is null in tests that do not make one.
      if (!p) continue;
      for (const auto& l : p->log) out.push_back(std::to_string(p->slot) + (p == child ? "c " : " ") + l);
      p->log.clear();
    }
    return out;
  }
  size_t Sent(const std::string& code) {
    size_t n = 0;
    for (const auto& f : svc.Got()) n += f.ID == code;
    return n;
  }

  // The double and the clock are declared before the objects that use them, so they are destroyed
  // after them.
  kestrodyn::testing::ServiceDouble svc;
  kestrodyn::testing::StepClock netClock;
  std::shared_ptr<testing::SlotProducer> producer = std::make_shared<testing::SlotProducer>();
  // Indexed by slot number; entry 0 stays null.
  std::shared_ptr<SessionProbe> probes[3];
  std::shared_ptr<SessionProbe> child;
};

// The expected remote indices agree with the remainder of the port less 8580 divided by 8: 8581
// gives 1, 8591 gives 11 and so 3, and 8579 gives -1, which keeps its sign. A slot given as the
// text "x" counts as 1.
TEST_F(ShareTest, ConnectTakesTheHostsTokenIntoTheSlotsInnermostInterpreter) {
  const struct {
    const char* line;
    const char* shown;
    std::vector<std::string> asked;
  } cases[] = {
      // This machine's own token, asked of nobody; the remote index from the port.
      {.line = R"(PRINT @share.connect{"127.0.0.1",8581,2})", .shown = "2",
       .asked = {"2 connect 127.0.0.1:8581 1 00112233aabbccdd"}},
      {.line = R"(PRINT @share.connect{"localhost",8591,1})", .shown = "1",
       .asked = {"1 connect localhost:8591 3 00112233aabbccdd"}},
      {.line = R"(PRINT @share.connect{"127.0.0.1",8579,"x"})", .shown = "1",
       .asked = {"1 connect 127.0.0.1:8579 -1 00112233aabbccdd"}},
      // Another machine's token comes from the service, and that one is handed on.
      {.line = R"(PRINT @share.connect{"host.example",8582,2})", .shown = "2",
       .asked = {"2 connect host.example:8582 2 0000000000000001"}},
      {.line = R"(@share.connect{"127.0.0.1",8581,10})", .shown = "?SLOT OUT OF RANGE", .asked = {}},
      {.line = R"(@share.connect{"host.example",8581,-1})", .shown = "?SLOT OUT OF RANGE", .asked = {}},
      {.line = R"(@share.connect{"127.0.0.1"})", .shown = "?FUNCTION CONNECT EXPECTS AT LEAST 2 PARAMETER(S).",
       .asked = {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Output(c.line), c.shown) << c.line;
    // A refused line must have reached no probe, and a good one exactly the probe of its slot.
    EXPECT_EQ(Asked(), c.asked) << c.line;
  }
  // The line for host.example with slot -1 sent no request either, so the slot is checked before a
  // token is asked for.
  EXPECT_EQ(Sent("RAR"), 1u) << "only the other machine's token is asked for";
  // While a session lives in a child interpreter, the child takes it.
  child = std::make_shared<SessionProbe>(ent.get(), 2);
  probes[2]->child = child;
  Type(R"(@share.connect{"127.0.0.1",8580,2})");
  // Slot 2's own probe has logged nothing; port 8580 gives index 0.
  EXPECT_EQ(Asked(), (std::vector<std::string>{"2c connect 127.0.0.1:8580 0 00112233aabbccdd"}));
}

TEST_F(ShareTest, ARefusedAccessCheckIsShownOnceAndConnectsNothing) {
  svc.SetMode(kestrodyn::testing::ServiceDouble::Mode::Error);
  EXPECT_EQ(Output(R"(@share.connect{"host.example",8581,2})"), "refused");
  EXPECT_TRUE(Asked().empty());
  // Even inside a PRINT the refusal appears once, with no value printed after it.
  EXPECT_EQ(Output(R"(PRINT @share.connect{"host.example",8581,2})"), "refused") << "and gives no value";
}

// Transfer and controls go to the child, while input and command go to the slot's own interpreter
// even when it has a child. The first two print the 0 that the probe returned, the other two a 1.
TEST_F(ShareTest, RequestsGoToTheInnermostOrTheSlotsOwnInterpreter) {
  child = std::make_shared<SessionProbe>(ent.get(), 2);
  probes[2]->child = child;
  EXPECT_EQ(Output(R"(PRINT @share.transfer{2,"bob"};@share.controls{2,"bob","PDL1"})"), "00");
  EXPECT_EQ(Output(R"(PRINT @share.input{2,"hi"};@share.command{2,"RUN"})"), "11");
  // A slot given as text counts as 1.
  Type(R"(@share.input{"3","x"})");
  // The requests are listed by probe, so the text sent last, to slot 1, comes first.
  EXPECT_EQ(Asked(), (std::vector<std::string>{"1 Qx", "2 Qhi", "2 SRUN", "2c Mbob", "2c Obob:PDL1"}));
  for (const char* line : {R"(@share.transfer{11,"bob"})", R"(@share.controls{-1,"a","b"})",
                           R"(@share.input{10,"x"})", R"(@share.command{99,"x"})"})
    EXPECT_EQ(Output(line), "?SLOT OUT OF RANGE") << line;
  EXPECT_EQ(Output(R"(@share.transfer{2})"), "?FUNCTION TRANSFER EXPECTS AT LEAST 2 PARAMETER(S).");
  // Neither a slot out of range nor a missing argument lets a request through to a probe.
  EXPECT_TRUE(Asked().empty());
}

TEST_F(ShareTest, EndRemotesAsksTheProducerAndTakesNoValue) {
  // The command answers 1 and leaves the work to the producer, whose test double records the call.
  EXPECT_EQ(Output("PRINT @share.endremotes{}"), "1");
  Type("@share.endremotes{}");
  EXPECT_EQ(producer->calls, (std::vector<std::string>{"end remotes", "end remotes"}));
  EXPECT_EQ(Output("@share.endremotes{1}"), "?FUNCTION SETCLASSICCPU EXPECTS AT MOST 0 PARAMETER(S).");
  // The count is still 2, so the surplus argument was refused before the producer was asked.
  EXPECT_EQ(producer->calls.size(), 2u);
}

TEST_F(ShareTest, GetRemotesFillsTheListAndTheCount) {
  for (int i = 1; i <= 5; i++) svc.AddInstance({.Host = "10.0.0." + std::to_string(i), .Port = 8581, .PID = 4240 + i});
  // The control character in this host name must be dropped, so the sixth entry reads badhost:1:2.
  svc.AddInstance({.Host = "bad\x04host", .Port = 1, .PID = 2});
  // Without names the list goes to RM$ and the number to COUNT. The case with "L$" and "N" names
  // its own variables, and its first argument picks the one matching host.
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {.line = "@share.getremotes{max=2}:PRINT COUNT;\" \";RM$(1);\" \";RM$(2);\" \";RM$(3)",
       .shown = "2 10.0.0.1:8581:4241 10.0.0.2:8581:4242"},
      {.line = "@share.getremotes{}:PRINT COUNT;\" \";RM$(6)", .shown = "6 badhost:1:2"},
      {.line = "@share.getremotes{\"10.0.0.3\",\"L$\",\"N\"}:PRINT N;\" \";L$(1)", .shown = "1 10.0.0.3:8581:4243"},
      // No whole number, 0 or less: nothing listed, the variables as they were.
      {.line = "COUNT=9:@share.getremotes{max=\"2.5\"}:PRINT COUNT", .shown = "9"},
      {.line = "COUNT=9:@share.getremotes{max=-3}:PRINT COUNT", .shown = "9"},
      {.line = "COUNT=9:@share.getremotes{\"nothing\"}:PRINT COUNT", .shown = "9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Output(c.line), c.shown) << c.line;
  svc.SetMode(kestrodyn::testing::ServiceDouble::Mode::Error);
  // A failed request sets the count to -1, which differs from a listing that found nothing and
  // left COUNT at 9.
  EXPECT_EQ(Output("@share.getremotes{}:PRINT COUNT"), "-1") << "a failed listing, shown by nothing else";
}

// The requests wait for the service's answer on the client's clock, for 20 s of it at most.
TEST_F(ShareTest, ASilentServiceHoldsTheSlotForTheReplyWaitOnly) {
  svc.SetMode(kestrodyn::testing::ServiceDouble::Mode::Silent);
  for (const char* line : {"COUNT = 5:@share.getremotes{}", R"(@share.connect{"host.example",8581,2})"}) {
    // The line runs on a thread of its own because it blocks until the clock moves, and this
    // thread is the one that moves it.
    std::atomic<bool> done{false};
    const auto from = netClock.NowNanos();
    std::jthread request([&] {
      Output(line);
      done.store(true);
    });
    // The limit of 60 s is counted on the stepped clock, so the loop makes at most 600 steps of
    // 100 ms. The short real pause gives the other thread time to begin its wait.
    while (!done.load() && netClock.NowNanos() - from < std::chrono::nanoseconds(60s).count()) {
      netClock.Advance(100ms);
      std::this_thread::sleep_for(1ms);
    }
    // Joined before the flag and the screen are read again and before the variables the thread
    // refers to go out of scope.
    request.join();
    EXPECT_TRUE(done.load()) << line;
    // A command that gave up early, without waiting for its answer, would fail here.
    EXPECT_GE(netClock.NowNanos() - from, std::chrono::nanoseconds(api::Client::kReplyWait).count()) << line;
  }
  // COUNT was 5 before the request, so -1 shows that running out of time is treated as a failed
  // listing.
  EXPECT_EQ(Output("PRINT COUNT"), "-1");
  // The connection waited in vain for its token, and no session was asked to connect.
  EXPECT_TRUE(Asked().empty());
}

TEST_F(ShareTest, MessagesAndControlsDoNothing) {
  for (const char* line : {"@share.getmessages{}", R"(@share.sendmessage{"hello"})", R"(@share.getcontrol{x=1,"y",z})"})
    EXPECT_EQ(Output(line), "") << line;
  PlusGetControls controls;
  // A token is put on the command's stack beforehand; finding it on top after the call shows that
  // no result was pushed over it.
  controls.GetStack()->Push(types::NewToken(types::TokenType::STRING, "kept"));
  EXPECT_EQ(Call(controls, {S("a"), S("b")}).second, "kept") << "not even the stack is touched";
  // None of these commands asked the service for instances or for a token.
  EXPECT_EQ(Sent("GRI") + Sent("RAR"), 0u);
}

}  // namespace
}  // namespace kestrodyn::plus
