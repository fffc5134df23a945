// Test doubles for the input handlers: a host that records what it is asked, a scripted
// interpreter, and a fixture that wires them to a fresh memory map and a stepped clock.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/console.h"
#include "core/interfaces/interpretable_stub.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"
#include "frontend/clipboard_reader.h"
#include "frontend/front_end_host.h"
#include "frontend/input_context.h"
#include "frontend/key_handler.h"
#include "frontend/mouse_input.h"
#include "frontend/timer_service.h"
#include "support/step_clock.h"
#include "vantor/persp_camera.h"

namespace kestrodyn::frontend::testing {

// An interpreter that notes the calls the handlers make of it.
class ScriptedInterpreter : public interfaces::testing::InterpretableStub {
 public:
  // The slot is what GetMemIndex answers, and FakeHost puts that number into its on-screen display
  // notes.
  explicit ScriptedInterpreter(int slot = 0) : slot_(slot) {}

  InterpreterPtr GetChild() override { return child; }
  int64_t GetMemIndex() override { return slot_; }
  bool IgnoreMyAudio() override { return ignoreAudio; }
  bool IsWaitingForWorld() override { return paused; }
  // Pausing is kept as a flag and leaves no note in calls, so tests read paused instead.
  void StopTheWorld() override { paused = true; }
  void ResumeTheWorld() override { paused = false; }
  bool IsPlayingVideo() override { return playing; }
  void BreakIntoVideo() override { calls.push_back("BreakIntoVideo"); }
  // Both video steps report success whatever playing says.
  bool BackVideo() override { calls.push_back("BackVideo"); return true; }
  bool ForwardVideo() override { calls.push_back("ForwardVideo"); return true; }
  // Noted although it is a query, so a test can check its place among the recording calls.
  interfaces::ByteBlocks GetLiveBlocks() override { calls.push_back("GetLiveBlocks"); return blocks; }
  void RecordToggle() override { calls.push_back("RecordToggle"); }
  void StartRecording(const std::string& fn) override { calls.push_back("StartRecording(" + fn + ")"); }
  // The note holds the number of blocks and not their contents: three blocks give
  // "StartRecordingWithBlocks(3)".
  void StartRecordingWithBlocks(const interfaces::ByteBlocks& b) override {
    calls.push_back("StartRecordingWithBlocks(" + std::to_string(b.size()) + ")");
  }
  void StopRecording() override { calls.push_back("StopRecording"); }
  void WriteBlocks(const interfaces::ByteBlocks& b) override {
    calls.push_back("WriteBlocks(" + std::to_string(b.size()) + ")");
  }

  // Empty until a test sets it, so a handler that walks down to the child finds none by default.
  InterpreterPtr child;
  bool ignoreAudio = false, paused = false, playing = false;
  interfaces::ByteBlocks blocks;
  std::vector<std::string> calls;

 private:
  int slot_;
};

// Orders to the host become texts in calls, in the order they arrive, while questions are answered
// from public fields that a test can set beforehand. Fullscreen and volume work both ways: the
// setter changes the field that the getter reads.
class FakeHost : public FrontEndHost {
 public:
  // The cameras are real ones over the map's camera records, so a test can look at what a handler
  // did to them. The map must therefore be there before the host.
  explicit FakeHost(memory::MemoryMap& mm) {
    for (int s = 0; s < memory::kSlots; ++s) {
      textCams[s] = std::make_unique<vantor::PerspCamera>(mm, s, memory::cell::TextCameraRecord, 60, 1.458, 12750,
                                                          15000, glm::dvec3(0, 0, 0));
      gfxCams[s] = std::make_unique<vantor::PerspCamera>(mm, s, memory::cell::GFXCameraRecords, 60, 1.458, 12750,
                                                         15000, glm::dvec3(0, 0, 0));
      ents[s] = std::make_shared<ScriptedInterpreter>(s);
    }
  }

  InterpreterPtr Interpreter(int slot) override { return ents[slot]; }
  // The cast is unchecked and holds as long as ents contains the interpreters made in the
  // constructor. A test that puts another kind into a slot must not use this for it.
  ScriptedInterpreter& Scripted(int slot) { return static_cast<ScriptedInterpreter&>(*ents[slot]); }
  void Select(int slot) override { Note("Select " + std::to_string(slot)); }
  void SetInputContext(int slot) override { Note("SetInputContext " + std::to_string(slot)); }
  void EndRemotes() override { Note("EndRemotes"); }
  bool HasRecorder(int) override { return recorder; }
  // The work is stored and not run. A test runs it by hand with an interpreter of its choice, so
  // whatever the work captured must still be alive then.
  void PostToSlot(int slot, std::function<void(interfaces::Interpretable&)> work) override {
    posted.push_back({slot, std::move(work)});
  }
  vantor::PerspCamera* TextCamera(int slot) override { return textCams[slot].get(); }
  // Just the first graphics camera exists; other indexes give null, which callers have to expect.
  vantor::PerspCamera* GraphicsCamera(int slot, int index) override {
    return index == 0 ? gfxCams[slot].get() : nullptr;
  }
  video::TextLayer* FirstTextLayer(int slot) override { return slot == 0 ? textLayer : nullptr; }
  std::vector<std::shared_ptr<types::LayerSpecMapped>> GFXSpecs(int slot) override { return specs[slot]; }
  void ResetLayers(int slot) override { Note("ResetLayers " + std::to_string(slot)); }
  // std::to_string writes six decimals, so an aspect of 1.5 for slot 0 is noted as "SetSlotAspect
  // 0 1.500000".
  void SetSlotAspect(int slot, double aspect) override {
    Note("SetSlotAspect " + std::to_string(slot) + " " + std::to_string(aspect));
  }
  void CalcPlayfield() override { Note("CalcPlayfield"); }
  bool IsFullscreen() override { return fullscreen; }
  void SetFullscreen(bool on) override { fullscreen = on; }
  std::pair<int, int> FramebufferSize() override { return framebuffer; }
  void CenterPAD() override { Note("CenterPAD"); }
  // Tones have a list of their own, as frequency/milliseconds: 440 for 100 ms is "440/100".
  void MakeTone(int64_t freq, int64_t ms) override { tones.push_back(std::to_string(freq) + "/" + std::to_string(ms)); }
  void SelectChannel(int slot) override { Note("SelectChannel " + std::to_string(slot)); }
  float MasterVolume() override { return volume; }
  void SetMasterVolume(float v) override { volume = v; }
  bool SlotKeysAllowed() override { return slotKeys; }
  void ShowOSD(interfaces::Interpretable& ent, const std::string& text) override {
    Note("OSD " + std::to_string(ent.GetMemIndex()) + " " + text);
  }
  // No space is put between the text and the fraction: "Volume" at 0.5 on slot 0 is noted as
  // "OSDProgress 0 Volume0.500000".
  void ShowOSDProgress(interfaces::Interpretable& ent, const std::string& text, double f) override {
    Note("OSDProgress " + std::to_string(ent.GetMemIndex()) + " " + text + std::to_string(f));
  }
  void HideOSD(interfaces::Interpretable& ent) override { Note("HideOSD " + std::to_string(ent.GetMemIndex())); }

  void Note(const std::string& s) { calls.push_back(s); }
  // Compares whole notes, arguments included, and says nothing of order or repetition; for those a
  // test looks at calls itself.
  bool Called(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }

  std::array<InterpreterPtr, memory::kSlots> ents;
  std::array<std::unique_ptr<vantor::PerspCamera>, memory::kSlots> textCams, gfxCams;
  std::array<std::vector<std::shared_ptr<types::LayerSpecMapped>>, memory::kSlots> specs;
  std::vector<std::pair<int, std::function<void(interfaces::Interpretable&)>>> posted;
  std::vector<std::string> calls, tones;
  bool recorder = true, fullscreen = false, slotKeys = true;
  float volume = 0.5f;
  std::pair<int, int> framebuffer{1024, 576};
  video::TextLayer* textLayer = nullptr;
};

// An empty text stands for a clipboard that cannot be read and gives an error. The failed read is
// counted as well, so reads tells whether the handler asked at all.
class FakeClipboard : public ClipboardReader {
 public:
  Result<std::string> Read() override {
    reads++;
    if (text.empty()) return Error("no clipboard");
    return text;
  }
  std::string text;
  int reads = 0;
};

// A fresh map, host and clock; the timer service has no task: tests Tick it. The settings the
// handlers write are put back when the rig goes.
struct Rig {
  Rig() : Rig(nullptr) {}
  // Over a memory map of the test's own.
  explicit Rig(memory::MemoryMap& external) : Rig(&external) {}
  // With a map passed in, own stays null and the caller keeps ownership, so that map must outlive
  // the rig. Without one the rig makes and owns its map, and mm points to it.
  explicit Rig(memory::MemoryMap* external)
      : own(external ? nullptr : memory::NewMemoryMap()),
        mm(external ? external : own.get()),
        host(*mm),
        timers(clock, false),
        ctx{.mm = *mm, .host = host, .sel = sel, .timers = timers, .clock = clock, .clipboard = &clipboard},
        keys(ctx),
        mouse(ctx) {}
  ~Rig();

  // Goes straight to the key handler with no modifiers, as a press unless told otherwise.
  void Key(int32_t code, vantor::Action action = vantor::kPress) { keys.OnKeyEvent(code, 0, action); }
  // Sends one press for each character, with its code point as the key code and no release after
  // it.
  void Type(const std::u32string& chars) {
    for (char32_t c : chars) Key(static_cast<int32_t>(c));
  }
  // The clock moves first, so the tick sees the new time. There is one tick however long the step.
  void Advance(int64_t ms) {
    clock.Advance(std::chrono::milliseconds(ms));
    timers.Tick();
  }
  // The keys waiting in the slot's buffer, oldest first, left in it.
  std::vector<uint64_t> Waiting(int slot) {
    const int64_t base = memory::MemoryMap::MEMBASE(slot);
    std::vector<uint64_t> keys;
    // The keys lie in a ring: n starts at the stored head and the modulo wraps it, while k counts
    // up to the number waiting. With the head at KeyBufferLength - 1 and three keys waiting, the
    // last entry is read, then entries 0 and 1.
    for (uint64_t n = mm->R(base + memory::cell::KeyHead), k = 0; k < mm->KeyBufferSize(slot); n++, k++)
      keys.push_back(mm->R(base + memory::cell::KeyEntries + static_cast<int64_t>(n % memory::cell::KeyBufferLength)));
    return keys;
  }
  // The newest key waiting, or 0.
  uint64_t Held(int slot) {
    const std::vector<uint64_t> keys = Waiting(slot);
    return keys.empty() ? 0 : keys.back();
  }
  // The code every slot holds, or -1 when they differ.
  int64_t AllHold() {
    // Slots that are all empty agree too and give 0, so a result of 0 does not prove that a key
    // arrived.
    const uint64_t k = Held(0);
    for (int s = 1; s < memory::kSlots; ++s)
      if (Held(s) != k) return -1;
    return static_cast<int64_t>(k);
  }

  // Members are built in this order and destroyed in reverse, and the constructor relies on it:
  // own before mm, mm before host, clock before timers, and all of them before ctx, which keys and
  // mouse take. The console capture comes first so that it also catches what the others print
  // while they are built and destroyed.
  ConsoleCapture console;
  std::unique_ptr<memory::MemoryMap> own;
  memory::MemoryMap* mm;
  FakeHost host;
  kestrodyn::testing::StepClock clock;
  TimerService timers;
  Selection sel;
  FakeClipboard clipboard;
  InputContext ctx;
  KeyHandler keys;
  MouseInput mouse;
};

}  // namespace kestrodyn::frontend::testing
