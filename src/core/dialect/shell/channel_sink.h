// Where a shell program's output goes after a Ctrl-D WRITE: the host data
// file the channel names. Character output hands channel bytes to the one
// DOS-file hook of the process; this sink sits in that hook, keeps the bytes
// of the channels it owns, and passes every other channel on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "base/error.h"
#include "core/hardware/apple2helpers/dos_files.h"

namespace kestrodyn::shell {

class ChannelSink final : public apple2helpers::DOSFiles {
 public:
  // A channel's file stops growing here; CLOSE then reports "DISK FULL".
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;
  // Pending bytes are appended to the file at this size, and at Close.
  static constexpr size_t kFlushBytes = size_t{1} << 20;

  explicit ChannelSink(std::shared_ptr<apple2helpers::DOSFiles> next) : next_(std::move(next)) {}

  // The sink in the process's hook, put there in front of whatever was
  // there when it is not there already.
  static std::shared_ptr<ChannelSink> Installed();

  // Channel output to hostpath appends to that file from now on.
  void Open(const std::string& hostpath, size_t existingBytes);
  // Writes what is pending and forgets the channel; "I/O ERROR" when the
  // bytes could not be written, "DISK FULL" when some were dropped.
  Error Close(const std::string& hostpath);
  // Writes what is pending, keeping the channel.
  Error Flush(const std::string& hostpath);
  bool Owns(const std::string& hostpath);

  bool DOSPRINT(const std::string& path, const std::string& file, std::span<const uint8_t> bytes) override;
  void DOSCLOSE(const std::string& path, const std::string& file) override;
  bool DribbleActive() override;
  void DOSDRIBBLEDATA(std::span<const uint8_t> bytes) override;

 private:
  struct Channel {
    std::string hostpath;
    std::string pending;
    size_t size = 0;  // bytes in the file and pending
    bool dropped = false;
    bool failed = false;
  };
  static std::string Key(const std::string& hostpath);
  static Error FlushLocked(Channel& c);

  std::shared_ptr<apple2helpers::DOSFiles> next_;
  std::mutex mu_;  // channels_; slots print from their own tasks
  std::map<std::string, Channel> channels_;
};

}  // namespace kestrodyn::shell
