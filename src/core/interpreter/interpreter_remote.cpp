// Remote sessions: this slot views a slot shared elsewhere. A receiver task
// steps the connection and applies snapshots, batches of changes and audio;
// the memory map sends this slot's input cells back.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "base/clock.h"
#include "base/thread_name.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "encoding/mempak/mempak.h"
#include "fastserv/client/fs_client.h"
#include "fmt/kfmt.h"
#include "freeze/freeze_state.h"
#include "utils/gzip.h"

namespace kestrodyn::interpreter {

namespace {

using namespace std::chrono_literals;

// Connects this slot to one on another host and applies what that host sends. ConnectRemote drives
// the client itself until it is connected or gives up, then starts the receiver thread, which
// steps it from there on. Each message's first byte selects a snapshot, a batch of memory changes
// or audio. Both sides use remote_, so it is read and replaced under remoteMutex_, mostly by
// copying the pointer and releasing the lock before the client is used. To end a running session,
// EndRemote raises needRemoteKill_ and waits while the receiver takes it down.
constexpr int64_t kLayerStateCell = memory::cell::LayerState;
constexpr int64_t kAudioTriggerCell = memory::cell::AudioTrigger;
// In a 'B' message, a record that starts with this byte carries a run of words; any other start is
// a single change.
constexpr int kBlockRecord = 0x18;
// The most bytes handed to the decoder for one change; near the end of a message it gets fewer.
constexpr size_t kLongestChange = 13;
// How long a batch waits for the slot to take a layer-state change, and how
// long EndRemote waits for the receiver: neither blocks for good.
constexpr auto kLayerStateWait = 2s;
constexpr auto kEndWait = 5s;
constexpr auto kConnectWait = 20s;
// A slot's state with room to spare (its memory image is 8 MiB); past it nothing more is inflated.
constexpr size_t kMaxSnapshotBytes = 16u << 20;


// Reads three bytes, highest first: 00 01 02 gives 258. The caller must have checked that i + 2 is
// inside the span.
uint32_t Read24(std::span<const uint8_t> b, size_t i) {
  return (uint32_t{b[i]} << 16) | (uint32_t{b[i + 1]} << 8) | b[i + 2];
}

std::string ViewerName() {
  const char* user = std::getenv("USER");
  return user && *user ? user : "viewer";
}

}  // namespace

// Blocks the caller until the connection is made or given up. A session already open is ended
// first.
void Interpreter::ConnectRemote(const std::string& ip, const std::string& port, int64_t slotid,
                                const std::string& token) {
  if (children_) {
    children_->ConnectRemote(ip, port, slotid, token);
    return;
  }
  if (remote_) EndRemote();
  auto client = std::make_shared<fsclient::FSClient>(ip, port, ViewerName(), clock_);
  // The host's own token: this installation's would be handed to whoever listens there.
  client->Token = token;
  client->OnConnect = [this] { OnRemoteConnect(); };
  {
    const std::lock_guard lock(remoteMutex_);
    remote_ = client;
  }
  // Set before the client is first stepped, because OnRemoteConnect sends this index to the host.
  remoteIndex_ = slotid;
  // A host that takes the connection but never welcomes us must not hold
  // the slot for good.
  const auto until = std::chrono::steady_clock::now() + kConnectWait;
  for (;;) {
    const auto s = client->GetState();
    if (s == fsclient::ClientState::Connected || s == fsclient::ClientState::DisconnectedByRequest) break;
    // Quit only asks. The Do below still has to run for the client to reach DisconnectedByRequest,
    // which ends the loop.
    if (std::chrono::steady_clock::now() > until) client->Quit.store(true);
    client->Do();
  }
  if (client->GetState() != fsclient::ClientState::Connected) {
    // Never claim a connection that was not made; the slot keeps its state.
    {
      const std::lock_guard lock(remoteMutex_);
      remote_.reset();
    }
    // Takes the client away from the memory map as well, which OnRemoteConnect may already have
    // given it.
    memory_.SetMemorySync(static_cast<int>(memIndex_ % 10), 0, nullptr);
    PutStr("Connection failed.\r\n");
    return;
  }
  remoteStart_ = Now();
  remoteMessages_ = remoteBytes_ = 0;
  remotePages_.fill(0);
  // Cleared before the new receiver starts, or a request left from an earlier session would end
  // this one at once.
  needRemoteKill_.store(false);
  PutStr("Connected.\r\n");
  SetState(EntityState::REMOTE);
  // A thread that has finished stays joinable until it is joined, so this also collects a receiver
  // that ended by itself.
  if (receiver_.joinable()) {
    receiver_.request_stop();
    receiver_.join();
  }
  // Raised here rather than in the thread, so an EndRemote that comes before the thread has run
  // still sees a receiver to wait for.
  receiverRunning_.store(true);
  receiver_ = std::jthread([this](std::stop_token stop) {
    NameThisThread("slot" + std::to_string(memIndex_) + "-remote");
    remoteReceiver(stop);
  });
}

void Interpreter::OnRemoteConnect() {
  PutStr("OK.\r\n");
  std::shared_ptr<fsclient::FSClient> client;
  {
    const std::lock_guard lock(remoteMutex_);
    client = remote_;
  }
  if (!client) return;
  // Asks for the slot with two bytes, '@' and the index as a character: slot 3 sends "@3".
  if (client->GetState() == fsclient::ClientState::Connected)
    client->Outgoing.TryPush({'@', static_cast<uint8_t>('0' + remoteIndex_)});
  client->SetRIndex(static_cast<int>(remoteIndex_));
  memory_.SetMemorySync(static_cast<int>(memIndex_ % 10), static_cast<int>(remoteIndex_), client);
}

void Interpreter::remoteReceiver(std::stop_token stop) {
  try {
    std::shared_ptr<fsclient::FSClient> client;
    {
      const std::lock_guard lock(remoteMutex_);
      client = remote_;
    }
    while (!stop.stop_requested()) {
      // When the client gives up by itself, remote_ stays set; EndRemote clears it through its
      // branch for a receiver that is not running.
      if (!client || !client->Do()) break;
      if (needRemoteKill_.load()) {
        client->Quit.store(true);
        // Gives the client up to 16 more steps to act on Quit before it is dropped.
        for (int i = 0; i < 16 && client->Do(); i++) {
        }
        {
          const std::lock_guard lock(remoteMutex_);
          remote_.reset();
        }
        memory_.SetMemorySync(static_cast<int>(memIndex_ % 10), 0, nullptr);
        SetState(EntityState::STOPPED);
        break;
      }
      if (client->GetState() != fsclient::ClientState::Connected) continue;
      // Do waited on the socket already: take what arrived without waiting.
      while (auto m = client->Incoming.TryPop()) {
        remoteMessages_++;
        remoteBytes_ += static_cast<int64_t>(m->size());
        if (settings::TRACENET.load(std::memory_order_relaxed) && remoteMessages_ % 100 == 0) {
          const auto secs = std::chrono::duration_cast<std::chrono::seconds>(Now() - remoteStart_).count();
          // Keeps the rate from being divided by zero seconds.
          if (secs >= 1)
            kfmt::Printf("** Average throughout = %d Bps, average packet size = %d bytes\n", remoteBytes_ / secs,
                         remoteBytes_ / remoteMessages_);
        }
        ApplyRemoteMessage(*m);
        // Checked between messages too, so a long queue does not hold up the end of the session.
        if (needRemoteKill_.load() || stop.stop_requested()) break;
      }
    }
  } catch (...) {
    kfmt::Printf("remote session: receiver ended by an exception\n");
  }
  needRemoteKill_.store(false);
  // Lowered last, because EndRemote returns as soon as it sees this; by then the kill request is
  // already cleared.
  receiverRunning_.store(false);
}

// A malformed message is dropped at the point where decoding fails, and changes applied before
// that point stay. Unknown kinds are ignored.
void Interpreter::ApplyRemoteMessage(std::span<const uint8_t> m) {
  if (m.empty()) return;
  const int slot = static_cast<int>(memIndex_ % 10);
  const auto rest = m.subspan(1);
  switch (m[0]) {
    case 'A': {
      auto bytes = utils::UnGZIPBytes(rest, kMaxSnapshotBytes);
      if (!bytes) return;
      freeze::FreezeState st = freeze::NewEmptyState(&clock_);
      if (st.LoadFromBytes(*bytes)) return;
      // A peer's snapshot never chooses this slot's boot disks.
      (void)st.Apply(*this, freeze::Origin::Remote);
      return;
    }
    case 'B': {
      // Records begin after the first three bytes of the body, so a message no longer than that
      // changes nothing.
      size_t i = 3;
      while (i < rest.size()) {
        if (rest[i] == kBlockRecord) {
          // A run has a four-byte header, the marker and a 24-bit length, then its data: a length
          // of 10 makes a record of 14 bytes. Both bounds are checked before subspan, which does
          // not check them itself.
          if (i + 4 > rest.size()) return;
          const size_t len = Read24(rest, i + 1);
          if (i + 4 + len > rest.size()) return;
          auto block = mempak::DecodeBlock(rest.subspan(i + 4, len));
          if (block.error) return;
          // A run that leaves this slot's area would write another slot.
          if (block.address < 0 ||
              block.address + static_cast<int64_t>(block.words.size()) > int64_t{memory::kSlotWords}) {
            i += 4 + len;
            continue;
          }
          memory_.BlockWrite(int64_t{slot} * memory::kSlotWords + block.address, block.words);
          i += 4 + len;
          continue;
        }
        const auto change = mempak::Decode(rest.subspan(i, std::min(kLongestChange, rest.size() - i)));
        // A length of zero would leave i where it is and the loop would never end.
        if (change.error || change.length <= 0) return;
        i += static_cast<size_t>(change.length);
        // Reduced to an offset within one slot's area; the slot written is this one, whatever slot
        // the address came from.
        const int64_t a = change.address % memory::kSlotWords;
        // Counts changes in pages of 256 cells over the first 65536: offset 0x2000 counts for page
        // 32.
        if (a < 0x10000) remotePages_[static_cast<size_t>(a / 256)]++;
        const int off = static_cast<int>(a);
        // The read is repeated here for its effect on the slot, and its value is dropped.
        if (change.read) {
          (void)memory_.ReadInterpreterMemory(slot, off);
          continue;
        }
        // These cells belong to this side, so the host's values must not overwrite them.
        if (memory::cell::ViewerOwned(a)) continue;
        if (a == kAudioTriggerCell || (a >= 0x2000 && a < 0x6000)) {
          memory_.WriteInterpreterMemory(slot, off, change.value);
        } else {
          memory_.WriteInterpreterMemorySilent(slot, off, change.value);
        }
        if (a == kLayerStateCell && change.value != 0) {
          // Holds back the rest of the batch until the slot has set the cell back to 0, so later
          // changes do not overtake this one. After two seconds, or on a kill request, the batch
          // goes on anyway.
          const int64_t until = clock_.NowNanos() + std::chrono::nanoseconds(kLayerStateWait).count();
          while (memory_.ReadInterpreterMemorySilent(slot, off) != 0 && clock_.NowNanos() < until &&
                 !needRemoteKill_.load())
            clock_.Sleep(1ms);
        }
      }
      return;
    }
    case 'E': {
      auto words = mempak::UnpackSliceUints(rest);
      if (!words || words->empty()) return;
      // The first word is the rate and the remaining words are the packed audio.
      const int rate = static_cast<int>((*words)[0]);
      memory_.DirectSendAudioPacked(slot, std::vector<uint64_t>(words->begin() + 1, words->end()), rate);
      return;
    }
    default:
      return;
  }
}

void Interpreter::EndRemote() {
  if (children_) {
    children_->EndRemote();
    return;
  }
  if (!receiverRunning_.load()) {
    // The client gave up on its own: nothing to wait for.
    std::shared_ptr<fsclient::FSClient> client;
    {
      const std::lock_guard lock(remoteMutex_);
      // Swapped out under the lock, so the client's last reference is not released while the lock
      // is held.
      client.swap(remote_);
    }
    if (client) memory_.SetMemorySync(static_cast<int>(memIndex_ % 10), 0, nullptr);
    return;
  }
  // Raised before the wait starts; the receiver sees it between client steps or between messages.
  // The thread is not joined here but by the next ConnectRemote.
  needRemoteKill_.store(true);
  const auto until = std::chrono::steady_clock::now() + kEndWait;
  while (receiverRunning_.load() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
}

// False once the connection has dropped, even while remote_ still holds the client.
bool Interpreter::IsRemote() {
  const std::lock_guard lock(remoteMutex_);
  return remote_ && remote_->GetState() == fsclient::ClientState::Connected;
}

// Without a connection the message is dropped silently.
void Interpreter::sendRemote(std::vector<uint8_t> message) {
  std::shared_ptr<fsclient::FSClient> client;
  {
    const std::lock_guard lock(remoteMutex_);
    client = remote_;
  }
  if (client && client->GetState() == fsclient::ClientState::Connected) client->Outgoing.TryPush(std::move(message));
}

namespace {
// One byte of kind followed by the text with no terminator: 'S' with "RUN\r" makes five bytes.
std::vector<uint8_t> Message(char kind, const std::string& text) {
  std::vector<uint8_t> m(text.size() + 1);
  m[0] = static_cast<uint8_t>(kind);
  std::copy(text.begin(), text.end(), m.begin() + 1);
  return m;
}
}  // namespace

// Adds the carriage return that SendRemoteText leaves out. The result is 0 whether or not the
// message went out.
int64_t Interpreter::SendRemoteCommand(const std::string& command) {
  sendRemote(Message('S', command + "\r"));
  return 0;
}
int64_t Interpreter::SendRemoteText(const std::string& text) {
  sendRemote(Message('Q', text));
  return 0;
}
int64_t Interpreter::TransferRemoteControl(const std::string& target) {
  sendRemote(Message('M', target));
  return 0;
}
int64_t Interpreter::SetControlProfile(const std::string& target, const std::string& profile) {
  sendRemote(Message('O', target + ":" + profile));
  return 0;
}

// Takes up to n of the oldest messages out of the queue, so each is handed out once. Senders and
// texts come back in two lists that match by index.
std::pair<std::vector<std::string>, std::vector<std::string>> Interpreter::GetChatMessages(int n) {
  std::pair<std::vector<std::string>, std::vector<std::string>> out;
  const std::lock_guard lock(chatMutex_);
  for (int i = 0; i < n && !chatMessages_.empty(); i++) {
    out.first.push_back(std::move(chatMessages_.front().Sender));
    out.second.push_back(std::move(chatMessages_.front().Message));
    chatMessages_.pop_front();
  }
  return out;
}

}  // namespace kestrodyn::interpreter
