// The session recorder: events from the slot's tasks, the poller that turns them into chunks, and blocks.
#include "core/interpreter/recorder.h"

#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <chrono>

#include "base/clock.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/change_ring.h"
#include "core/memory/memory_map.h"
#include "encoding/ffpak/ffpak.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"
#include "mos6502/core6502.h"
#include "utils/gzip.h"

namespace kestrodyn::interpreter {

namespace {

// After a batch of fewer changes than this, the poller lets writes gather before it takes more.
constexpr size_t kGatherBelow = 256;

void Put24(std::vector<uint8_t>& out, uint64_t v) {
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& out, uint64_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  Put24(out, v);
}

// A compact change record: a header of the address and value byte counts (less one), then both, low byte
// first.
int AddressBytes(int64_t addr) { return addr >= 0x1000000 ? 3 : addr >= 0x10000 ? 2 : addr >= 0x100 ? 1 : 0; }
int ValueBytes(uint64_t value) { return value == 0 ? 0 : (63 - std::countl_zero(value)) / 8; }

void PutRecord(std::vector<uint8_t>& out, int64_t addr, uint64_t value, bool read) {
  const int a = AddressBytes(addr);
  const int v = read ? 0 : ValueBytes(value);
  out.push_back(static_cast<uint8_t>(a * 8 + v + (read ? 0x20 : 0)));
  auto address = static_cast<uint32_t>(addr);
  for (int i = 0; i <= a; i++, address >>= 8) out.push_back(static_cast<uint8_t>(address));
  if (read) {
    out.push_back(0);
    return;
  }
  for (int i = 0; i <= v; i++, value >>= 8) out.push_back(static_cast<uint8_t>(value));
}

// PutRecord of a written value, stuffed as it goes: at most 13 bytes, 26 stuffed, and one more byte of room.
uint8_t* StuffedRecord(uint8_t* p, int64_t addr, uint64_t value) {
  const int a = AddressBytes(addr);
  const int v = ValueBytes(value);
  p = ffpak::PackByte(p, static_cast<uint8_t>(a * 8 + v));
  auto address = static_cast<uint32_t>(addr);
  for (int i = 0; i <= a; i++, address >>= 8) p = ffpak::PackByte(p, static_cast<uint8_t>(address));
  for (int i = 0; i <= v; i++, value >>= 8) p = ffpak::PackByte(p, static_cast<uint8_t>(value));
  return p;
}

// Maps the first bytes of a buffer's room in one call: page by page, a fresh block's first touches cost the
// poller more than everything else it does for a busy recording. Only a hint; a failure changes nothing.
void Prefault(std::vector<uint8_t>& buffer, size_t bytes) {
  static const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return;
  const auto page = static_cast<uintptr_t>(pageSize);
  const auto from = (reinterpret_cast<uintptr_t>(buffer.data()) + page - 1) & ~(page - 1);
  const auto to = (reinterpret_cast<uintptr_t>(buffer.data()) + std::min(bytes, buffer.capacity())) & ~(page - 1);
  if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

// The on-screen display layer's memory block and its layer record.
bool Filtered(int64_t global) {
  const int64_t a = global & (memory::kSlotWords - 1);
  return (a >= 0x41000 && a < 0x42000) || (a >= 0xBA26B && a < 0xBA36B);
}

void EnqueueChange(RecorderEventStream& chan, const memory::MemoryChange& c) {
  RecorderEvent e{.kind = RecorderEvent::Kind::mem, .global = c.Global};
  if (c.Value.size() <= e.v.size()) [[likely]] {
    e.nv = static_cast<int>(c.Value.size());
    for (int i = 0; i < e.nv; i++) e.v[static_cast<size_t>(i)] = c.Value[static_cast<size_t>(i)];
  } else {
    e.nv = -1;
    e.words = std::make_unique<std::vector<uint64_t>>(c.Value);
  }
  chan.Put(std::move(e));
}

}  // namespace

RecorderEventStream::RecorderEventStream(memory::ChangeRing& ring) : ring_(ring) { events_.reserve(4096); }

void RecorderEventStream::Put(RecorderEvent&& e) {
  e.mark = ring_.Mark();
  std::lock_guard lock(mu_);
  events_.push_back(std::move(e));
  size_.store(events_.size(), std::memory_order_relaxed);
}

void RecorderEventStream::TakeAll(std::vector<RecorderEvent>& out) {
  out.clear();
  std::lock_guard lock(mu_);
  out.swap(events_);
  size_.store(0, std::memory_order_relaxed);
}

Recorder::Recorder(Interpreter& source, const std::string& folder, interfaces::ByteBlocks blocks)
    : source_(source),
      mm_(source.GetMemoryMap()),
      slot_(static_cast<int>(source.GetMemIndex())),
      clock_(source.GetClock()),
      ring_(mm_.RecordRing(slot_)),
      pathname_(folder), usemem_(folder.empty()), memblocks_(std::move(blocks)) {
  muChan_ = std::make_shared<RecorderEventStream>(ring_);
  blockbuffer_.reserve(kRecorderBlockSize);
  work_.reserve(4096);
  run_.reserve(kRecorderRunWrites);
  if (!memblocks_.empty()) {
    blockbuffer_ = std::move(memblocks_.back());
    memblocks_.pop_back();
  }
}

Recorder::~Recorder() {
  // Only the map and the clock are touched here: the interpreter may be going too.
  poller_.request_stop();
  if (poller_.joinable()) poller_.join();
  if (started_ && !finished_) {
    ring_.Close();
    mm_.SetRecordLogger(slot_, nullptr, nullptr);
    mm_.DisableLogTracking(slot_);
  }
}

Result<std::shared_ptr<Recorder>> NewRecorder(Interpreter& source, const std::string& folder,
                                              interfaces::ByteBlocks blocks) {
  if (!folder.empty()) {
    auto fl = files::Layer();
    if (!fl) return Error("no file layer");
    if (Error err = fl->MkdirViaProvider(folder)) return err;
  }
  return std::make_shared<Recorder>(source, folder, std::move(blocks));
}

void Recorder::Start(bool withTask) {
  if (started_) return;
  started_ = true;
  running_.store(true, std::memory_order_relaxed);
  source_.StopTheWorld();
  clock_.Sleep(std::chrono::milliseconds(5));
  LogCPU();
  (void)FreezeInitial();
  lastupdate_ = clock_.NowNanos();
  // What an earlier recording of the slot left behind is not this one's.
  ring_.Discard();
  ring_.TakeReports();
  // A running poller makes the slot's writers wait for room rather than lose a write.
  if (withTask) ring_.Open();
  auto& mm = mm_;
  const int slot = slot_;
  // The loggers own the queue, not the recorder: a write in flight never reaches a recorder that is gone.
  auto chan = muChan_;
  mm.SetRecordLogger(
      slot, [chan](const memory::MemoryChange& c) { EnqueueChange(*chan, c); },
      [chan](int count, int rate, bool packed, const std::vector<uint64_t>& words) {
        RecorderEvent e{.kind = RecorderEvent::Kind::audio, .bytepacked = packed, .count = count, .rate = rate};
        e.words = std::make_unique<std::vector<uint64_t>>(words);
        chan->Put(std::move(e));
      });
  mm.EnableLogTracking(slot, nullptr);
  source_.ResumeTheWorld();
  source_.SetCycleCounter(shared_from_this());
  if (auto chip = hardware::FindIOChip(mm, slot)) {
    lastmemmode_ = static_cast<int64_t>(chip->GetMemMode());
    lastvidmode_ = static_cast<int64_t>(chip->GetVidMode());
  }
  if (withTask) poller_ = std::jthread([this](std::stop_token st) { Poll(st); });
}

void Recorder::Receive(const memory::MemoryChange& change) { EnqueueChange(*muChan_, change); }

void Recorder::ReceiveRawAudio(int count, int rate, bool packed, const std::vector<uint64_t>& words) {
  RecorderEvent e{.kind = RecorderEvent::Kind::audio, .bytepacked = packed, .count = count, .rate = rate};
  e.words = std::make_unique<std::vector<uint64_t>>(words);
  muChan_->Put(std::move(e));
}

void Recorder::SetVidMode(int64_t mode) {
  RecorderEvent e{.kind = RecorderEvent::Kind::vidmode};
  e.v[0] = static_cast<uint64_t>(lastvidmode_);
  e.v[1] = static_cast<uint64_t>(mode);
  muChan_->Put(std::move(e));
  lastvidmode_ = mode;
}

void Recorder::SetMemMode(int64_t mode) {
  if (mode == lastmemmode_) return;
  RecorderEvent e{.kind = RecorderEvent::Kind::memmode};
  e.v[0] = static_cast<uint64_t>(lastmemmode_);
  e.v[1] = static_cast<uint64_t>(mode);
  muChan_->Put(std::move(e));
  lastmemmode_ = mode;
}

void Recorder::LogCPU() {
  auto& cpu = apple2helpers::GetCPU(source_);
  RecorderEvent e{.kind = RecorderEvent::Kind::cpu};
  e.words = std::make_unique<std::vector<uint64_t>>();
  uint64_t vid = 0, mem = 0;
  if (auto chip = hardware::FindIOChip(mm_, slot_)) {
    vid = static_cast<uint64_t>(chip->GetVidMode());
    mem = static_cast<uint64_t>(chip->GetMemMode());
  }
  *e.words = {static_cast<uint64_t>(cpu.PC), static_cast<uint64_t>(cpu.P), static_cast<uint64_t>(cpu.SP),
         static_cast<uint64_t>(cpu.A),  static_cast<uint64_t>(cpu.X), static_cast<uint64_t>(cpu.Y),
         vid, mem, static_cast<uint64_t>(cpu.BaseSpeed)};
  muChan_->Put(std::move(e));
}

void Recorder::Increment(int64_t cycles) {
  if (!running_.load(std::memory_order_relaxed)) return;
  accCycles_ += cycles;
  if (accCycles_ > kRecorderSnapshotCycles - 1) {
    LogCPU();
    accCycles_ -= kRecorderSnapshotCycles;
  }
}

Error Recorder::FreezeInitial() {
  auto image = source_.FreezeBytes();
  if (!image.Ok()) return image.Err();
  WriteBlock(0, linkweave::LinkWeaveBundle{.ID = "FUL", .Payload = utils::GZIPBytes(*image), .Binary = true});
  return {};
}

void Recorder::WriteBlock(int64_t delay, const linkweave::LinkWeaveBundle& bundle) {
  auto frame = bundle.MarshalBinary();
  if (!frame.Ok()) return;
  if (bundle.ID == "CPU" && blockbuffer_.size() > kRecorderBlockSize) CommitBlock();
  frame_ = std::move(*frame);
  AppendChunk(delay, frame_);
}

void Recorder::WriteChunk(int64_t delay, const char* id) {
  if (id[0] == 'C' && id[1] == 'P' && id[2] == 'U' && blockbuffer_.size() > kRecorderBlockSize) CommitBlock();
  frame_.assign(id, id + 3);
  frame_.push_back('#');
  ffpak::FFPackInto(payload_, frame_);
  frame_.push_back('\r');
  frame_.push_back('\n');
  AppendChunk(delay, frame_);
}

// delay, L, the frame, L; a gap longer than one delay holds goes in front, in chunks that change nothing.
void Recorder::AppendChunk(int64_t delay, std::span<const uint8_t> frame) {
  // "BMU" with no records, framed.
  static constexpr uint8_t kFiller[] = {'B', 'M', 'U', '#', 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, '\r', '\n'};
  for (; delay > kRecorderMaxDelay; delay -= kRecorderMaxDelay) {
    Put24(blockbuffer_, kRecorderMaxDelay);
    Put24(blockbuffer_, sizeof kFiller);
    blockbuffer_.insert(blockbuffer_.end(), std::begin(kFiller), std::end(kFiller));
    Put24(blockbuffer_, sizeof kFiller);
  }
  Put24(blockbuffer_, static_cast<uint64_t>(delay < 0 ? 0 : delay));
  Put24(blockbuffer_, frame.size());
  blockbuffer_.insert(blockbuffer_.end(), frame.begin(), frame.end());
  Put24(blockbuffer_, frame.size());
}

void Recorder::CommitBlock() {
  std::vector<uint8_t> block = std::move(blockbuffer_);
  // The storage of the block that drops out of memory, or room for a whole block: a busy recording
  // neither copies its block as it grows nor takes fresh pages for every block.
  blockbuffer_ = std::move(spare_);
  spare_ = {};
  blockbuffer_.clear();
  // A block runs on past its size up to the next processor snapshot.
  blockbuffer_.reserve(2 * kRecorderBlockSize);
  Prefault(blockbuffer_, kRecorderBlockSize + kRecorderBlockSize / 8);
  if (!usemem_ && !failed_.load(std::memory_order_relaxed)) {
    char name[32];
    std::snprintf(name, sizeof name, "block%.6lld.s", static_cast<long long>(blocknum_));
    auto fl = files::Layer();
    Error err = fl ? fl->WriteBytesViaProvider(pathname_, name, block) : Error("no file layer");
    if (err) Fail(err.Text());
  }
  {
    std::lock_guard lock(blocksMu_);
    memblocks_.push_back(std::move(block));
    if (memblocks_.size() > kRecorderMemBlocks) {
      spare_ = std::move(memblocks_.front());
      memblocks_.erase(memblocks_.begin(), memblocks_.begin() + static_cast<long>(memblocks_.size() - kRecorderMemBlocks));
    }
  }
  blocknum_++;
}

// A block that cannot be written ends the recording, not the process: what was recorded stays in memory.
void Recorder::Fail(const std::string& text) {
  {
    std::lock_guard lock(blocksMu_);
    writeError_ = text;
  }
  failed_.store(true, std::memory_order_relaxed);
  running_.store(false, std::memory_order_relaxed);
  Unhook();
  kfmt::RPrintln(text);
  apple2helpers::PutStr(source_, text + "\r\n");
}

std::string Recorder::WriteError() const {
  std::lock_guard lock(blocksMu_);
  return writeError_;
}

interfaces::ByteBlocks Recorder::GetMemBlocks() const {
  std::lock_guard lock(blocksMu_);
  return memblocks_;
}

void Recorder::Redirect(const std::string& folder, int64_t blocknum) {
  std::lock_guard lock(blocksMu_);
  usemem_ = folder.empty();
  pathname_ = folder;
  memblocks_.clear();
  blockbuffer_.clear();
  blocknum_ = blocknum;
  started_ = finished_ = false;
  failed_.store(false, std::memory_order_relaxed);
  writeError_.clear();
  muChan_ = std::make_shared<RecorderEventStream>(ring_);
}

void Recorder::Unhook() {
  mm_.SetRecordLogger(slot_, nullptr, nullptr);
  mm_.DisableLogTracking(slot_);
}

int64_t Recorder::TimedDelay() {
  if (!clockRead_) {
    batchNow_ = clock_.NowNanos();
    clockRead_ = true;
  }
  const int64_t now = batchNow_;
  const int64_t delay = (now - lastupdate_) / 1000;
  lastupdate_ = now;
  return delay;
}

void Recorder::Convert(RecorderEvent& e) {
  using K = RecorderEvent::Kind;
  payload_.clear();
  switch (e.kind) {
    case K::cpu:
      if (e.words)
        for (uint64_t v : *e.words) Put32(payload_, v);
      WriteChunk(0, "CPU");
      return;
    case K::memmode:
    case K::vidmode:
      Put32(payload_, e.v[0]);
      Put32(payload_, e.v[1]);
      WriteChunk(0, e.kind == K::memmode ? "MMD" : "VMD");
      return;
    case K::mem:
      ConvertChange(e.global, e.words ? std::span<const uint64_t>(*e.words)
                                      : std::span<const uint64_t>(e.v.data(), static_cast<size_t>(e.nv)));
      return;
    case K::audio: {
      if (e.count < 1) return;
      const std::vector<uint64_t> none;
      const std::vector<uint64_t>& data = e.words ? *e.words : none;
      payload_.reserve(6 + 4 * data.size());
      Put24(payload_, data.size());
      payload_.push_back(static_cast<uint8_t>(e.rate >> 8));
      payload_.push_back(static_cast<uint8_t>(e.rate));
      payload_.push_back(e.bytepacked ? 1 : 0);
      for (uint64_t w : data) Put32(payload_, w);
      WriteChunk(TimedDelay(), "SND");
      return;
    }
  }
}

void Recorder::ConvertChange(int64_t global, std::span<const uint64_t> values) {
  if (Filtered(global)) {
    kfmt::Println("FILTER");
    return;
  }
  const size_t n = values.size();
  payload_.clear();
  payload_.resize(3);
  if (n == 0) {
    PutRecord(payload_, global, 0, true);
  } else {
    // New values, then old ones; an odd count has no old values.
    const size_t half = n % 2 == 0 ? n / 2 : n;
    for (size_t i = 0; i < n; i++) PutRecord(payload_, global + static_cast<int64_t>(i % half), values[i], false);
  }
  const size_t count = n == 0 ? 1 : n;
  payload_[0] = static_cast<uint8_t>(count >> 16);
  payload_[1] = static_cast<uint8_t>(count >> 8);
  payload_[2] = static_cast<uint8_t>(count);
  WriteChunk(TimedDelay(), "BMU");
}

// The writes taken from the ring in a row go into one "BMU" chunk: their new values in order, then their old
// values last write first, so that playing the chunk backwards leaves each word as it was before the first.
// The new values are stuffed into the frame as the writes are taken, behind room for the frame's head.
void Recorder::AddWrite(int64_t global, uint64_t value, uint64_t old) {
  if (run_.empty()) {
    // Room for every record of a full run, with one spare byte for the stuffing's two-byte stores.
    constexpr size_t kRoom = kRunHead + kRecorderRunWrites * 2 * 26 + 2 + 1;
    if (runFrame_.size() < kRoom) runFrame_.resize(kRoom);
    runEnd_ = runFrame_.data() + kRunHead;
  }
  runEnd_ = StuffedRecord(runEnd_, global, value);
  run_.push_back({global, old});
  if (run_.size() == kRecorderRunWrites) FlushWrites();
}

void Recorder::FlushWrites() {
  if (run_.empty()) return;
  uint8_t* p = runEnd_;
  for (auto w = run_.rbegin(); w != run_.rend(); ++w) p = StuffedRecord(p, w->global, w->old);
  *p++ = '\r';
  *p++ = '\n';
  // The head, "BMU#" and the stuffed count of records, right in front of the records.
  uint8_t head[kRunHead + 1];
  uint8_t* h = head;
  for (uint8_t b : {'B', 'M', 'U', '#'}) *h++ = b;
  const size_t records = 2 * run_.size();
  for (int shift : {16, 8, 0}) h = ffpak::PackByte(h, static_cast<uint8_t>(records >> shift));
  const auto headSize = static_cast<size_t>(h - head);
  uint8_t* const start = runFrame_.data() + kRunHead - headSize;
  std::copy(head, h, start);
  run_.clear();
  AppendChunk(TimedDelay(), std::span<const uint8_t>(start, p));
}

size_t Recorder::TakeRing(size_t before) {
  size_t n = 0;
  while (!failed_.load(std::memory_order_relaxed)) {
    const size_t took = ring_.Take(taken_, before);
    if (took == 0) break;
    n += took;
    for (size_t i = 0; i < took; i++) {
      memory::ChangeRing::Entry& c = taken_[i];
      if (c.words) {
        FlushWrites();
        ConvertChange(c.global, *c.words);
        c.words.reset();
      } else if (Filtered(c.global)) {
        kfmt::Println("FILTER");
      } else {
        AddWrite(c.global, c.word, c.old);
      }
    }
  }
  FlushWrites();
  return n;
}

size_t Recorder::Drain() {
  // Read before the events are taken: an event queued after this lies past it in the ring.
  const size_t end = ring_.Pushed();
  muChan_->TakeAll(work_);
  // One clock read per batch: the events and writes of a batch were waiting together.
  clockRead_ = false;
  size_t n = 0;
  for (auto& e : work_) {
    n += TakeRing(e.mark);
    if (failed_.load(std::memory_order_relaxed)) break;
    Convert(e);
    ++n;
  }
  n += TakeRing(end);
  mm_.UseSequenceNumbers(ring_.TakeReports());
  work_.clear();
  return n;
}

void Recorder::Poll(std::stop_token stop) {
  try {
    size_t took = 0;
    while (!stop.stop_requested() && running_.load(std::memory_order_relaxed)) {
      if (!muChan_->CanGet() && !ring_.HasWork()) {
        clock_.Sleep(std::chrono::milliseconds(1));
        continue;
      }
      // A poller right behind a slow writer would fight it for every line of the ring: after a batch of a
      // few groups at most it lets the writes gather for up to 1 ms (a full ring wakes it at once). One
      // that keeps finding more goes on, since a busy writer fills the ring well within that time.
      if (took < kGatherBelow) ring_.WaitForWork(std::chrono::milliseconds(1));
      took = Drain();
    }
  } catch (const std::exception& e) {
    kfmt::RPrintln("recorder: ", e.what());
  } catch (...) {
    kfmt::RPrintln("recorder: unknown failure");
  }
}

void Recorder::Stop() {
  if (!started_ || finished_) return;
  finished_ = true;
  source_.StopTheWorld();
  const bool wasRunning = running_.load(std::memory_order_relaxed);
  if (wasRunning) LogCPU();
  running_.store(false, std::memory_order_relaxed);
  // The poller ends first; what it left behind is written here, with the world stopped.
  poller_.request_stop();
  if (poller_.joinable()) poller_.join();
  ring_.Close();
  source_.ClearCycleCounter(shared_from_this());
  Unhook();
  Drain();
  CommitBlock();
  source_.ResumeTheWorld();
}

}  // namespace kestrodyn::interpreter
