// The process-wide settings, global and per slot, that the front end sets from the command line and every
// subsystem reads and writes at run time as relaxed atomics and shared values.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/panic.h"
#include "base/shared_value.h"

// Process-wide configuration and state shared by the subsystems. Every value
// starts at its compiled-in default; the front end overwrites some from the
// command line at start-up and the subsystems read and write them at run
// time. Scalars are relaxed atomics and texts and lists are SharedValues, so
// any task may read or write them; the last write wins.
namespace kestrodyn::settings {

enum class VideoMode : int { ColorDotMode = 0, ColorVoxels, ColorRaster, MonoDotMode, MonoVoxels, MonoRaster };
enum class VideoPaletteTint : int { FullColour = 0, BlackAndWhite, Green, Amber };
enum class VoxelDepth : int { Standard = 0, X2, X3, X4, X5, X6, X7, X8, X9 };

std::string String(VideoMode mode);
std::string String(VideoPaletteTint tint);
std::string String(VoxelDepth depth);

constexpr int kSlots = 10;

// A slot outside 0-9 is a programming error. The panic is built out of line:
// slot settings are read on every zero-page access.
[[noreturn]] void PanicSlot(int slot);
inline int CheckSlot(int slot) {
  if (static_cast<unsigned>(slot) >= kSlots) [[unlikely]]
    PanicSlot(slot);
  return slot;
}

// Ten entries, one per slot.
template <class T>
class PerSlot {
 public:
  PerSlot() = default;
  explicit PerSlot(const T& initial) {
    for (auto& e : entries_) e.store(initial, std::memory_order_relaxed);
  }
  std::atomic<T>& operator[](int slot) { return entries_[CheckSlot(slot)]; }
  const std::atomic<T>& operator[](int slot) const { return entries_[CheckSlot(slot)]; }

 private:
  std::array<std::atomic<T>, kSlots> entries_{};
};

template <class T>
class PerSlotShared {
 public:
  SharedValue<T>& operator[](int slot) { return entries_[CheckSlot(slot)]; }

 private:
  std::array<SharedValue<T>, kSlots> entries_;
};

using Bytes = std::vector<uint8_t>;

// Start-up options and service connection.
inline SharedValue<std::vector<std::string>> Args;
inline SharedValue<std::string> ServerPort{":6581"};
inline std::atomic<bool> Offline{false};
inline std::atomic<bool> LocalBoot{false};
inline std::atomic<bool> Windowed{false};
inline SharedValue<std::string> PureBootDebugCommand{"G"};
inline SharedValue<std::string> HelpBase{"/boot/help"};
inline SharedValue<std::string> RecordMix;
inline std::atomic<bool> DONTLOGDEFAULT{false};
inline std::atomic<bool> DONTLOG{false};
inline std::atomic<bool> TRACENET{false};
inline std::atomic<bool> EBOOT{false};
inline std::atomic<bool> IsRemInt{false};
inline SharedValue<std::string> DefaultProfile{"apple2.yaml"};
// The group on the service that programs share values in: a meeting name, not a credential; never printed.
inline SharedValue<std::string> SharedVariableKey{"7d1e60b3f4c92a587d1e60b3f4c92a58"};

// Boot volumes and slot start.
inline SharedValue<std::string> SplashDisk;
inline SharedValue<std::string> SplashDisk2;
inline PerSlotShared<std::string> PureBootVolume;
inline PerSlotShared<std::string> PureBootVolume2;
inline PerSlot<bool> PureBootVolumeWP;
inline PerSlot<bool> PureBootVolumeWP2;
inline SharedValue<std::vector<std::string>> PureBootBanks;
inline PerSlotShared<std::string> PureBootRestoreState;
inline PerSlotShared<Bytes> PureBootRestoreStateBin;
// The file of PureBootRestoreState that the slot's restart last restored, set once the state is applied.
inline PerSlotShared<std::string> PureBootRestored;
inline PerSlot<bool> PBState;
inline PerSlot<bool> SlotRestartContinueCPU;
inline PerSlot<bool> SlotZPEmu;
inline std::atomic<bool> BootCheckDone{false};
inline std::atomic<bool> VideoSuspended{false};

// Recording and playback.
inline PerSlotShared<std::vector<Bytes>> VideoPlayFrames;
inline PerSlot<bool> VideoPlayBackwards;
inline PerSlotShared<std::vector<Bytes>> VideoRecordFrames;
inline PerSlotShared<std::string> VideoRecordFile;
inline PerSlot<bool> AudioPacketReverse;

// Display and input.
inline std::atomic<bool> BlueScreen{true};
inline PerSlot<VideoMode> LastRenderModeHGR;
inline PerSlot<VideoMode> LastRenderModeDHGR;
inline PerSlot<VideoPaletteTint> LastTintMode;
inline PerSlot<VoxelDepth> LastVoxelDepth;
inline std::atomic<bool> DHGRMono{false};
inline std::atomic<bool> AllowPerspectiveChanges{true};
inline std::atomic<bool> DisableMetaMode{false};
inline std::atomic<bool> MouseAsJoystick{true};
inline std::atomic<bool> MousePad{false};
inline std::atomic<bool> RealTimeBasicMode{false};
inline std::atomic<int> FPSClock{60};
inline std::atomic<int> FSVoteUp{10};
inline std::atomic<int> FSVoteDown{1};
inline std::atomic<int> FSVoteThreshold{80};
inline std::atomic<int> DefaultFrameSkip{0};
inline std::atomic<int> FrameSkip{0};

// Audio.
inline std::atomic<int> SampleRate{48000};
inline std::atomic<int> BPSBufferSize{384};
inline std::atomic<int> RAWBufferSize{4096};
inline std::atomic<int> SpeakerBitstreamDiv{8};
inline std::atomic<int> SpeakerBitstreamPsuedoLevels{32};
inline std::atomic<bool> UseHQAudio{false};
inline std::atomic<bool> MuteCPU{false};

// Prints "AutoLiveRecording check" and answers whether a recording resumes
// after a restart or a restore.
bool AutoLiveRecording();
// Whether the processor may apply a speed the user chose; the Disk II clears
// it while a drive motor runs.
void SetUserCanChangeSpeed(bool flag);
bool UserCanChangeSpeed();

}  // namespace kestrodyn::settings
