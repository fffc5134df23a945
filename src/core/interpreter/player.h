// The session player: plays a recording's chunks into a slot forwards or backwards at their recorded times,
// then hands the slot over to the live machine (and a live recording resumes from that point), or back to the
// program that asked for it.
//
//   auto p = interpreter::NewPlayer(interp, "/local/video001.rec", {}, false);  // first block loaded
//   (*p)->Playback();        // on the slot's task; ends at the end, or at a snapshot after RealTimeStop
//   (*p)->SetBackwards(true);  // from another task: the rewind key; the next chunk is read backwards
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/playable.h"
#include "files/file_def.h"
#include "linkweave/link_weave_bundle.h"

namespace kestrodyn::interpreter {

class Interpreter;
class Recorder;

// What the largest chunk inflates to: one raw freeze of a slot.
inline constexpr size_t kPlayerMaxSnapshot = 0x800000;

class Player final : public interfaces::Playable {
 public:
  Player(Interpreter& destination, const std::string& folder, interfaces::ByteBlocks blocks, bool backwards);

  // Playable
  bool IsBackwards() override { return backwards_.load(std::memory_order_relaxed); }
  interfaces::PlayerExitMode Playback() override;
  void SetBackwards(bool backwards) override;

  bool IsPlaying() const { return running_.load(std::memory_order_relaxed); }
  // Off: the end of the playback gives the slot back to the program or prompt that asked for it, instead of
  // handing it over to the live machine.
  void SetHandOver(bool on) { handOver_ = on; }
  void RealTimeStop() { rtNextSync_.store(true, std::memory_order_relaxed); }

  struct Chunk {
    int64_t delay = 0;
    linkweave::LinkWeaveBundle bundle{};
    Error err{};
  };
  Chunk Next();
  Chunk Prev();
  // Applies one chunk; false: the playback stops now.
  bool Do(const linkweave::LinkWeaveBundle& bundle);
  void Continue();
  Error LoadNextFile();
  Error LoadPrevFile();
  void ShowProgress();
  // Plays without waiting while the recording's time (the sum of the delays read) is below target µs; with a
  // recorder, every chunk is also copied into it, the first with the delay 0.
  Error PlaybackToMS(int64_t target, Recorder* recorder);
  Error Copy(int64_t start, int64_t end, const std::string& folder);

  int64_t FileNum() const { return filenum_; }
  size_t Position() const { return position_; }

 private:
  friend Result<std::shared_ptr<Player>> NewPlayer(Interpreter&, const std::string&, interfaces::ByteBlocks, bool);
  Error LoadBlock(bool fromEnd);
  // Forwards: n bytes, across blocks; fewer when the recording ends.
  Error ReadForward(size_t n, std::vector<uint8_t>& out);
  // The sleep before a chunk, in short steps that see a turn of direction, a break or a restart.
  void WaitUntil(int64_t targetMicros, bool wasBackwards);

  Interpreter& destination_;
  std::atomic<bool> running_{true};
  int64_t start_ = 0;
  std::string pathname_;
  std::vector<files::FileDef> files_;
  std::vector<uint8_t> content_;
  size_t position_ = 0;
  int64_t filenum_ = -1;
  std::atomic<bool> backwards_{false};
  int64_t currentMS_ = 0;
  std::atomic<bool> rtNextSync_{false};
  bool usemem_ = true;
  bool handOver_ = true;
  interfaces::PlayerExitMode exitmode_ = 0;
  interfaces::ByteBlocks memblocks_;
  int64_t played_ = 0;  // the recording's time reached, µs
};

// A player over a recording folder, or over blocks in memory when the folder is "".
Result<std::shared_ptr<Player>> NewPlayer(Interpreter& destination, const std::string& folder,
                                          interfaces::ByteBlocks blocks, bool backwards);

}  // namespace kestrodyn::interpreter
