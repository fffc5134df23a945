// MemoryMap: the one store of words every slot, interpreter, processor, the display and the front end share, ten
// slot areas of 0x100000 words, with each slot's bank-switching unit, devices and callbacks.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/atomic_callback.h"
#include "base/bell.h"
#include "base/task_group.h"
#include "core/memory/cells.h"
#include "core/memory/device_page.h"
#include "core/memory/mappable.h"
#include "core/memory/memory_block.h"
#include "core/memory/memory_change.h"
#include "core/memory/memory_control_block.h"
#include "core/memory/memory_management_unit.h"
#include "core/memory/memory_range.h"
#include "core/memory/remote_sync_client.h"
#include "core/memory/share_server.h"
#include "core/memory/words.h"
#include "core/settings/settings.h"

namespace kestrodyn::memory {

class ChangeRing;
class ShareControl;
class ShareService;

using MemoryMapCallback = std::function<void(int slot, int64_t global, uint64_t value)>;
using LoggerFunc = std::function<void(int slot, const std::vector<MemoryChange>& changes)>;
using MapperFunc = std::function<int(int offset, bool flag)>;
using WaveCallback = std::function<void(int slot, const std::vector<uint64_t>& samples, int rate, bool packed)>;
using MapList = std::map<MemoryRange, std::shared_ptr<Mappable>>;
using ChangeLogger = std::function<void(const MemoryChange& change)>;
using AudioLogger = std::function<void(int count, int rate, bool packed, const std::vector<uint64_t>& words)>;

// The one store that every slot, interpreter, processor, the display and the
// front end share: ten slot areas of 0x100000 words, global index
// slot * 0x100000 + offset. Offsets below 0x20000 are machine memory, mapped
// into the slot's 64 K by its bank-switching unit; the rest is the global area.
//
// A slot's area, one word for each byte of the machine (the machine profile places the blocks, cells.h names the
// cells):
//
//   0x00000-0x0FFFF  main RAM                  the 64 K as the unit pages it in (apple2_io_chip_paging.cpp)
//   0x10000-0x1FFFF  auxiliary RAM
//   ---------------- the global area, reached by offset past the unit --------------------------------------------
//   0x20000-0x2FFFF  ROM words                 at their machine addresses: $C100 firmware, $D000 Applesoft,
//                                              $F800 monitor
//   0x30000-0x51FFF  layer blocks              the text pages' further blocks (0x30000, 0x30800, 0x31000,
//                                              0x31800), the extended graphics pages (0x31000, 0x35000), the
//                                              monitor's text (0x3E000), the on-screen display (0x41000), the
//                                              vectors (0x42000)
//   0xAAED4-0xAAEDA  the I/O chip's registers  (apple2_io_chip.h)
//   0xB9944-0xFA23A  the fixed cells           render settings, interrupts, processor and layer state, the key
//                                              buffer, paddles, layer descriptors, audio samples, speaker, camera
//                                              and sound mailboxes, mouse, camera records; slot 0's background
//                                              colour and pixel size serve every slot
class MemoryMap {
 public:
  MemoryMap();
  ~MemoryMap();
  MemoryMap(const MemoryMap&) = delete;
  MemoryMap& operator=(const MemoryMap&) = delete;

  static int64_t MEMBASE(int n) { return int64_t{n % kSlots} * kSlotWords; }

  // The flat word and the store primitive.
  uint64_t R(int64_t g) const { return Load(Data[CheckIndex(g)]); }
  bool W(int64_t g, uint64_t v);

  // The machine path: the slot's bank-switching unit answers first.
  inline uint64_t ReadInterpreterMemory(int slot, int off);
  inline void WriteInterpreterMemory(int slot, int off, uint64_t v);
  // n words from off, as n calls of WriteInterpreterMemory write them; a run within one page of plain memory
  // looks the page up once.
  inline void WriteInterpreterWords(int slot, int off, const uint64_t* values, int n);
  // Its runs that are watched, cross a page or go to no plain page.
  void WriteInterpreterWordsSlow(int slot, int off, const uint64_t* values, int n);
  // The same for a run within one page that a device serves, whose words the device keeps plainly: while nothing
  // watches the slot and the page, its block and the slot's unit stay as `where` found them, the words are
  // stored straight; otherwise each goes the machine path and `where` is found again.
  inline void WriteDeviceWords(DevicePage& where, int slot, int off, const uint64_t* values, int n);
  // n words from off as n calls of ReadInterpreterMemory read them, with `where` kept as for writes.
  inline void ReadDeviceWords(DevicePage& where, int slot, int off, uint64_t* out, int n);
  // The words a read of `where` would load, to be read at once; none when the read is to go the machine path
  // (ReadDeviceWords then takes it and finds `where` again).
  const WordCell* DevicePageWords(const DevicePage& where, int slot, int off, int n) const {
    return where.action == MemoryAction::READ && DevicePageHolds(where, slot, off, n) ? where.words : nullptr;
  }
  uint64_t ReadInterpreterMemorySilent(int slot, int off) const;
  void WriteInterpreterMemorySilent(int slot, int off, uint64_t v);

  // The global path.
  uint64_t ReadGlobal(int64_t g) {
    if (g < 0 || g >= kMapWords) return 0;
    return ReadInterpreterMemory(static_cast<int>(g >> 20), static_cast<int>(g & 0xFFFFF));
  }
  void WriteGlobal(int64_t g, uint64_t v);
  void WriteGlobalSilent(int64_t g, uint64_t v);

  void BlockWrite(int64_t g, const std::vector<uint64_t>& values);
  void BlockWritePr(int64_t g, const std::vector<uint64_t>& values);
  // The n words from g; shares the store.
  WordView BlockRead(int64_t g, int64_t n);
  void MemDump(int slot, int start, int count) const;
  void Zero(int slot);

  // The slot's bank-switching unit. A new unit replaces the old one when a
  // slot's machine is rebuilt; the old one stays alive until the next
  // replacement, so an access in flight on another task can finish with it,
  // and so do the devices taken off the slot's list while it was installed.
  MemoryManagementUnit& BlockMapper(int slot) const { return *units_[CheckSlot(slot)].load(std::memory_order_acquire); }
  std::shared_ptr<MemoryManagementUnit> InstallBlockMapper(int slot, std::shared_ptr<MemoryManagementUnit> unit);

  // Devices registered for the slot's 64 K space.
  void MapInterpreterRegion(int slot, MemoryRange range, std::shared_ptr<Mappable> device);
  // Empties the slot's device list, as a rebuild of its machine does.
  void ClearInterpreterMappings(int slot);
  std::pair<Mappable*, bool> InterpreterMappableAtAddress(int slot, int address) const;
  std::pair<Mappable*, bool> InterpreterMappableByLabel(int slot, const std::string& label) const;
  // The device as its owner: a task other than the slot's own keeps it alive while it uses it.
  std::shared_ptr<Mappable> InterpreterDeviceByLabel(int slot, const std::string& label) const;

  void AddHandler(int n, std::function<void(bool)> handler);
  void SetCallback(MemoryMapCallback hook, int slot);
  void SetMapper(int slot, MapperFunc mapper);
  void SetWaveCallback(int slot, WaveCallback callback);
  void SetMemorySync(int slot, int remoteIndex, std::shared_ptr<RemoteSyncClient> client);
  void LockForVideo(bool flag) { LockedVideo.store(flag, std::memory_order_relaxed); }
  bool IsLockedForVideo() const { return LockedVideo.load(std::memory_order_relaxed); }
  std::string GetProfileName(int slot) const;

  // Audio hand-over.
  void HandleAudio(int slot);
  void DirectSendAudio(int slot, const std::vector<uint64_t>& words, int rate);
  void DirectSendAudioPacked(int slot, const std::vector<uint64_t>& words, int rate);
  // Waits until every audio hand-over task started so far has finished.
  void WaitAudioTasks() { audioTasks_.Wait(); }

  // Memory hints and control blocks over them.
  void CreateMemoryHint(int slot, const std::string& name, std::vector<MemoryRange> ranges);
  MemoryControlBlock GetHintedMemorySlice(int slot, const std::string& name);
  bool IsMappedAddress(int slot, int offset) const;

  // Fixed state cells. Accessors reduce the slot modulo 10.
  void SlotReset(int slot);
  void IntSetVoxelDepth(int slot, settings::VoxelDepth v) { SetCell(slot, cell::VoxelDepth, static_cast<uint64_t>(v)); }
  settings::VoxelDepth IntGetVoxelDepth(int slot) { return static_cast<settings::VoxelDepth>(GetCell(slot, cell::VoxelDepth)); }
  void IntSetHGRRender(int slot, settings::VideoMode v) { SetCell(slot, cell::HGRRender, static_cast<uint64_t>(v)); }
  settings::VideoMode IntGetHGRRender(int slot) { return static_cast<settings::VideoMode>(GetCell(slot, cell::HGRRender)); }
  void IntSetDHGRRender(int slot, settings::VideoMode v) { SetCell(slot, cell::DHGRRender, static_cast<uint64_t>(v)); }
  settings::VideoMode IntGetDHGRRender(int slot) { return static_cast<settings::VideoMode>(GetCell(slot, cell::DHGRRender)); }
  void IntSetVideoTint(int slot, settings::VideoPaletteTint v) { SetCell(slot, cell::VideoTint, static_cast<uint64_t>(v)); }
  settings::VideoPaletteTint IntGetVideoTint(int slot) {
    return static_cast<settings::VideoPaletteTint>(GetCell(slot, cell::VideoTint));
  }
  void IntSetHelpInterrupt(int slot, bool f) { SetCell(slot, cell::HelpInterrupt, f); }
  bool IntGetHelpInterrupt(int slot) { return GetCell(slot, cell::HelpInterrupt) != 0; }
  void IntSetAltChars(int slot, bool f) { SetCell(slot, cell::AltChars, f); }
  bool IntGetAltChars(int slot) { return GetCell(slot, cell::AltChars) != 0; }
  void IntSetSlotInterrupt(int slot, bool f) { SetCell(slot, cell::SlotInterrupt, f); }
  bool IntGetSlotInterrupt(int slot) { return GetCell(slot, cell::SlotInterrupt) != 0; }
  void IntSetSlotRestart(int slot, bool f) { SetCell(slot, cell::SlotRestart, f); }
  bool IntGetSlotRestart(int slot) { return GetCell(slot, cell::SlotRestart) != 0; }
  void IntSetCPUHalt(int slot, bool f) { SetCell(slot, cell::CPUHalt, f); }
  bool IntGetCPUHalt(int slot) { return GetCell(slot, cell::CPUHalt) != 0; }
  void IntSetCPUBreak(int slot, bool f) { SetCell(slot, cell::CPUBreak, f); }
  bool IntGetCPUBreak(int slot) { return GetCell(slot, cell::CPUBreak) != 0; }
  void IntSetLED0(int slot, uint64_t v) { SetCell(slot, cell::LED0, v); }
  uint64_t IntGetLED0(int slot) { return GetCell(slot, cell::LED0); }
  void IntSetLED1(int slot, uint64_t v) { SetCell(slot, cell::LED1, v); }
  uint64_t IntGetLED1(int slot) { return GetCell(slot, cell::LED1); }
  void IntSetActiveState(int slot, uint64_t v) { SetCell(slot, cell::ActiveState, v); }
  uint64_t IntGetActiveState(int slot) { return GetCell(slot, cell::ActiveState); }
  void IntSetLayerState(int slot, uint64_t v) { WriteGlobalSilent(CellIndex(slot, cell::LayerState), v); }
  uint64_t IntGetLayerState(int slot) { return GetCell(slot, cell::LayerState); }
  void IntSetProcessorState(int slot, uint64_t v) { SetCell(slot, cell::ProcessorState, v); }
  uint64_t IntGetProcessorState(int slot) { return GetCell(slot, cell::ProcessorState); }
  void IntSetZeroPageState(int slot, uint64_t v) { SetCell(slot, cell::ZeroPageState, v); }
  uint64_t IntGetZeroPageState(int slot) { return GetCell(slot, cell::ZeroPageState); }
  void IntSetPDState(int slot, uint64_t v) { SetCell(slot, cell::PDState, v); }
  uint64_t IntGetPDState(int slot) { return GetCell(slot, cell::PDState); }
  void IntSetProfileState(int slot, uint64_t v) { SetCell(slot, cell::ProfileState, v); }
  uint64_t IntGetProfileState(int slot) { return GetCell(slot, cell::ProfileState); }
  void IntSetLogMode(int slot, uint64_t v) { SetCell(slot, cell::LogMode, v); }
  uint64_t IntGetLogMode(int slot) { return GetCell(slot, cell::LogMode); }
  void IntSetSpeakerMode(int slot, uint64_t v) { SetCell(slot, cell::SpeakerMode, v); }
  uint64_t IntGetSpeakerMode(int slot) { return GetCell(slot, cell::SpeakerMode); }
  void SetHUDLayerState(int slot, uint64_t v) { SetCell(slot, cell::HUDLayerState, v); }
  void SetHUDLayerStateSilent(int slot, uint64_t v) { WriteGlobalSilent(CellIndex(slot, cell::HUDLayerState), v); }
  uint64_t GetHUDLayerState(int slot) { return GetCell(slot, cell::HUDLayerState); }
  void SetGFXLayerState(int slot, uint64_t v) { SetCell(slot, cell::GFXLayerState, v); }
  void SetGFXLayerStateSilent(int slot, uint64_t v) { WriteGlobalSilent(CellIndex(slot, cell::GFXLayerState), v); }
  uint64_t GetGFXLayerState(int slot) { return GetCell(slot, cell::GFXLayerState); }

  // The camera chosen for viewing and the one camera commands act on, 0-7.
  void SetCameraView(int slot, int v);
  int GetCameraView(int slot);
  void SetCameraConfigure(int slot, int v);
  int GetCameraConfigure(int slot);
  // Records 0 to 7 only: another index reads as no words and writes nothing,
  // as does a record of more than 40 words.
  std::vector<uint64_t> GetGFXCameraData(int slot, int i);
  void SetGFXCameraData(int slot, int i, const std::vector<uint64_t>& words);

  // The buttons cell holds the latest state; each change set here is also kept, in order, with the pointer's
  // cells then, for MouseEventTake: a press and its release between two looks of a reader are both seen. Up to
  // kMouseEventsKept changes wait; the oldest make room for later ones. One writer task and one reader task.
  void IntSetMouseButtons(int slot, bool left, bool right);
  std::pair<bool, bool> IntGetMouseButtons(int slot);
  struct MouseEvent {
    bool left = false, right = false;
    uint64_t x = 0, y = 0;
  };
  static constexpr size_t kMouseEventsKept = 16;
  std::optional<MouseEvent> MouseEventTake(int slot);
  void MouseEventsClear(int slot);
  void IntSetMouseX(int slot, uint64_t x);
  void IntSetMouseY(int slot, uint64_t y);
  std::pair<uint64_t, uint64_t> IntGetMousePos(int slot);

  // Process-wide cells: only slot 0's words are used.
  void SetBGColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  std::tuple<uint8_t, uint8_t, uint8_t, uint8_t> GetBGColor() const;
  void SetPixelSize(uint64_t v) { W(cell::PixelSize, v); }

  // Paddles follow the slot's input redirection; PaddleMap reroutes inputs.
  int64_t GetPaddleAddress(int slot, int n) const;
  void IntSetPaddleButton(int slot, int n, uint64_t v);
  void IntSetPaddleValue(int slot, int n, uint64_t v);
  uint64_t IntGetPaddleButton(int slot, int n);
  // The button as a program reads it: pressed also when a press was released before this read took it.
  bool TakePaddleButton(int slot, int n);
  uint64_t IntGetPaddleValue(int slot, int n);
  void SetPaddleMap(int slot, std::map<int, int> routes);
  std::map<int, int> GetPaddleMap(int slot) const;

  // Key buffers and input routing. A buffer keeps up to 16 keys in order in its slot's cells, where every reader
  // of keys sees them; the keys it has no room for wait in order in a queue of kKeyQueueLength in front of it,
  // moved in as it drains. A key past those is refused with the error tone and counted for
  // KeyBufferTakeRefused. One writer task and one reader task may use a buffer at once.
  static constexpr uint64_t kKeyQueueLength = uint64_t{1} << 16;
  void InputToggle(int n);
  // False when the key is refused.
  bool KeyBufferAdd(int slot, uint64_t key);
  // The characters as keys, in order, under one lock, and more keys refused after them (those of a clipboard too
  // large to read whole); the number taken, from the first.
  uint64_t KeyBufferAddRunes(int slot, std::u32string_view runes, uint64_t more = 0);
  // The same in front of every key waiting, for the reader that has just taken the key that asked for the
  // characters (a paste key): they come where that key was. Past the bound, the keys at the end are refused.
  uint64_t KeyBufferInsertRunes(int slot, std::u32string_view runes, uint64_t more = 0);
  // The keys refused since the last call, which starts the count again.
  uint64_t KeyBufferTakeRefused(int slot);
  // Empties the ring and the queue in front of it.
  void KeyBufferEmpty(int slot);
  uint64_t KeyBufferSize(int slot);
  uint64_t KeyBufferGet(int slot);
  uint64_t KeyBufferPeek(int slot);
  uint64_t KeyBufferGetLatest(int slot);
  bool KeyBufferHasBreak(int slot);
  bool KeyBufferHasSpecialBreak(int slot);
  bool KeyBufferHasRune(int slot, uint64_t code);
  int GetKeyIndex(int slot) const { return KeyIndex[CheckSlot(slot)].load(std::memory_order_relaxed); }
  void SetKeyMap(int slot, std::map<uint64_t, uint64_t> remap);

  // The slot's attention word. Raised by every stored change of the help,
  // interrupt, restart, halt and processor-break cells, of a key buffer the
  // slot's input reaches, by the input toggle and by the slot's processor
  // (speed changes); a run loop clears it before it reads those, so it may
  // skip reading them while the word stays down.
  std::atomic<uint32_t>& Attention(int slot) { return attention_[CheckSlot(slot)]; }
  void RaiseAttention(int slot) { RaiseAttentionOf(CheckSlot(slot)); }
  // The cycle count up to which the slot's running processor goes on without looking at its attention word: every
  // raise moves it to the lowest count, so the processor looks after the instruction it is in. Only the processor
  // moves it up, and it reads the attention word after that (both in one order with a raise's two stores, so no
  // raise goes unseen).
  std::atomic<int64_t>& ProcessorDeadline(int slot) { return deadline_[CheckSlot(slot)]; }
  // Rung with every raise of the slot's attention: a slot with nothing to do sleeps on it until something it
  // must see changed.
  Bell& SlotBell(int slot) { return bells_[CheckSlot(slot)]; }
  // Rung with every stored change of any slot's tone cell or the first cell of its sound mailbox.
  Bell& SoundBell() { return soundBell_; }
  // The slot's unit as an atomic cell, for a caller whose slot is already
  // checked and that reads it once per instruction.
  const std::atomic<MemoryManagementUnit*>& UnitCell(int slot) const { return units_[CheckSlot(slot)]; }
  // Writes v when off is a plain RAM page of a slot with no listener or
  // device to tell (its writes go nowhere or only into a ring); false, with
  // nothing written, otherwise.
  inline bool WritePlain(int slot, int off, uint64_t v);

  // Pages watched for change. A caller that keeps what it read from a page of a slot's machine memory (the 256
  // words from a multiple of 256 below kGlobalAreaStart) watches it: WatchWords, given the page's first word,
  // answers its stamp, odd, and the same at every later call and from StampOf until a write changes one of its
  // words, by any path: the machine path, the processor, a block write, a thaw, a store reported by StoredRaw.
  // That write moves the stamp on and counts in its slot's WatchedChanges; what was read holds while the stamp
  // does. 0 when the words are no such page. A watched page's writes leave the direct path until one changes it.
  uint32_t WatchWords(const WordCell* page);
  uint32_t StampOf(const WordCell* page) const {
    const std::atomic<uint32_t>* cell = StampCell(page);
    return cell ? cell->load(std::memory_order_acquire) : 0;
  }
  // Where the page's stamp is kept, to be read again without finding it; none when the words are no such page.
  const std::atomic<uint32_t>* StampCell(const WordCell* page) const {
    const int64_t k = WatchIndex(page);
    return k < 0 ? nullptr : &pageStamps_[static_cast<size_t>(k)];
  }
  uint64_t WatchedChanges(int slot) const {
    return watchedChanges_[CheckSlot(slot)].load(std::memory_order_acquire);
  }
  // Whether a page from global index g to g + 255 holds a word of a watched page.
  bool PageWatched(int64_t g) const {
    if (pagesWatched_[static_cast<size_t>(CheckIndex(g) >> 20)].load(std::memory_order_relaxed) == 0) [[likely]]
      return false;
    return WordsWatched(g, 256);
  }
  // n words of the slot's area from off stored straight into the store, past the map's paths.
  void StoredRaw(int slot, int64_t off, int64_t n) {
    if (pagesWatched_[CheckSlot(slot)].load(std::memory_order_relaxed) != 0) [[unlikely]]
      WatchedWordsWritten(MEMBASE(slot) + off, n);
  }

  // Change logs.
  inline void LogMCBWrite(int64_t g, uint64_t newValue, uint64_t oldValue);
  // Whether the writes of global index g's slot go to a change log, so none may be stored straight (a watched page
  // is kept out of the direct pages by itself).
  bool LogsWrites(int64_t g) const { return watched_[static_cast<size_t>(g >> 20)].load(std::memory_order_relaxed); }
  // Whether a write of a word of global index g's slot may have anyone to tell (LogMCBWrite, or a page's watch):
  // while not, a run of words is stored straight.
  bool WritesTold(int64_t g) const { return writesTold_[static_cast<size_t>(g >> 20)].load(std::memory_order_relaxed); }
  // Whether the n words from global index g may not be stored straight: LogMCBWrite has someone to tell of one
  // of them, or one lies in a watched page.
  bool TellsWrites(int64_t g, int64_t n) const {
    const auto slot = static_cast<size_t>(g >> 20);
    if (!writesTold_[slot].load(std::memory_order_relaxed)) [[likely]]
      return false;
    if (watched_[slot].load(std::memory_order_relaxed)) return true;
    return pagesWatched_[slot].load(std::memory_order_relaxed) != 0 && WordsWatched(g, n);
  }
  void LogMCBWriteBlock(int64_t g, const std::vector<uint64_t>& values, const std::vector<uint64_t>& old);
  void LogMCBRead(int) {}
  void SetRecordLogger(int slot, ChangeLogger logger, AudioLogger audioLogger);
  void SetCustomLogger(int slot, ChangeLogger logger);
  void EnableLogTracking(int slot, LoggerFunc callback);
  void DisableLogTracking(int slot);
  bool IsSlotShared(int slot) const;
  void DoRecordLog(const MemoryChange& change);
  void DoCustomLog(const MemoryChange& change);
  void DoRemoteLog(const MemoryChange& change);
  std::vector<MemoryChange> GetRemoteLoggedChanges(int slot);
  void CheckRecordLog(int slot);
  void AddIncoming(int slot, int offset, uint64_t value);
  std::vector<MemoryChange> GetIncoming(int slot);
  void RecordSendAudioPacked(int slot, int count, const std::vector<uint64_t>& words, int rate, bool packed);
  // Waits until every audio logger task started so far has finished.
  void WaitLoggerTasks() { loggerTasks_.Wait(); }

  // Slot sharing (memory_map_share.cpp). The factory makes each share's socket server.
  void SetShareServerFactory(ShareServerFactory factory);
  Error Share(int slot, std::shared_ptr<ShareControl> control, int port);
  ShareService* SlotShare(int slot);
  // Every range of the slot's memory hints.
  std::vector<MemoryRange> HintRanges(int slot) const;
  // Custom mode with both loggers, or off when the logger is empty. While it is on, the slot's writes go
  // straight into the slot's share ring (the logger's own queue) instead of through a logger call.
  void SetShareLoggers(int slot, ChangeLogger logger, AudioLogger audioLogger);
  // The slot's share ring, made at the first call and kept as long as the map.
  ChangeRing& ShareRing(int slot);
  // The slot's record ring, alike: while record mode is on (SetRecordLogger), the slot's writes go into it,
  // with their old values, instead of through the record logger; the recorder empties it.
  ChangeRing& RecordRing(int slot);
  // Sequence numbers that a share's captured writes used up; its sender adds them once per batch.
  void UseSequenceNumbers(uint64_t n);

 private:
  static int64_t CheckIndex(int64_t g) {
    if (static_cast<uint64_t>(g) >= static_cast<uint64_t>(kMapWords)) [[unlikely]]
      PanicIndex(g);
    return g;
  }
  static int CheckSlot(int slot) {
    if (static_cast<unsigned>(slot) >= kSlots) [[unlikely]]
      PanicSlot(slot);
    return slot;
  }
  static int ReduceSlot(int slot) {
    if (slot < 0) [[unlikely]]
      PanicSlot(slot);
    return slot < kSlots ? slot : slot % kSlots;
  }
  [[noreturn]] static void PanicIndex(int64_t g);
  [[noreturn]] static void PanicSlot(int slot);

  static int64_t CellIndex(int slot, int off) { return MEMBASE(ReduceSlot(slot)) + off; }
  void SetCell(int slot, int off, uint64_t v) { WriteGlobal(CellIndex(slot, off), v); }
  uint64_t GetCell(int slot, int off) { return ReadGlobal(CellIndex(slot, off)); }
  // The slot whose key buffer and paddles a slot's input reaches, or -1 for none.
  int InputTarget(int slot) const;
  // Moves the head of the key ring at base from head to `to`, a logged write; false when another reader
  // moved it first.
  bool TakeKeys(int64_t base, uint64_t head, uint64_t to);
  // With inputMutex_ held: the key into the ring of slot t, or behind the keys waiting for it; false when the
  // queue is full.
  bool PushKey(int t, uint64_t key);
  // With inputMutex_ held: as many waiting keys as the ring of slot t has room for.
  void MoveQueuedKeys(int t);
  // Before a reader looks at the ring of slot t: waiting keys into the room readers made.
  void RefillKeys(int t);
  // With inputMutex_ held: the error tone of a refused key and its count.
  void RefuseKeys(int t, uint64_t n);
  // The paddle word written, or 0 when the input reaches no slot.
  int64_t ChangePaddle(int slot, int n, uint64_t mask, uint64_t bits);
  // The flag of the paddle word at g among pressUnread_.
  std::atomic<bool>& PressUnread(int64_t g);

  void ApplyIncoming(int slot);
  // The watched pages: per slot, a stamp for each page of its machine memory, odd while it is watched.
  static constexpr int kWatchPages = kGlobalAreaStart >> 8;
  // The stamp's place of the page that begins at `page`, or -1 when the words are no page of machine memory.
  int64_t WatchIndex(const WordCell* page) const {
    const int64_t g = page - Data.get();
    if (g < 0 || g >= kMapWords || (g & 0xFF) != 0 || (g & 0xFFFFF) >= kGlobalAreaStart) return -1;
    return (g >> 20) * kWatchPages + ((g & 0xFFFFF) >> 8);
  }
  bool WordsWatched(int64_t g, int64_t n) const;
  // Whether a device page's words lie in a watched page.
  bool DeviceWordsWatched(const DevicePage& where, int n) const;
  // Words from global index g changed: the watches of their pages end.
  void WatchedWordsWritten(int64_t g, int64_t n);
  // Raises attention when [off, off + n) of the slot's area holds a cell
  // that attention stands for; a key buffer may be any slot's input.
  inline void NoteCells(int slot, int64_t off, int64_t n);
  void Mirror(int slot, int off, uint64_t v);
  uint64_t ReadThroughUnit(int slot, int off);
  DevicePage FindDevicePage(int slot, int off, int n, MemoryAction action) const;
  // Whether where names the page's block in the slot's unit for its direction as it is now; and whether its
  // words serve the n cells from off, unwatched and unlistened.
  inline bool DevicePageFound(const DevicePage& where, int slot, int off, int n) const;
  inline bool DevicePageHolds(const DevicePage& where, int slot, int off, int n) const;
  void WriteThroughUnit(int slot, int off, uint64_t v);
  void LogMCBWriteSlow(int64_t g, uint64_t newValue, uint64_t oldValue);
  // One word reported `reports` times (a direct write reports twice).
  void LogWord(int64_t g, uint64_t newValue, uint64_t oldValue, int reports);
  // Numbers the change and hands it to the slot's logger; the page test drops unshared pages after numbering.
  void Deliver(MemoryChange change, bool pageTest);
  // Hands a change of a tracked slot without a ring to its capture mode.
  void Capture(int slot, int64_t g, std::span<const uint64_t> values, int64_t now);
  void SetTrack(int slot, bool on);
  void UpdateWatched();
  void LogDirectWrite(int64_t g, uint64_t newValue, uint64_t oldValue);
  bool KeptOut(int64_t g) const;
  bool RingCapture(int64_t g, uint64_t newValue, uint64_t oldValue, int reports);
  void SetCaptureRing(int slot, ChangeRing* ring);
  int64_t Now() const;

 public:
  struct StoreRelease {
    void operator()(WordCell* p) const;
  };
  // Per slot: a violation the processor loop tests and clears before it ends
  // the instruction; the map itself never sets it.
  std::array<std::atomic<bool>, kSlots> SlotMemoryViolation{};

  // The store: 0xA00000 words, allocated once, never moved.
  const std::unique_ptr<WordCell[], StoreRelease> Data;

 private:
  std::atomic<bool> LockedVideo{false};

  // Bank-switching units.
  std::array<std::atomic<MemoryManagementUnit*>, kSlots> units_{};
  std::array<std::shared_ptr<MemoryManagementUnit>, kSlots> unitOwners_;
  std::array<std::shared_ptr<MemoryManagementUnit>, kSlots> unitRetired_;
  // Counts the units installed per slot, so a unit made where a freed one was is not taken for it.
  std::array<std::atomic<uint32_t>, kSlots> unitInstalls_{};
  std::mutex unitMutex_;

  // Device registry and its page cache.
  mutable std::mutex mappingMutex_;
  std::array<MapList, kSlots> InterpreterMappings;
  std::array<std::array<std::atomic<Mappable*>, 256>, kSlots> IMCache{};
  // Devices taken off a slot's list live as long as the units whose blocks may still reach them: those taken off
  // while the current unit is installed, and those of the retired unit, released with it (their workers joined).
  using Devices = std::vector<std::shared_ptr<Mappable>>;
  std::array<Devices, kSlots> devicesReplaced_;
  std::array<Devices, kSlots> devicesOfRetired_;

  // Hints.
  mutable std::mutex hmutex;
  std::array<std::map<std::string, std::vector<MemoryRange>>, kSlots> MemoryHints;

  // Hooks and handlers.
  std::array<AtomicCallback<void(int, int64_t, uint64_t)>, kSlots> CallBack;
  std::array<AtomicCallback<int(int, bool)>, kSlots> Mappers;
  std::array<AtomicCallback<void(int, const std::vector<uint64_t>&, int, bool)>, kSlots> AudioCallback;
  std::mutex globalFuncMutex_;
  std::map<int, std::function<void(bool)>> GlobalFunc;

  // Input routing.
  std::array<std::atomic<int>, kSlots> KeyIndex;
  mutable std::mutex inputMutex_;
  // Keys waiting for room in a slot's ring: a circular list made at the first key that waits, its oldest key at
  // head, both under inputMutex_; the number waiting is also read without it, to see there are none.
  struct KeyQueue {
    std::unique_ptr<uint64_t[]> keys;
    uint64_t head = 0;
    std::atomic<uint64_t> waiting{0};
  };
  std::array<KeyQueue, kSlots> keyQueues_;
  std::array<std::atomic<uint64_t>, kSlots> keysRefused_{};
  std::array<std::map<uint64_t, uint64_t>, kSlots> KeyMap;
  std::array<std::map<int, int>, kSlots> PaddleMap;
  // Per slot and paddle: a press set since a program last took the button.
  std::array<std::array<std::atomic<bool>, 4>, kSlots> pressUnread_{};
  // Per slot: the button changes not yet taken, under inputMutex_; their count is also read without it.
  struct MouseEvents {
    std::array<MouseEvent, kMouseEventsKept> ring{};
    size_t head = 0;
    std::atomic<size_t> count{0};
  };
  std::array<MouseEvents, kSlots> mouseEvents_;

  // Remote mirror.
  std::mutex remoteMutex_;
  std::array<std::shared_ptr<RemoteSyncClient>, kSlots> RemoteSync;
  std::array<std::atomic<RemoteSyncClient*>, kSlots> remoteBound_{};
  std::vector<std::shared_ptr<RemoteSyncClient>> replacedRemotes_;

  // Change logs.
  std::array<std::atomic<bool>, kSlots> Track{};
  std::array<std::atomic<int>, kSlots> MemCapMode{};
  // Per slot: the slot is tracked, has a hook, or some slot captures with
  // times (any mode but a share's), so its writes must reach the change log.
  // Kept by UpdateWatched, as is `timed_` (some slot captures with times:
  // every logged write then keeps `LastLog`).
  std::mutex watchMutex_;
  std::array<std::atomic<bool>, kSlots> watched_{};
  std::atomic<bool> timed_{false};
  // Per slot while its share or its recording captures: the ring its writes
  // go to; and the same while no hook listens and nothing captures with
  // times, when a write needs nothing but the ring (kept by UpdateWatched).
  std::array<std::atomic<ChangeRing*>, kSlots> captureRing_{};
  std::array<std::atomic<ChangeRing*>, kSlots> fastRing_{};
  // Per slot: a recording whose audio logger takes the sound, so the sound cells stay out of its ring.
  std::array<std::atomic<bool>, kSlots> soundApart_{};
  std::array<AtomicCallback<void(const MemoryChange&)>, kSlots> CustomLogger;
  std::array<AtomicCallback<void(int, int, bool, const std::vector<uint64_t>&)>, kSlots> CustomAudioLogger;
  std::array<AtomicCallback<void(int, const std::vector<MemoryChange>&)>, kSlots> TrackCallback;
  std::array<std::shared_mutex, kSlots> logmutex;
  std::array<std::vector<MemoryChange>, kSlots> RemoteLog;
  std::array<std::vector<MemoryChange>, kSlots> RecordLog;
  std::array<std::mutex, kSlots> IncMutex;
  std::array<std::vector<MemoryChange>, kSlots> IncomingLog;
  std::array<std::atomic<size_t>, kSlots> incomingCount_{};
  std::atomic<int64_t> LastLog{0};  // steady-clock nanoseconds
  std::array<std::atomic<uint32_t>, kSlots> attention_{};
  std::array<std::atomic<uint32_t>, kSlots * kWatchPages> pageStamps_{};
  // Per slot: its pages watched now, and the watches its writes have ended.
  std::array<std::atomic<uint32_t>, kSlots> pagesWatched_{};
  std::atomic<uint32_t> anyPagesWatched_{0};
  // Per slot: its writes may have someone to tell, as they are logged or some page (of any slot: a device or a
  // control block may keep another's words) is watched; one load for the paths that store straight. Kept under
  // watchMutex_.
  std::array<std::atomic<bool>, kSlots> writesTold_{};
  // anyPagesWatched_ moved by one; from or to none, writesTold_ follows.
  void PagesWatchedBy(int by);
  std::array<std::atomic<uint64_t>, kSlots> watchedChanges_{};
  std::array<std::atomic<int64_t>, kSlots> deadline_{};
  std::array<Bell, kSlots> bells_;
  Bell soundBell_;
  void RaiseAttentionOf(int slot) {
    attention_[slot].store(1);
    deadline_[slot].store(INT64_MIN);
    bells_[slot].Ring();
  }
  void RaiseEveryAttention() {
    for (int slot = 0; slot < kSlots; slot++) RaiseAttentionOf(slot);
  }
  std::atomic<uint64_t> sno{0};

  TaskGroup audioTasks_;
  TaskGroup loggerTasks_;

  // Before the shares, whose senders empty them.
  std::mutex ringMutex_;
  std::array<std::unique_ptr<ChangeRing>, kSlots> shareRings_;
  std::array<std::unique_ptr<ChangeRing>, kSlots> recordRings_;

  // Last, so a share's tasks stop before anything they use goes.
  std::mutex shareMutex_;
  ShareServerFactory shareFactory_;
  std::array<std::shared_ptr<ShareService>, kSlots> SlotShares;
};

std::unique_ptr<MemoryMap> NewMemoryMap();

// Unpacks packed speaker bits: one bit per tick in bits 31..0 of each word.
std::vector<float> DecodePackedAudio(int count, const std::vector<uint64_t>& words, float step);
// Each float takes the low 32 bits of its word as its bit pattern.
std::vector<float> UintSlice2Float(const std::vector<uint64_t>& words);

}  // namespace kestrodyn::memory

#include "core/memory/memory_access.h"
