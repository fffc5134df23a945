// The fast socket client's state machine.
#include "fastserv/client/fs_client.h"

#include "base/thread_name.h"
#include "encoding/ffpak/ffpak.h"
#include "fmt/kfmt.h"

namespace kestrodyn::fsclient {

namespace {

using namespace std::chrono_literals;

// Keeps one line-based connection to a server going by stepping a state machine: each Do call acts
// on state_ and stores the next state, and Run repeats it until Do returns false. While connected,
// Exchange first writes what waits in Outgoing, then passes received lines to Handle, which deals
// with protocol codes, then custom handlers, then Incoming. Other threads steer through the
// atomics and queues; conn_ and tries_ have no lock and belong to the task that steps the machine.
constexpr auto kReadWait = 20ms;
constexpr auto kWelcomeWait = 50ms;
constexpr auto kPutWait = 1000ms;

}  // namespace

const char* StateText(ClientState s) {
  switch (s) {
    case ClientState::NewConnection: return "New Connection";
    case ClientState::CreatingSocket: return "Creating Socket";
    case ClientState::WaitingForRetry: return "Waiting for retry";
    case ClientState::SocketFailure: return "Socket failure";
    case ClientState::SendingHandshake: return "Sending handshake";
    case ClientState::WaitingForWelcome: return "Waiting for welcome";
    case ClientState::Connected: return "Connected";
    case ClientState::Error: return "Error";
    case ClientState::ShutdownRequested: return "Shutdown requested";
    case ClientState::DisconnectedByRequest: return "Disconnected by request";
    case ClientState::ProtocolError: return "Protocol error";
  }
  return "Unknown";
}

FSClient::FSClient(std::string host, std::string service, std::string name, Clock& clock)
    : Host(std::move(host)), Service(std::move(service)), Name(std::move(name)), clock_(clock) {}

FSClient::~FSClient() { Stop(); }

void FSClient::PutOutgoing(std::vector<uint8_t> message) {
  if (!Outgoing.PushWait(std::move(message), kPutWait)) kfmt::Printf("fsclient: outgoing queue full, message dropped\n");
}

// Dial and welcome failures share one count, which only a welcome or NewConnection resets. With
// kMaxTries at 10, failures 1 to 9 lead to another retry and the tenth gives up for good.
void FSClient::CountFailure() {
  conn_.reset();
  ++tries_;
  state_.store(tries_ >= kMaxTries ? ClientState::SocketFailure : ClientState::WaitingForRetry);
}

// A failed write drops the message and leaves conn_ null with a retry pending, so callers must
// check conn_ before they use it again.
void FSClient::Send(std::span<const uint8_t> message) {
  std::vector<uint8_t> wire;
  ffpak::FFPackInto(message, wire);
  wire.push_back('\r');
  wire.push_back('\n');
  if (conn_->WriteAll(wire)) {
    Connected.store(false);
    conn_.reset();
    state_.store(ClientState::WaitingForRetry);
  }
}

bool FSClient::Do() {
  // DisconnectedByRequest is exempt because Quit stays set: without that, each step would re-enter
  // the shutdown and Do would never return false.
  if (Quit.load() && state_.load() != ClientState::DisconnectedByRequest) state_.store(ClientState::ShutdownRequested);
  switch (state_.load()) {
    case ClientState::NewConnection:
      tries_ = 0;
      state_.store(ClientState::CreatingSocket);
      return true;
    case ClientState::CreatingSocket: {
      std::string host;
      int port = -1;
      lwclient::SplitService(Service, host, port);
      // Only the port is taken from Service; the host to dial is the Host field.
      auto conn = lwclient::LineSocket::Dial(Host, port, kMaxMessage + 16);
      if (!conn.Ok()) {
        CountFailure();
        return true;
      }
      conn_ = std::move(conn).Value();
      state_.store(ClientState::SendingHandshake);
      return true;
    }
    case ClientState::WaitingForRetry:
      clock_.Sleep(kRetryWait);
      state_.store(ClientState::CreatingSocket);
      return true;
    case ClientState::SocketFailure:
      state_.store(ClientState::DisconnectedByRequest);
      return true;
    case ClientState::SendingHandshake: {
      std::string hello = "F" + Name + (Token.empty() ? "" : ":" + Token);
      // Stored before Send, since a failed Send stores WaitingForRetry. The other order would
      // overwrite that and have the welcome step read through a null conn_.
      state_.store(ClientState::WaitingForWelcome);
      Send(std::vector<uint8_t>(hello.begin(), hello.end()));
      return true;
    }
    case ClientState::WaitingForWelcome: {
      std::vector<uint8_t> line;
      auto st = conn_->ReadLine(line, kWelcomeWait);
      // The state is kept, so the next step waits again after Do has looked at Quit.
      if (st == lwclient::LineSocket::Status::Timeout) return true;
      if (st != lwclient::LineSocket::Status::Line) {
        CountFailure();
        return true;
      }
      auto message = ffpak::FFUnpack(line);
      if (message.size() == 1 && message[0] == 'H') {
        tries_ = 0;
        Connected.store(true);
        state_.store(ClientState::Connected);
        if (OnConnect) OnConnect();
      } else {
        state_.store(ClientState::ProtocolError);
      }
      return true;
    }
    case ClientState::Connected:
      Exchange();
      return true;
    case ClientState::Error:
    case ClientState::ProtocolError:
    case ClientState::ShutdownRequested:
      if (conn_) {
        static const uint8_t bye[] = {'K'};
        // If this write fails, Send asks for a retry, but the store of DisconnectedByRequest below
        // overrides it.
        if (state_.load() == ClientState::ShutdownRequested) Send(bye);
        conn_.reset();
      }
      Connected.store(false);
      state_.store(ClientState::DisconnectedByRequest);
      return true;
    case ClientState::DisconnectedByRequest:
      Connected.store(false);
      return false;
  }
  return false;
}

void FSClient::Exchange() {
  if (ReConnect.exchange(false)) {
    conn_.reset();
    Connected.store(false);
    state_.store(ClientState::WaitingForRetry);
    return;
  }
  while (auto out = Outgoing.TryPop()) {
    Send(*out);
    if (!conn_) return;
  }
  std::vector<uint8_t> line;
  // Outgoing's wake fd joins the wait so that a newly queued message need not sit out the full
  // read wait.
  auto st = conn_->ReadLine(line, kReadWait, Outgoing.WakeFd());
  while (st == lwclient::LineSocket::Status::Line) {
    Handle(ffpak::FFUnpack(line));
    // Handle may have left Connected on a 'K' or lost conn_ in a failed ping reply. Past this
    // check only lines already buffered are read, without waiting; then outgoing messages get
    // their turn.
    if (state_.load() != ClientState::Connected || !conn_) return;
    st = conn_->HasLine() ? conn_->ReadLine(line, 0ms) : lwclient::LineSocket::Status::Timeout;
  }
  if (st == lwclient::LineSocket::Status::Closed || st == lwclient::LineSocket::Status::TooLong) {
    conn_.reset();
    Connected.store(false);
    state_.store(ClientState::WaitingForRetry);
  }
}

void FSClient::Handle(std::vector<uint8_t> message) {
  if (message.empty()) return;
  switch (message[0]) {
    case 'H':
    case 'J':
      Connected.store(true);
      return;
    case 'K':
      Connected.store(false);
      state_.store(ClientState::ShutdownRequested);
      conn_.reset();  // the server asked us to go: no bye back
      return;
    case 'L': {
      static const uint8_t ping[] = {'I', 0};
      Send(ping);
      return;
    }
    default:
      break;
  }
  if (auto h = CustomHandler.find(message[0]); h != CustomHandler.end()) {
    h->second(message);
    return;
  }
  // Does not wait for room: this task also serves the socket, so a slow reader of Incoming loses
  // messages instead of stalling the connection.
  if (!Incoming.TryPush(std::move(message))) kfmt::Printf("fsclient: incoming queue full, message dropped\n");
}

void FSClient::Run() {
  try {
    while (Do()) {
    }
  } catch (...) {
    // An exception leaving the thread function would terminate the process, so it becomes the
    // final state instead.
    kfmt::Printf("fsclient: task ended by an exception\n");
    Connected.store(false);
    state_.store(ClientState::DisconnectedByRequest);
  }
}

void FSClient::Start() {
  if (task_.joinable()) return;
  task_ = std::jthread([this] {
    NameThisThread("serve-client");
    Run();
  });
}

// Waits for the current step to end, which may be a retry sleep. Handlers run on this task and
// must not call it, as a thread cannot join itself.
void FSClient::Stop() {
  Quit.store(true);
  if (task_.joinable()) task_.join();
}

}  // namespace kestrodyn::fsclient
