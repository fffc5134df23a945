// The memory map's accessors of the fixed cells: render modes and tints, camera records, mouse, background
// colour, paddles and their routing.
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {

// Gives typed access to state kept in fixed memory cells, so callers need not know the cell
// layout. Camera and mouse state belongs to the slot passed in, while the background colour is one
// cell shared by the whole map. A mouse button change updates its cell and also queues an event in
// a bounded ring guarded by inputMutex_. Paddle writes pass through the slot's route map and then
// the input redirect; paddle reads follow the redirect alone.
void MemoryMap::SlotReset(int slot) {
  using settings::VideoMode, settings::VideoPaletteTint, settings::VoxelDepth;
  IntSetDHGRRender(slot, VideoMode::ColorRaster);
  IntSetHGRRender(slot, VideoMode::ColorRaster);
  IntSetVideoTint(slot, VideoPaletteTint::FullColour);
  IntSetVoxelDepth(slot, VoxelDepth::X2);
  // Remembered values that differ from the cells make the front end apply
  // the cells at its next check.
  settings::LastRenderModeDHGR[slot] = VideoMode::ColorDotMode;
  settings::LastRenderModeHGR[slot] = VideoMode::ColorDotMode;
  settings::LastTintMode[slot] = VideoPaletteTint::BlackAndWhite;
  settings::LastVoxelDepth[slot] = VoxelDepth::X9;
}

namespace {

// A selection names one of the eight records, also when it is negative.
uint64_t CameraIndex(int v) { return static_cast<uint64_t>((v % 8 + 8) % 8); }
bool IsCameraRecord(int i) { return i >= 0 && i < 8; }

}  // namespace

// The index wraps before it is stored, so -1 selects record 7 and 8 selects record 0.
void MemoryMap::SetCameraView(int slot, int v) { WriteInterpreterMemory(slot, cell::CameraView, CameraIndex(v)); }
int MemoryMap::GetCameraView(int slot) { return static_cast<int>(ReadInterpreterMemory(slot, cell::CameraView)); }
void MemoryMap::SetCameraConfigure(int slot, int v) {
  WriteInterpreterMemory(slot, cell::CameraConfigure, CameraIndex(v));
}
int MemoryMap::GetCameraConfigure(int slot) { return static_cast<int>(ReadInterpreterMemory(slot, cell::CameraConfigure)); }

std::vector<uint64_t> MemoryMap::GetGFXCameraData(int slot, int i) {
  if (!IsCameraRecord(i)) return {};
  const int64_t from = CellIndex(slot, cell::GFXCameraRecords + cell::CameraRecordWords * i);
  WordView view = BlockRead(from, cell::CameraRecordWords);
  std::vector<uint64_t> out(view.size());
  for (size_t k = 0; k < view.size(); k++) out[k] = Load(view[k]);
  return out;
}

void MemoryMap::SetGFXCameraData(int slot, int i, const std::vector<uint64_t>& words) {
  // A list longer than one record would run on into the next camera's words, so it is dropped
  // whole.
  if (!IsCameraRecord(i) || words.size() > cell::CameraRecordWords) return;
  BlockWrite(CellIndex(slot, cell::GFXCameraRecords + cell::CameraRecordWords * i), words);
}

void MemoryMap::IntSetMouseButtons(int slot, bool left, bool right) {
  WriteInterpreterMemory(slot, cell::MouseButtons, (left ? 1u : 0u) | (right ? 2u : 0u));
  // The event takes its position from the mouse cells, so a caller must set X and Y before the
  // buttons.
  const auto [x, y] = IntGetMousePos(slot);
  MouseEvents& q = mouseEvents_[ReduceSlot(slot)];
  std::lock_guard lock(inputMutex_);
  size_t n = q.count.load(std::memory_order_relaxed);
  // A full ring gives up its oldest event: with head 0, head moves to 1 and the new event lands in
  // entry 0.
  if (n == kMouseEventsKept) {
    q.head = (q.head + 1) % kMouseEventsKept;
    --n;
  }
  q.ring[(q.head + n) % kMouseEventsKept] = MouseEvent{.left = left, .right = right, .x = x, .y = y};
  q.count.store(n + 1, std::memory_order_relaxed);
}

std::optional<MemoryMap::MouseEvent> MemoryMap::MouseEventTake(int slot) {
  MouseEvents& q = mouseEvents_[ReduceSlot(slot)];
  if (q.count.load(std::memory_order_relaxed) == 0) return std::nullopt;
  std::lock_guard lock(inputMutex_);
  // Counted again under the lock, since another taker may have emptied the ring after the unlocked
  // check.
  const size_t n = q.count.load(std::memory_order_relaxed);
  if (n == 0) return std::nullopt;
  const MouseEvent e = q.ring[q.head];
  q.head = (q.head + 1) % kMouseEventsKept;
  q.count.store(n - 1, std::memory_order_relaxed);
  return e;
}

void MemoryMap::MouseEventsClear(int slot) {
  MouseEvents& q = mouseEvents_[ReduceSlot(slot)];
  std::lock_guard lock(inputMutex_);
  q.head = 0;
  q.count.store(0, std::memory_order_relaxed);
}

std::pair<bool, bool> MemoryMap::IntGetMouseButtons(int slot) {
  const uint64_t v = ReadInterpreterMemory(slot, cell::MouseButtons);
  return {(v & 1) != 0, (v & 2) != 0};
}

void MemoryMap::IntSetMouseX(int slot, uint64_t x) { WriteInterpreterMemory(slot, cell::MouseX, x); }
void MemoryMap::IntSetMouseY(int slot, uint64_t y) { WriteInterpreterMemory(slot, cell::MouseY, y); }

std::pair<uint64_t, uint64_t> MemoryMap::IntGetMousePos(int slot) {
  return {ReadInterpreterMemory(slot, cell::MouseX), ReadInterpreterMemory(slot, cell::MouseY)};
}

void MemoryMap::SetBGColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  // Red is the lowest byte: 0x11, 0x22, 0x33, 0x44 pack to 0x44332211. Widening first keeps the
  // alpha shift out of an int's sign bit.
  W(cell::BGColor, uint64_t{red} | uint64_t{green} << 8 | uint64_t{blue} << 16 | uint64_t{alpha} << 24);
}

std::tuple<uint8_t, uint8_t, uint8_t, uint8_t> MemoryMap::GetBGColor() const {
  const uint64_t v = R(cell::BGColor);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// Resolves the focus redirect: -1 in KeyIndex means the slot keeps its own input, a valid slot
// number sends it there, and anything else yields -1, no target.
int MemoryMap::InputTarget(int slot) const {
  const int t = KeyIndex[CheckSlot(slot)].load(std::memory_order_relaxed);
  if (t == -1) return slot;
  return t >= 0 && t < kSlots ? t : -1;
}

int64_t MemoryMap::GetPaddleAddress(int slot, int n) const {
  const int t = InputTarget(slot);
  if (t < 0) return 0;
  // Paddle numbers wrap to 0..3, also negative ones: -1 becomes 3.
  return MEMBASE(t) + cell::Paddles + ((n % 4) + 4) % 4;
}

// Replaces one byte field of a paddle cell, keeping the bits set in mask, and returns the cell's
// address, or 0 if nothing was written.
int64_t MemoryMap::ChangePaddle(int slot, int n, uint64_t mask, uint64_t bits) {
  {
    std::lock_guard lock(inputMutex_);
    // Routes belong to the slot the caller named, not the redirect target, and are looked up by
    // the unwrapped number. An unlisted paddle keeps its number; a route above 3 discards the
    // change.
    const auto& routes = PaddleMap[CheckSlot(slot)];
    if (auto it = routes.find(n); it != routes.end()) {
      if (it->second > 3) return 0;
      n = it->second;
    }
  }
  const int64_t g = GetPaddleAddress(slot, n);
  if (g == 0) return 0;
  WriteGlobal(g, (ReadGlobal(g) & mask) | bits);
  return g;
}

std::atomic<bool>& MemoryMap::PressUnread(int64_t g) {
  // Expects an address from GetPaddleAddress; the flag therefore belongs to the slot that received
  // the press.
  const int64_t off = g % kSlotWords - cell::Paddles;
  return pressUnread_[static_cast<size_t>(g / kSlotWords)][static_cast<size_t>(off & 3)];
}

void MemoryMap::IntSetPaddleButton(int slot, int n, uint64_t v) {
  const int64_t g = ChangePaddle(slot, n, 0xFFFFFF00ull, v & 0xFF);
  // A release leaves the flag set, so a press and release between two polls is still seen once.
  if (g != 0 && (v & 0xFF) != 0) PressUnread(g).store(true, std::memory_order_relaxed);
}

bool MemoryMap::TakePaddleButton(int slot, int n) {
  const int64_t g = GetPaddleAddress(slot, n);
  if (g == 0) return false;
  const bool down = (ReadGlobal(g) & 0xFF) != 0;
  // A plain load first: a program polls the button far more often than it is pressed.
  std::atomic<bool>& unread = PressUnread(g);
  // The exchange lets a single caller consume the press, even while the button is still held.
  const bool pressed = unread.load(std::memory_order_relaxed) && unread.exchange(false, std::memory_order_relaxed);
  return down || pressed;
}

void MemoryMap::IntSetPaddleValue(int slot, int n, uint64_t v) {
  // The position sits in bits 8 to 15, above the button byte: 0x34 over a button of 0x7F gives
  // 0x347F.
  ChangePaddle(slot, n, 0xFFFF00FFull, (v & 0xFF) << 8);
}

// Leaves the unread press alone, unlike TakePaddleButton.
uint64_t MemoryMap::IntGetPaddleButton(int slot, int n) {
  const int64_t g = GetPaddleAddress(slot, n);
  return g == 0 ? 0 : ReadGlobal(g) & 0xFF;
}

uint64_t MemoryMap::IntGetPaddleValue(int slot, int n) {
  const int64_t g = GetPaddleAddress(slot, n);
  return g == 0 ? 0 : (ReadGlobal(g) >> 8) & 0xFF;
}

void MemoryMap::SetPaddleMap(int slot, std::map<int, int> routes) {
  std::lock_guard lock(inputMutex_);
  // Replaces the slot's whole table, so an empty map removes its routes.
  PaddleMap[CheckSlot(slot)] = std::move(routes);
}

std::map<int, int> MemoryMap::GetPaddleMap(int slot) const {
  std::lock_guard lock(inputMutex_);
  // Copied under the lock, so the caller can walk the result without holding it.
  return PaddleMap[CheckSlot(slot)];
}

}  // namespace kestrodyn::memory
