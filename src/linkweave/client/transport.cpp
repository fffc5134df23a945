// The service connection: frames out under a write lock, frames in on one receiving task.
#include "linkweave/client/transport.h"

#include "base/thread_name.h"
#include "fmt/kfmt.h"

namespace kestrodyn::lwclient {

namespace {
using namespace std::chrono_literals;
}

// The task starts in the constructor's body, when all members are initialised, because Receive
// uses the connection, the mutex and the handler map at once.
Transport::Transport(std::unique_ptr<LineSocket> conn) : conn_(std::move(conn)) {
  receiver_ = std::jthread([this] {
    NameThisThread("link-receiver");
    Receive();
  });
}

Transport::~Transport() { Close(); }

Result<std::unique_ptr<Transport>> Transport::Dial(const std::string& host, int port) {
  auto conn = LineSocket::Dial(host, port, kMaxFrame);
  if (!conn.Ok()) return conn.Err();
  return std::make_unique<Transport>(std::move(conn).Value());
}

Error Transport::Send(const linkweave::LinkWeaveBundle& b) {
  // Marshalling comes first, so a bundle with a bad ID is refused without touching the connection.
  auto wire = b.MarshalBinary();
  if (!wire.Ok()) return wire.Err();
  if (!IsConnected()) return Error("Not connected");
  std::lock_guard lock(writeMu_);
  if (Error err = conn_->WriteAll(*wire)) {
    // A failed write may have left part of a frame on the wire, so later sends are refused and
    // Receive stops at its next loop test.
    connected_.store(false);
    return err;
  }
  return {};
}

// Handlers run on this task, so no frame is read while one runs: a handler that waits in NextReply
// can only get a reply queued earlier. An exception from a handler ends the loop and marks the
// connection as down.
void Transport::Receive() {
  try {
    std::vector<uint8_t> line;
    while (connected_.load()) {
      auto st = conn_->ReadLine(line, 50ms);
      if (st == LineSocket::Status::Timeout) continue;
      if (st != LineSocket::Status::Line) break;
      linkweave::LinkWeaveBundle b;
      if (b.UnmarshalBinary(line)) continue;
      Handler h;
      {
        // The handler is copied out and called without mu_, which is not recursive; a handler may
        // therefore call Handle, Subscribe or DropReplies without deadlock.
        std::lock_guard lock(mu_);
        if (auto it = handlers_.find(b.ID); it != handlers_.end()) h = it->second;
      }
      if (h) {
        h(b);
        continue;
      }
      std::lock_guard lock(mu_);
      // The 65th unread reply pushes out the oldest.
      if (replies_.size() >= kReplyRoom) replies_.pop_front();  // nobody asked for these
      replies_.push_back(std::move(b));
      replyReady_.notify_one();
    }
  } catch (...) {
    kfmt::Printf("lwclient: receiving task ended by an exception\n");
  }
  connected_.store(false);
  replyReady_.notify_all();
}

std::optional<linkweave::LinkWeaveBundle> Transport::NextReply(std::chrono::milliseconds wait) {
  std::unique_lock lock(mu_);
  // Losing the connection also ends the wait, but replies already queued are still handed out. An
  // empty result means time ran out or the connection is down with nothing left; IsConnected tells
  // which.
  if (!replyReady_.wait_for(lock, wait, [&] { return !replies_.empty() || !connected_.load(); })) return std::nullopt;
  if (replies_.empty()) return std::nullopt;
  auto b = std::move(replies_.front());
  replies_.pop_front();
  return b;
}

void Transport::DropReplies() {
  std::lock_guard lock(mu_);
  replies_.clear();
}

void Transport::Handle(const std::string& code, Handler h) {
  std::lock_guard lock(mu_);
  handlers_[code] = std::move(h);
}

void Transport::Subscribe(const std::string& channel) {
  std::lock_guard lock(mu_);
  subscriptions_.insert(channel);
}

void Transport::Unsubscribe(const std::string& channel) {
  std::lock_guard lock(mu_);
  subscriptions_.erase(channel);
}

bool Transport::Subscribed(const std::string& channel) const {
  std::lock_guard lock(mu_);
  return subscriptions_.count(channel) > 0;
}

void Transport::Close() {
  connected_.store(false);
  // Shutdown comes before the join because it frees a receiver blocked in ReadLine.
  if (conn_) conn_->Shutdown();
  // A handler may call Close on the receiving task, which cannot join itself.
  if (receiver_.joinable() && receiver_.get_id() != std::this_thread::get_id()) receiver_.join();
}

}  // namespace kestrodyn::lwclient
