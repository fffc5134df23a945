#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "encoding/ffpak/ffpak.h"
#include "fastserv/client/fs_client.h"
#include "fastserv/server.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "support/wait_until.h"
#include "raw_user.h"

namespace kestrodyn::fastserv {
namespace {

using namespace std::chrono_literals;
using fsclient::ClientState;
using fsclient::FSClient;
using lwclient::LineSocket;
using testing::StepClock;
using testing::WaitUntil;
using Bytes = std::vector<uint8_t>;

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { server = NewServer("127.0.0.1:0", clock); }
  // Counted by the server's tasks, which run until the server goes: they outlive it.
  std::atomic<int> connects{0}, disconnects{0};
  void StartServer() {
    Error err = server->Start();
    ASSERT_OK(err);
    port = server->BoundPort();
  }
  // A connect returns before the server has accepted it; the hello's deadline is set only then.
  void AwaitPending(int n) {
    ASSERT_TRUE(WaitUntil([&] { return server->Pending() == n; })) << "pending " << server->Pending();
  }
  StepClock clock;
  std::unique_ptr<Server> server;
  int port = 0;
};

TEST_F(ServerTest, ListensOnLoopbackByDefault) {
  server = NewServer(":0", clock);
  StartServer();
  EXPECT_EQ(server->BoundAddress(), "127.0.0.1:" + std::to_string(port));
}

TEST(ServerAddress, NeedsTokenOutsideLoopback) {
  struct Case {
    std::string host;
    bool want;
  } cases[] = {{"", false},        {"localhost", false}, {"127.0.0.1", false}, {"127.3.0.9", false},
               {"0.0.0.0", true},  {"10.1.2.3", true},   {"192.168.0.2", true}, {"example.invalid", true}};
  for (const Case& c : cases) EXPECT_EQ(Server::NeedsToken(c.host), c.want) << c.host;
}

TEST(ServerAddress, EverywhereWithoutTokenDoesNotStart) {
  StepClock clock;
  auto s = NewServer("0.0.0.0:0", clock);
  Error err = s->Start();
  EXPECT_TRUE(err);
  EXPECT_FALSE(s->IsRunning());
}

TEST_F(ServerTest, OccupiedPortReportsAndDoesNotRun) {
  StartServer();
  auto second = NewServer("127.0.0.1:" + std::to_string(port), clock);
  Error err = second->Start();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text().rfind("Could not start service [127.0.0.1:" + std::to_string(port) + "]: ", 0), 0u) << err.Text();
  EXPECT_FALSE(second->IsRunning());
}

TEST_F(ServerTest, HelloWelcomeHandlersAndBroadcast) {
  server->SetMappings({{'X', [](memory::ShareUser& u, memory::ShareServer&, std::span<const uint8_t> m) {
                          std::string reply = "Y" + u.UserName() + std::string(m.begin() + 1, m.end());
                          return u.SendMessage(B(reply));
                        }}});
  server->SetOnConnect([&](const std::string&) { connects++; });
  server->SetOnDisconnect([&] { disconnects++; });
  StartServer();

  RawUser alice(port), bob(port);
  alice.Send("Falice");
  EXPECT_EQ(alice.Next(), "H");
  bob.Send("Fbob");
  EXPECT_EQ(bob.Next(), "H");
  ASSERT_TRUE(WaitUntil([&] { return connects == 2; }));
  EXPECT_EQ(server->Owner(), "alice");

  alice.Send("X\x01\r\n");  // control bytes travel stuffed
  EXPECT_EQ(alice.Next(), "Yalice\x01\r\n");
  for (std::string forged : {"L", "H", "J", "Fmallory"}) bob.Send(forged);  // the server's own: never relayed
  bob.Send("Zhello");  // no handler: everyone gets it
  EXPECT_EQ(alice.Next(), "Zhello");
  EXPECT_EQ(bob.Next(), "Zhello");
  alice.Send("I");
  EXPECT_EQ(alice.Next(), "J");

  auto a = server->Find("alice");
  auto b = server->Find("bob");
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(server->TransferOwnership(*b, "alice"));
  EXPECT_FALSE(server->TransferOwnership(*a, "carol"));
  EXPECT_TRUE(server->TransferOwnership(*a, "bob"));
  EXPECT_TRUE(server->IsOwner(*b));

  bob.Send("K");  // the owner leaves: the other user takes over
  EXPECT_EQ(bob.Next(), "<closed>");
  ASSERT_TRUE(WaitUntil([&] { return disconnects == 1; }));
  EXPECT_EQ(server->Owner(), "alice");
  EXPECT_EQ(server->Find("bob"), nullptr);
}

// The first to arrive owns the share, even when a second user, first by name, arrives while the first one's
// connect callback still runs.
TEST_F(ServerTest, TheFirstToArriveOwnsTheShare) {
  std::atomic<bool> secondIn{false};
  std::atomic<int> connects{0};
  server->SetOnConnect([&](const std::string& name) {
    if (name == "zed") {
      ASSERT_TRUE(WaitUntil([&] { return secondIn.load(); }));
    }
    connects++;
  });
  StartServer();
  RawUser zed(port), amy(port);
  zed.Send("Fzed");
  EXPECT_EQ(zed.Next(), "H");
  amy.Send("Famy");
  EXPECT_EQ(amy.Next(), "H");
  secondIn.store(true);
  ASSERT_TRUE(WaitUntil([&] { return connects == 2; }));
  EXPECT_EQ(server->Owner(), "zed");
}

TEST_F(ServerTest, RefusesBadHellos) {
  server->MaxUsers = 2;
  StartServer();
  RawUser first(port);
  first.Send("Fann");
  EXPECT_EQ(first.Next(), "H");

  RawUser same(port);  // a name already connected
  same.Send("Fann");
  EXPECT_EQ(same.Next(), "<closed>");
  RawUser shortHello(port);
  shortHello.Send("F");
  EXPECT_EQ(shortHello.Next(), "<closed>");
  RawUser notHello(port);
  notHello.Send("Qtext");
  EXPECT_EQ(notHello.Next(), "<closed>");

  RawUser second(port);
  second.Send("Fbea");
  EXPECT_EQ(second.Next(), "H");
  RawUser third(port);  // over the cap
  third.Send("Fcid");
  EXPECT_EQ(third.Next(), "<closed>");
}

TEST_F(ServerTest, SilentPeerTimesOutOnTheInjectedClock) {
  StartServer();
  RawUser quiet(port);
  AwaitPending(1);
  EXPECT_EQ(quiet.Next(100ms), "<timeout>");
  clock.Advance(11s);
  EXPECT_EQ(quiet.Next(), "<closed>");
}

TEST_F(ServerTest, OverlongLineDropsTheConnection) {
  StartServer();
  RawUser u(port);
  u.Send("Fdan");
  EXPECT_EQ(u.Next(), "H");
  std::string big(Server::kMaxLine + 10, 'a');
  (void)u.conn->WriteAll(B(big));
  EXPECT_EQ(u.Next(), "<closed>");
}

TEST_F(ServerTest, HostileHellosAreRefused) {
  server->RequireToken = true;
  server->AccessToken = "s3cret";
  StartServer();
  Bytes noise(200);
  std::mt19937 rng(43);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  struct Case {
    std::string name;
    Bytes wire;
    bool silent = false;  // says no more: refused when the hello's time is up
  } cases[] = {
      {.name = "no token", .wire = Wire("Feve")},
      {.name = "wrong token", .wire = Wire("Feve:guess")},
      {.name = "partial token", .wire = Wire("Feve:s3cre")},
      {.name = "token and more", .wire = Wire("Feve:s3cretX")},
      {.name = "random bytes", .wire = Wire(noise)},
      {.name = "a 4-byte huge length", .wire = {0xFF, 0xFF, 0xFF, 0x7F}, .silent = true},
      {.name = "a line over 64 KiB", .wire = Bytes(Server::kMaxLine + 10, 'F')},
  };
  for (const Case& c : cases) {
    RawUser u(port);
    (void)u.conn->WriteAll(c.wire);
    if (c.silent) {
      AwaitPending(1);
      EXPECT_EQ(u.Next(100ms), "<timeout>") << c.name;
      clock.Advance(11s);
    }
    EXPECT_EQ(u.Next(), "<closed>") << c.name;
  }
  EXPECT_TRUE(server->UserNames().empty());
  FSClient ok("127.0.0.1", ":" + std::to_string(port), "eve", clock);
  ok.Token = "s3cret";
  ok.Start();
  ASSERT_TRUE(WaitUntil([&] { return ok.GetState() == ClientState::Connected; }));
  EXPECT_NE(server->Find("eve"), nullptr);
}

TEST_F(ServerTest, SeventeenthUserIsRefused) {
  StartServer();
  std::vector<std::unique_ptr<RawUser>> users;
  for (int i = 0; i < Server::kDefaultMaxUsers; ++i) {
    users.push_back(std::make_unique<RawUser>(port));
    users.back()->Send("Fu" + std::to_string(i));
    ASSERT_EQ(users.back()->Next(), "H") << i;
  }
  RawUser last(port);
  last.Send("Fu16");
  EXPECT_EQ(last.Next(), "<closed>");
}

// The tasks of this process.
int Threads() {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// Room for n more open files, raising the soft limit when the hard one allows.
bool RoomForFiles(rlim_t n) {
  rlimit l{};
  getrlimit(RLIMIT_NOFILE, &l);
  if (l.rlim_cur >= n + 256) return true;
  l.rlim_cur = std::min(l.rlim_max, n + 256);
  return setrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur >= n + 256;
}

// Users that come through a tunnel all arrive from 127.0.0.1, as a flood of silent connections does: a newcomer
// closes the oldest connection that has sent nothing, so a user's hello gets through, and one that has begun
// to speak keeps its place.
TEST_F(ServerTest, AFullPendingSetClosesItsOldestSilentConnection) {
  StartServer();
  constexpr int kSilent = 2000;
  constexpr int kPerAddress = Server::kDefaultMaxPendingPerAddress;
  // Both ends of every connection live in this process until the server closes its own.
  ASSERT_TRUE(RoomForFiles(2 * kSilent + 64)) << "too few open files allowed";
  const int threadsBefore = Threads();
  // A connect the kernel resets under the flood is a connection closed at once.
  auto closedOf = [](const std::vector<int>& fds) {
    return static_cast<int>(std::count_if(fds.begin(), fds.end(), [](int fd) { return fd < 0 || PeerClosed(fd); }));
  };
  auto closeAll = [](std::vector<int>& fds) {
    for (int fd : fds)
      if (fd >= 0) close(fd);
    fds.clear();
  };

  const int talker = DialFrom(1, port);
  ASSERT_GE(talker, 0);
  ASSERT_EQ(send(talker, "Fte", 3, 0), 3);  // half a hello
  AwaitPending(1);
  std::vector<int> flood;
  for (int i = 0; i < kSilent; ++i) flood.push_back(DialFrom(1, port));
  ASSERT_TRUE(WaitUntil([&] { return closedOf(flood) == kSilent - (kPerAddress - 1); })) << closedOf(flood);
  EXPECT_EQ(server->Pending(), kPerAddress);
  EXPECT_FALSE(PeerClosed(flood.back()));  // the newest wait
  EXPECT_FALSE(PeerClosed(talker));
  EXPECT_LE(Threads(), threadsBefore + Server::kDefaultMaxPending);

  const auto start = std::chrono::steady_clock::now();
  RawUser u(port);  // from 127.0.0.1 too
  u.Send("Fkim");
  EXPECT_EQ(u.Next(), "H");
  if (!kSanitized) {
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  }
  ASSERT_EQ(send(talker, "d\r\n", 3, 0), 3);
  LineSocket t(talker, 100);
  Bytes line;
  ASSERT_EQ(t.ReadLine(line, 5000ms), LineSocket::Status::Line);
  EXPECT_EQ(line, Bytes{'H'});
  closeAll(flood);

  // From ten addresses the bound of all holds, the oldest making room wherever they came from.
  for (int i = 0; i < kSilent; ++i) flood.push_back(DialFrom(10 + i % 10, port));
  ASSERT_TRUE(WaitUntil([&] { return closedOf(flood) == kSilent - Server::kDefaultMaxPending; }));
  EXPECT_EQ(server->Pending(), Server::kDefaultMaxPending);
  clock.Advance(11s);  // their hellos are overdue
  ASSERT_TRUE(WaitUntil([&] { return server->Pending() == 0 && closedOf(flood) == kSilent; }));
  closeAll(flood);

  // Only when every waiting connection has spoken is a newcomer closed at once.
  std::vector<int> talkers;
  for (int i = 0; i < kPerAddress; ++i) {
    talkers.push_back(DialFrom(3, port));
    ASSERT_EQ(send(talkers.back(), "F", 1, 0), 1);
  }
  AwaitPending(kPerAddress);
  std::vector<int> late = {DialFrom(3, port)};
  ASSERT_TRUE(WaitUntil([&] { return closedOf(late) == 1; }));
  EXPECT_EQ(closedOf(talkers), 0);
  closeAll(talkers);
  closeAll(late);
}

TEST(ServerClient, SendMessageRefusesOverNineThousand) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Client c("x", std::make_unique<LineSocket>(fds[0], 100), "t", 0);
  for (int i = 0; i <= 9000; ++i) ASSERT_OK(c.SendMessage({'a'})) << i;
  EXPECT_EQ(c.SendMessage({'a'}).Text(), "buffer full");
  close(fds[1]);
}

TEST_F(ServerTest, FSClientConnectsExchangesAndLeaves) {
  server->SetMappings({{'E', [](memory::ShareUser& u, memory::ShareServer&, std::span<const uint8_t> m) {
                          Bytes reply(m.begin(), m.end());
                          reply[0] = 'R';
                          return u.SendMessage(reply);
                        }}});
  StartServer();
  FSClient c("127.0.0.1", ":" + std::to_string(port), "fay", clock);
  std::atomic<bool> welcomed{false};
  c.OnConnect = [&] { welcomed = true; };
  std::atomic<int> custom{0};
  c.CustomHandler['Z'] = [&](std::span<const uint8_t>) { custom++; };
  c.Start();
  ASSERT_TRUE(WaitUntil([&] { return c.GetState() == ClientState::Connected; }));
  // The client is connected while its OnConnect runs, so the flag may follow the state a moment later.
  EXPECT_TRUE(WaitUntil([&] { return welcomed.load(); }));
  EXPECT_STREQ(fsclient::StateText(c.GetState()), "Connected");
  EXPECT_EQ(c.State(), memory::RemoteSyncClient::kConnected);

  Bytes payload{'E', 0x00, 0xFF, 0x0D, 0x0A, 'x'};
  c.PutOutgoing(payload);
  auto got = c.Incoming.PopWait(5000ms);
  ASSERT_TRUE(got);
  payload[0] = 'R';
  EXPECT_EQ(*got, payload);

  c.PutOutgoing(B("Zall"));  // broadcast back to us, taken by the custom handler
  ASSERT_TRUE(WaitUntil([&] { return custom == 1; }));

  c.Stop();
  EXPECT_EQ(c.GetState(), ClientState::DisconnectedByRequest);
  EXPECT_FALSE(c.Connected);
  ASSERT_TRUE(WaitUntil([&] { return server->Find("fay") == nullptr; }));
}

// A hand-made server, to see exactly what the client answers.
class RawListener {
 public:
  RawListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~RawListener() { close(fd_); }
  void Listen() { listen(fd_, 4); }
  std::unique_ptr<LineSocket> Accept() { return std::make_unique<LineSocket>(accept(fd_, nullptr, nullptr), 1 << 20); }
  int Port() const { return port_; }

 private:
  int fd_;
  int port_;
};

std::string ReadMessage(LineSocket& s) {
  Bytes line;
  for (int i = 0; i < 250; ++i) {
    auto st = s.ReadLine(line, 20ms);
    if (st == LineSocket::Status::Line) {
      auto m = ffpak::FFUnpack(line);
      return std::string(m.begin(), m.end());
    }
    if (st != LineSocket::Status::Timeout) return "<closed>";
  }
  return "<timeout>";
}

TEST(FSClientProtocol, AnswersKeepAliveAndEndsOnBye) {
  RawListener listener;
  listener.Listen();
  StepClock clock;
  FSClient c("127.0.0.1", ":" + std::to_string(listener.Port()), "gus", clock);
  c.Start();
  auto peer = listener.Accept();
  EXPECT_EQ(ReadMessage(*peer), "Fgus");
  ASSERT_OK(peer->WriteAll(Wire("H")));
  ASSERT_TRUE(WaitUntil([&] { return c.GetState() == ClientState::Connected; }));
  ASSERT_OK(peer->WriteAll(Wire("L")));
  EXPECT_EQ(ReadMessage(*peer), std::string("I\0", 2));
  ASSERT_OK(peer->WriteAll(Wire("")));  // empty messages are dropped
  ASSERT_OK(peer->WriteAll(Wire("K")));
  ASSERT_TRUE(WaitUntil([&] { return c.GetState() == ClientState::DisconnectedByRequest; }));
  EXPECT_FALSE(c.Connected);
  EXPECT_EQ(c.Incoming.Size(), 0u);
}

TEST(FSClientProtocol, WrongWelcomeIsAProtocolError) {
  RawListener listener;
  listener.Listen();
  StepClock clock;
  FSClient c("127.0.0.1", ":" + std::to_string(listener.Port()), "hal", clock);
  std::thread peerTask([&] {
    auto peer = listener.Accept();
    ReadMessage(*peer);
    (void)peer->WriteAll(Wire("Wrong"));
    ReadMessage(*peer);
  });
  std::vector<ClientState> seen;
  for (int i = 0; i < 1000 && c.Do(); ++i)
    if (seen.empty() || seen.back() != c.GetState()) seen.push_back(c.GetState());
  peerTask.join();
  EXPECT_NE(std::find(seen.begin(), seen.end(), ClientState::ProtocolError), seen.end());
  EXPECT_EQ(c.GetState(), ClientState::DisconnectedByRequest);
}

TEST(FSClientProtocol, TenRefusedDialsEndDisconnected) {
  RawListener closedPort;  // bound, never listening: every dial is refused
  StepClock clock;
  FSClient c("127.0.0.1", ":" + std::to_string(closedPort.Port()), "ivy", clock);
  int steps = 0;
  bool sawFailure = false;
  while (c.Do() && steps < 100) {
    ++steps;
    sawFailure |= c.GetState() == ClientState::SocketFailure;
  }
  EXPECT_TRUE(sawFailure);
  EXPECT_EQ(c.GetState(), ClientState::DisconnectedByRequest);
  EXPECT_EQ(clock.Slept(), 9 * FSClient::kRetryWait);  // nine waits between ten dials
}

// Sockets in TCP state `state` (8: CLOSE-WAIT) whose peer is on port `port`.
int SocketsToPortInState(int port, int state) {
  std::ifstream f("/proc/net/tcp");
  std::string line;
  std::getline(f, line);
  int n = 0;
  while (std::getline(f, line)) {
    std::istringstream row(line);
    std::string slot, local, remote, st;
    row >> slot >> local >> remote >> st;
    if (std::stoi(remote.substr(remote.find(':') + 1), nullptr, 16) == port && std::stoi(st, nullptr, 16) == state) n++;
  }
  return n;
}

// A socket its owner keeps after the end (as the service's transport does) has still ended both ways.
TEST(LineSocketEnd, PeerCloseAndOverlongLinesShutTheConnectionDown) {
  RawListener listener;
  listener.Listen();
  Bytes line;
  auto closedByPeer = LineSocket::Dial("127.0.0.1", listener.Port(), 1024);
  ASSERT_OK(closedByPeer);
  listener.Accept().reset();
  ASSERT_TRUE(WaitUntil([&] { return (*closedByPeer)->ReadLine(line, 20ms) == LineSocket::Status::Closed; }));
  EXPECT_TRUE(WaitUntil([&] { return SocketsToPortInState(listener.Port(), 8) == 0; }));

  auto overlong = LineSocket::Dial("127.0.0.1", listener.Port(), 1024);
  ASSERT_OK(overlong);
  auto peer = listener.Accept();
  ASSERT_OK(peer->WriteAll(Bytes(2000, 'a')));
  ASSERT_TRUE(WaitUntil([&] { return (*overlong)->ReadLine(line, 20ms) == LineSocket::Status::TooLong; }));
  EXPECT_TRUE(WaitUntil([&] { return PeerClosed(peer->Fd()); }));  // its sends fail rather than fill a queue
}

}  // namespace
}  // namespace kestrodyn::fastserv
