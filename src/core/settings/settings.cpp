// The settings' names of the video modes, tints and voxel depths, the slot-number panic, and the two flags kept
// behind accessors.
#include "core/settings/settings.h"

#include "base/console.h"

namespace kestrodyn::settings {

namespace {

bool autoLiveRecording = false;
std::atomic<bool> userCanChangeSpeed{true};

// N is deduced from the table, so the bound follows its length; the negative test comes first
// because the cast would turn -1 into a huge index. Tint 3 gives "Amber", 4 gives "Unknown".
template <size_t N>
std::string Name(int value, const char* const (&names)[N]) {
  return value >= 0 && static_cast<size_t>(value) < N ? names[value] : "Unknown";
}

}  // namespace

void PanicSlot(int slot) { throw Panic("invalid slot " + std::to_string(slot)); }

std::string String(VideoMode mode) {
  // The enum value is the index, so the entries must stay in the order of VideoMode.
  static const char* const names[] = {"Color Dot Mode", "Color Voxels", "Color Raster",
                                      "Mono Dot Mode",  "Mono Voxels",  "Mono Raster"};
  return Name(static_cast<int>(mode), names);
}

std::string String(VideoPaletteTint tint) {
  static const char* const names[] = {"Full Colour", "Black and White", "Green", "Amber"};
  return Name(static_cast<int>(tint), names);
}

std::string String(VoxelDepth depth) {
  // The index is one below the factor: X2 is 1 and gives "2x".
  static const char* const names[] = {"Standard", "2x", "3x", "4x", "5x", "6x", "7x", "8x", "9x"};
  return Name(static_cast<int>(depth), names);
}

bool AutoLiveRecording() {
  ConsoleWrite("AutoLiveRecording check\n");
  return autoLiveRecording;
}

// Relaxed order suffices for a lone flag; it does not order other memory accesses between the
// threads.
void SetUserCanChangeSpeed(bool flag) { userCanChangeSpeed.store(flag, std::memory_order_relaxed); }

bool UserCanChangeSpeed() { return userCanChangeSpeed.load(std::memory_order_relaxed); }

}  // namespace kestrodyn::settings
