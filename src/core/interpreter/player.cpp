// The session player: reading chunks in both directions, waiting for their times, applying them, the hand-over.
#include "core/interpreter/player.h"

#include <chrono>
#include <cstdio>

#include "base/clock.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/hardware/diskii_functions.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/recorder.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "encoding/mempak/mempak.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"
#include "mos6502/core6502.h"
#include "utils/gzip.h"

namespace kestrodyn::interpreter {

namespace {

// The most bytes ReadForward copies in one step; a longer read loops, so this sets no limit on the
// size of a chunk.
constexpr size_t kPiece = 4096;
// The longest sleep between looks at the direction, a break and a restart.
constexpr int64_t kWaitStepMicros = 10'000;

// Big-endian, as are all numbers in the chunks: the bytes 00 01 2C give 300. The caller checks
// beforehand that three bytes are there.
uint64_t Get24(const uint8_t* b) { return (uint64_t{b[0]} << 16) | (uint64_t{b[1]} << 8) | b[2]; }
uint64_t Get32(const uint8_t* b) { return (uint64_t{b[0]} << 24) | Get24(b + 1); }

std::string SizeError(size_t got, size_t want) {
  char text[96];
  std::snprintf(text, sizeof text, "Player: incorrect chunk size got %zu, expected %zu", got, want);
  return text;
}

// The payload without its frame's CR LF.
std::span<const uint8_t> Body(const linkweave::LinkWeaveBundle& b) {
  // The span points into the bundle's own payload, so the bundle must outlive it. A payload that
  // does not end in CR LF is returned whole.
  std::span<const uint8_t> p(b.Payload);
  return p.size() >= 2 && p[p.size() - 2] == '\r' && p[p.size() - 1] == '\n' ? p.first(p.size() - 2) : p;
}

// The key ring belongs to the keys typed now, not to those of the recording: a played-back head or tail would
// lose or repeat the keys that come after the playback.
constexpr int64_t kRingFirst = memory::cell::KeyHead;
constexpr int64_t kRingEnd = memory::cell::KeyEntries + memory::cell::KeyBufferLength;
bool LiveInput(int64_t a) { return a >= kRingFirst && a < kRingEnd; }

}  // namespace

// An empty folder selects the blocks in memory. Nothing is loaded here: NewPlayer still has to set
// filenum_ and load the first block before a chunk can be read.
Player::Player(Interpreter& destination, const std::string& folder, interfaces::ByteBlocks blocks, bool backwards)
    : destination_(destination), pathname_(folder), usemem_(folder.empty()), memblocks_(std::move(blocks)) {
  backwards_.store(backwards, std::memory_order_relaxed);
}

Result<std::shared_ptr<Player>> NewPlayer(Interpreter& destination, const std::string& folder,
                                          interfaces::ByteBlocks blocks, bool backwards) {
  auto p = std::make_shared<Player>(destination, folder, std::move(blocks), backwards);
  if (!p->usemem_) {
    auto fl = files::Layer();
    if (!fl) return Error("no file layer");
    p->files_ = fl->ReadDirViaProvider(folder + "/", "*.s").Files;
    // Both loaders step filenum_ before they load, so it starts one outside the list: with 5
    // files, backwards starts at 5 and loads file 4, forwards starts at -1 and loads file 0.
    p->filenum_ = backwards ? static_cast<int64_t>(p->files_.size()) : -1;
  } else {
    p->filenum_ = static_cast<int64_t>(p->memblocks_.size());
  }
  // The first block is loaded at once, so an empty or unreadable recording is an error here and
  // yields no player.
  if (Error err = backwards ? p->LoadPrevFile() : p->LoadNextFile()) {
    kfmt::Println(err.Text());
    return err;
  }
  return p;
}

// Playback looks at the flag before each chunk and WaitUntil between its sleeps, so a change cuts
// the current wait short. The chunk already read is still applied.
void Player::SetBackwards(bool backwards) {
  backwards_.store(backwards, std::memory_order_relaxed);
  settings::AudioPacketReverse[static_cast<int>(destination_.GetMemIndex())].store(backwards);
}

// Expects filenum_ to be a valid index. The whole block is held in content_; position_ starts at
// its end for Prev, which reads towards 0, and at 0 for Next.
Error Player::LoadBlock(bool fromEnd) {
  const auto i = static_cast<size_t>(filenum_);
  if (usemem_) {
    if (!fromEnd) kfmt::Printf("---> Buffering from memblock %d\n", filenum_);
    content_ = memblocks_[i];
  } else {
    const auto& f = files_[i];
    const std::string name = f.Extension.empty() ? f.Name : f.Name + "." + f.Extension;
    kfmt::Printf("---> Buffering from %s/%s\n", pathname_, name);
    auto fl = files::Layer();
    if (!fl) return Error("no file layer");
    auto rec = fl->ReadBytesViaProvider(pathname_, name);
    if (!rec.Ok()) return rec.Err();
    content_ = rec->Content;
  }
  position_ = fromEnd ? content_.size() : 0;
  return {};
}

// At the end filenum_ stays at the count, however often this is called, so a later LoadPrevFile
// finds the last block.
Error Player::LoadNextFile() {
  filenum_++;
  const auto count = static_cast<int64_t>(usemem_ ? memblocks_.size() : files_.size());
  if (filenum_ >= count) {
    filenum_ = count;
    running_.store(false, std::memory_order_relaxed);
    return Error("EOF");
  }
  return LoadBlock(false);
}

// The counterpart at the beginning: filenum_ stays at -1, so a later LoadNextFile finds the first
// block.
Error Player::LoadPrevFile() {
  filenum_--;
  if (filenum_ < 0) {
    filenum_ = -1;
    running_.store(false, std::memory_order_relaxed);
    return Error("EOF BEGIN");
  }
  return LoadBlock(true);
}

// Collects exactly n bytes, going on into the next block where one ends, so a chunk may lie across
// two blocks. On an error out keeps the bytes read so far, which Next uses to report the size it
// got.
Error Player::ReadForward(size_t n, std::vector<uint8_t>& out) {
  out.clear();
  while (out.size() < n) {
    if (position_ >= content_.size())
      if (Error err = LoadNextFile()) return err;
    // The smallest of what is still wanted, what the block still holds and kPiece. An empty block
    // gives 0, and the loop goes on to the next one.
    const size_t take = std::min({n - out.size(), content_.size() - position_, kPiece});
    out.insert(out.end(), content_.begin() + static_cast<long>(position_),
               content_.begin() + static_cast<long>(position_ + take));
    position_ += take;
  }
  return {};
}

// A chunk is a 3-byte delay in microseconds, a 3-byte length, the frame, and the length again for
// reading backwards: a frame of 10 bytes takes 19. An end of the recording inside the header
// counts as a plain "EOF"; one inside the frame is a size error.
Player::Chunk Player::Next() {
  Chunk c;
  std::vector<uint8_t> head, frame;
  if (Error err = ReadForward(6, head); err || head.size() < 6) {
    c.err = err ? err : Error("EOF");
    return c;
  }
  c.delay = static_cast<int64_t>(Get24(head.data()));
  currentMS_ = c.delay;
  const size_t len = Get24(head.data() + 3);
  if (Error err = ReadForward(len, frame); err && frame.size() < len) {
    c.err = Error(SizeError(frame.size(), len));
    return c;
  }
  if (len == 0) {
    c.delay = 0;
    return c;
  }
  std::vector<uint8_t> tail;
  // A trailing length unlike the one in the header means that the reader is out of step with the
  // chunks, so the frame is not decoded.
  if (Error err = ReadForward(3, tail); err || Get24(tail.data()) != len) {
    c.err = Error("Trailing size != Header packet size");
    return c;
  }
  c.err = c.bundle.UnmarshalBinary(frame);
  return c;
}

// Reads the chunk that ends at position_ and leaves position_ at its start. With position_ at 19,
// the length at 16 says 10, the frame starts at 6 and the header at 0, where position_ ends.
Player::Chunk Player::Prev() {
  Chunk c;
  if (position_ == 0)
    if (Error err = LoadPrevFile()) {
      c.err = err;
      return c;
    }
  // Backward reads never join two blocks.
  if (position_ < 3) {
    c.err = Error(SizeError(0, 3));
    position_ = 0;
    return c;
  }
  const size_t len = Get24(content_.data() + position_ - 3);
  position_ -= 3;
  const size_t got = std::min(len, position_);
  const size_t frameAt = position_ - got;
  position_ = frameAt;
  // The length must fit in the block with six bytes of header before it. Otherwise the rest of the
  // block is given up: with position_ at 0 the next call goes to the block before.
  if (got < len || position_ < 6) {
    c.err = Error(SizeError(got, len));
    position_ = 0;
    return c;
  }
  const uint8_t* head = content_.data() + position_ - 6;
  c.delay = static_cast<int64_t>(Get24(head));
  currentMS_ = c.delay;
  const size_t headLen = Get24(head + 3);
  position_ -= 6;
  if (headLen != got) {
    c.err = Error(SizeError(got, headLen));
    return c;
  }
  if (len == 0) {
    c.delay = 0;
    return c;
  }
  c.err = c.bundle.UnmarshalBinary(std::span(content_).subspan(frameAt, len));
  return c;
}

void Player::ShowProgress() {
  apple2helpers::OSDShowBlink(destination_, IsBackwards() ? "REWIND" : "PLAY", 1'000'000'000);
}

// The target counts from start_, not from the last chunk, so small delays do not add up and a late
// chunk is applied at once. With 25,000 microseconds to go it sleeps 10,000, 10,000 and about
// 5,000; a remainder of 1,000 or less is not waited for.
void Player::WaitUntil(int64_t targetMicros, bool wasBackwards) {
  auto& clock = destination_.GetClock();
  auto& mm = destination_.GetMemoryMap();
  const int slot = static_cast<int>(destination_.GetMemIndex());
  for (;;) {
    const int64_t ahead = targetMicros - (clock.NowNanos() - start_) / 1000;
    if (ahead <= 1000) return;
    if (IsBackwards() != wasBackwards || rtNextSync_.load(std::memory_order_relaxed) || mm.IntGetSlotRestart(slot))
      return;
    clock.Sleep(std::chrono::microseconds(std::min(ahead, kWaitStepMicros)));
  }
}

interfaces::PlayerExitMode Player::Playback() {
  const int slot = static_cast<int>(destination_.GetMemIndex());
  auto& clock = destination_.GetClock();
  auto& mm = destination_.GetMemoryMap();
  settings::SlotZPEmu[slot].store(false);
  settings::AudioPacketReverse[slot].store(IsBackwards());
  start_ = clock.NowNanos();
  int64_t lastProgress = start_;
  ShowProgress();
  int64_t t = 0;
  Error ended;
  for (;;) {
    const bool back = IsBackwards();
    Chunk c;
    if (back) {
      c = Prev();
      if (c.err) {
        // Past the beginning: on forwards from the first block.
        backwards_.store(false, std::memory_order_relaxed);
        settings::AudioPacketReverse[slot].store(false);
        running_.store(true, std::memory_order_relaxed);
        // After the beginning was passed filenum_ is -1 and becomes 0. A damaged chunk in a later
        // block also comes here; then filenum_ stays, and Next goes on from where Prev left
        // position_.
        filenum_ = std::max<int64_t>(filenum_, 0);
        if (filenum_ == 0 && (usemem_ ? !memblocks_.empty() : !files_.empty())) {
          (void)LoadBlock(false);
        }
        c = Next();
      }
    } else {
      c = Next();
    }
    // The end of the recording arrives here as an error too, and Continue then hands the machine
    // over. A break or restart leaves the loop further down without that call.
    if (c.err) {
      ended = c.err;
      Continue();
      break;
    }
    // The sum of all delays, in either direction: playing backwards also moves time on.
    t += c.delay;
    WaitUntil(t, back);
    // False means that Do has already ended the playback, by the hand-over or for want of an I/O
    // chip, so Continue is not called here.
    if (!Do(c.bundle)) {
      apple2helpers::OSDPanel(destination_, false);
      return exitmode_;
    }
    // A break or a restart of the slot ends the playback at the chunk it cut short.
    if (mm.IntGetSlotInterrupt(slot) || mm.IntGetSlotRestart(slot)) break;
    if (const int64_t now = clock.NowNanos(); now - lastProgress > 500'000'000) {
      ShowProgress();
      lastProgress = now;
    }
  }
  apple2helpers::OSDPanel(destination_, false);
  kfmt::Println(ended.Text());
  settings::SlotZPEmu[slot].store(true);
  settings::AudioPacketReverse[slot].store(false);
  return exitmode_;
}

// Applies one bundle to the slot. A payload too short for its kind and an unknown ID are passed
// over with true, so that the playback goes on; only the CPU branch returns false.
bool Player::Do(const linkweave::LinkWeaveBundle& bundle) {
  const int slot = static_cast<int>(destination_.GetMemIndex());
  auto& mm = destination_.GetMemoryMap();
  const bool back = IsBackwards();
  // Within the last block in memory the waits stop, and the next CPU bundle hands over. The flag
  // is set before the bundle is looked at, so a CPU bundle that opens the block does so itself.
  if (!back && usemem_ && filenum_ == static_cast<int64_t>(memblocks_.size()) - 1)
    rtNextSync_.store(true, std::memory_order_relaxed);
  const std::span<const uint8_t> body = Body(bundle);
  const std::string& id = bundle.ID;
  if (id == "BMU") {
    if (body.size() < 3) return true;
    const size_t n = Get24(body.data());
    // The first half of the entries is for playing forwards, the second for backwards. Entries
    // vary in length, so the second half is reached only by decoding the first: with n = 6,
    // backwards decodes all six and applies 3 to 5.
    const size_t from = back ? n / 2 : 0, to = back ? n : n / 2;
    size_t at = 3;
    for (size_t i = 0; i < to; i++) {
      auto d = mempak::Decode(body.subspan(at, std::min<size_t>(13, body.size() - at)));
      if (d.error || d.length <= 0) break;
      at += static_cast<size_t>(d.length);
      if (i < from) continue;
      // The address is reduced to its place within a slot and then based on this player's slot, so
      // a recording made in another slot plays here.
      const int64_t a = d.address % memory::kSlotWords;
      if (d.read) {
        (void)mm.ReadInterpreterMemory(slot, static_cast<int>(a));
      } else if (LiveInput(a)) {
      } else if (a >= 0x2000 && a <= 0x6000) {
        mm.WriteGlobal(int64_t{slot} * memory::kSlotWords + a, d.value);
      } else {
        mm.WriteGlobalSilent(int64_t{slot} * memory::kSlotWords + a, d.value);
      }
      if (at >= body.size()) break;
    }
  } else if (id == "CPU") {
    if (body.size() < 36) return true;
    // In order: PC, P, SP, A, X, Y, video mode, memory mode, speed. A speed of 2,046,000 becomes a
    // warp of 2.
    uint64_t v[9];
    for (int i = 0; i < 9; i++) v[i] = Get32(body.data() + 4 * i);
    settings::SlotZPEmu[slot].store(false);
    auto chip = hardware::FindIOChip(mm, slot);
    if (!chip) {
      kfmt::Println("could not find io system");
      running_.store(false, std::memory_order_relaxed);
      return false;
    }
    chip->SetMemModeForce(v[7]);
    chip->SetVidModeForce(v[6]);
    auto& cpu = apple2helpers::GetCPU(destination_);
    cpu.PC = static_cast<int64_t>(v[0]);
    cpu.P = static_cast<int64_t>(v[1]);
    cpu.SP = static_cast<int64_t>(v[2]);
    cpu.A = static_cast<int64_t>(v[3]);
    cpu.X = static_cast<int64_t>(v[4]);
    cpu.Y = static_cast<int64_t>(v[5]);
    // A speed of 0 says nothing of the warp: the current one stays.
    if (v[8] != 0) cpu.SetWarp(static_cast<double>(v[8]) / 1023000.0);
    // Checked only after modes and registers are loaded, as Continue sets the processor going from
    // just this state.
    if (rtNextSync_.load(std::memory_order_relaxed)) {
      kfmt::RPrintf("Breaking into the real world @ 0x%.4x...\n", static_cast<int64_t>(v[0]));
      Continue();
      return false;
    }
  } else if (id == "DR0" || id == "DR1") {
    (void)hardware::DiskInsertBin(destination_, id == "DR0" ? 0 : 1, {bundle.Payload.begin(), bundle.Payload.end()},
                                  id == "DR0" ? "virtual#0" : "virtual#1", false);
  } else if (id == "FUL") {
    auto image = utils::UnGZIPBytes(bundle.Payload, kPlayerMaxSnapshot);
    if (!image.Ok()) {
      // A damaged or oversized snapshot is left out; what follows still plays.
      kfmt::Println(image.Err().Text());
      return true;
    }
    const int64_t base = int64_t{slot} * memory::kSlotWords;
    uint64_t ring[kRingEnd - kRingFirst];
    // The ring is read before the thaw, which would overwrite it, and put back afterwards.
    for (int64_t a = kRingFirst; a < kRingEnd; a++) ring[a - kRingFirst] = mm.ReadGlobal(base + a);
    (void)destination_.ThawBytesNoPost(*image);
    for (int64_t a = kRingFirst; a < kRingEnd; a++) mm.WriteGlobalSilent(base + a, ring[a - kRingFirst]);
  } else if (id == "MMD" || id == "VMD") {
    if (body.size() < 8) return true;
    // The payload holds two modes, the first applied when playing backwards and the second when
    // playing forwards.
    const uint64_t mode = Get32(body.data() + (back ? 0 : 4));
    if (auto chip = hardware::FindIOChip(mm, slot)) {
      if (id == "MMD")
        chip->SetMemModeForce(mode);
      else
        chip->SetVidModeForce(mode);
    }
  } else if (id == "SND") {
    if (body.size() < 6) return true;
    const size_t c = Get24(body.data());
    const int rate = static_cast<int>((uint64_t{body[3]} << 8) | body[4]);
    kfmt::Printf("SND %d bytes, %d rate, bytepacked = %v\n", static_cast<int64_t>(c), rate, body[5] != 0);
    // The count in the payload is not relied on: with a count of 10 and a body of 26 bytes, only
    // (26 - 6) / 4 = 5 words are read.
    const size_t have = std::min(c, (body.size() - 6) / 4);
    std::vector<uint64_t> words(have);
    for (size_t i = 0; i < have; i++) words[i] = Get32(body.data() + 6 + 4 * i);
    mm.DirectSendAudioPacked(slot, words, rate);
  }
  return true;
}

void Player::Continue() {
  const int slot = static_cast<int>(destination_.GetMemIndex());
  settings::AudioPacketReverse[slot].store(false);
  apple2helpers::OSDPanel(destination_, false);
  rtNextSync_.store(false, std::memory_order_relaxed);
  running_.store(false, std::memory_order_relaxed);
  // Without a hand-over the player just stops; processor, recording and state of the slot stay as
  // they are.
  if (!handOver_) return;
  auto& cpu = apple2helpers::GetCPU(destination_);
  cpu.Halted = false;
  settings::PBState[slot].store(true);
  if (usemem_) {
    interfaces::ByteBlocks kept;
    const auto count = static_cast<int64_t>(memblocks_.size());
    // The recording is cut at the point reached, so that the new one follows on from it. With
    // filenum_ 2 and position_ 500, blocks 0 and 1 are kept whole, then the first 500 bytes of
    // block 2.
    if (filenum_ >= 0 && filenum_ < count) {
      kept.assign(memblocks_.begin(), memblocks_.begin() + filenum_);
      kept.emplace_back(content_.begin(), content_.begin() + static_cast<long>(position_));
    } else {
      kept = memblocks_;
    }
    settings::VideoRecordFrames[slot].Set(kept);
    destination_.ResumeRecording(settings::VideoRecordFile[slot].Get(), kept);
  }
  destination_.SetState(types::EntityState::EXEC6502_INTERACTIVE);
  cpu.ResetSliced();
}

// Applies chunks without waiting until played_ reaches the target, in microseconds like the
// delays. The chunk that crosses the target is still applied: from 900,000 with a delay of
// 200,000, a target of 1,000,000 ends at 1,100,000. played_ carries over, so a second call goes on
// from there.
Error Player::PlaybackToMS(int64_t target, Recorder* recorder) {
  bool first = true;
  while (played_ < target) {
    Chunk c = Next();
    if (c.err) return c.err;
    played_ += c.delay;
    if (c.bundle.ID.empty()) continue;
    (void)Do(c.bundle);
    if (recorder) {
      linkweave::LinkWeaveBundle copy{.ID = c.bundle.ID, .Payload = {}, .Binary = true};
      const auto body = Body(c.bundle);
      copy.Payload.assign(body.begin(), body.end());
      // The first block gets a delay of 0, so the slice starts at once and not after a wait that
      // began before it.
      recorder->WriteBlock(first ? 0 : c.delay, copy);
      first = false;
    }
  }
  return {};
}

// Takes start and end in milliseconds. The part before start is played unrecorded to bring the
// machine to its state there, FreezeInitial stores that state, and only then are chunks recorded.
// An end of the recording before start is an error.
Error Player::Copy(int64_t start, int64_t end, const std::string& folder) {
  auto r = NewRecorder(destination_, folder, {});
  if (!r.Ok()) return r.Err();
  auto& mm = destination_.GetMemoryMap();
  mm.DisableLogTracking(static_cast<int>(destination_.GetMemIndex()));
  if (Error err = PlaybackToMS(start * 1000, nullptr)) return err;
  if (Error err = (*r)->FreezeInitial()) return err;
  Error err = PlaybackToMS(end * 1000, r->get());
  (*r)->CommitBlock();
  // Running past the end of the recording still gives the slice up to there.
  if (err && err.Text() != "EOF") return err;
  // Read after CommitBlock, so that a failure in writing the last block is reported too.
  return (*r)->WriteError().empty() ? Error{} : Error((*r)->WriteError());
}

}  // namespace kestrodyn::interpreter
