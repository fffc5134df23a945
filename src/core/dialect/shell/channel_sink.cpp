// The host-file sink of shell output channels.
#include "core/dialect/shell/channel_sink.h"

#include "files/host.h"
#include "files/path.h"

namespace kestrodyn::shell {

// Buffers the output of opened channels in memory and appends it to their host files. Open
// registers a channel, DOSPRINT collects its bytes and flushes at kFlushBytes, and Close writes
// the rest and reports what went wrong on the way. A channel that is not registered goes to the
// next handler, outside the lock. Each access to the map holds mu_, and FlushLocked expects its
// caller to hold it.
std::shared_ptr<ChannelSink> ChannelSink::Installed() {
  static std::mutex installMu;
  // Makes the check and the installation one step, so that two callers at once cannot each put a
  // sink in the hook.
  const std::lock_guard lock(installMu);
  auto current = apple2helpers::GetDOSFiles();
  if (auto mine = std::dynamic_pointer_cast<ChannelSink>(current)) return mine;
  auto sink = std::make_shared<ChannelSink>(std::move(current));
  apple2helpers::SetDOSFiles(sink);
  return sink;
}

// Character output splits the channel into folder and name the same way.
std::string ChannelSink::Key(const std::string& hostpath) {
  return files::GetPath(hostpath) + "/" + files::GetFilename(hostpath);
}

void ChannelSink::Open(const std::string& hostpath, size_t existingBytes) {
  const std::lock_guard lock(mu_);
  Channel& c = channels_[Key(hostpath)];
  (void)FlushLocked(c);
  c = Channel{};
  c.hostpath = hostpath;
  c.size = existingBytes;
}

Error ChannelSink::FlushLocked(Channel& c) {
  if (c.pending.empty() || c.hostpath.empty()) return {};
  Error err = files::WriteString(c.hostpath, c.pending, true);
  // Cleared even after a failed write: the bytes are not tried again, and failed keeps the fact
  // for Close.
  c.pending.clear();
  if (err) c.failed = true;
  return err;
}

Error ChannelSink::Flush(const std::string& hostpath) {
  const std::lock_guard lock(mu_);
  const auto it = channels_.find(Key(hostpath));
  if (it == channels_.end()) return {};
  return FlushLocked(it->second) ? Error("I/O ERROR") : Error();
}

Error ChannelSink::Close(const std::string& hostpath) {
  const std::lock_guard lock(mu_);
  const auto it = channels_.find(Key(hostpath));
  if (it == channels_.end()) return {};
  (void)FlushLocked(it->second);
  const bool failed = it->second.failed;
  const bool dropped = it->second.dropped;
  channels_.erase(it);
  if (failed) return Error("I/O ERROR");
  if (dropped) return Error("DISK FULL");
  return {};
}

bool ChannelSink::Owns(const std::string& hostpath) {
  const std::lock_guard lock(mu_);
  return channels_.contains(Key(hostpath));
}

bool ChannelSink::DOSPRINT(const std::string& path, const std::string& file, std::span<const uint8_t> bytes) {
  {
    const std::lock_guard lock(mu_);
    const auto it = channels_.find(path + "/" + file);
    if (it != channels_.end()) {
      Channel& c = it->second;
      for (const uint8_t b : bytes) {
        // size starts at the file's existing bytes, so the limit is for the whole file and not for
        // this session's output.
        if (c.size >= kMaxFileBytes) {
          c.dropped = true;
          break;
        }
        c.pending.push_back(static_cast<char>(b));
        ++c.size;
      }
      if (c.pending.size() >= kFlushBytes) (void)FlushLocked(c);
      return true;
    }
  }
  return next_ && next_->DOSPRINT(path, file, bytes);
}

void ChannelSink::DOSCLOSE(const std::string& path, const std::string& file) {
  const std::string hostpath = path + "/" + file;
  // Owns and Close each lock mu_, which is not recursive, so it must not be held here.
  if (Owns(hostpath)) {
    (void)Close(hostpath);
    return;
  }
  if (next_) next_->DOSCLOSE(path, file);
}

bool ChannelSink::DribbleActive() { return next_ && next_->DribbleActive(); }

void ChannelSink::DOSDRIBBLEDATA(std::span<const uint8_t> bytes) {
  if (next_) next_->DOSDRIBBLEDATA(bytes);
}

}  // namespace kestrodyn::shell
