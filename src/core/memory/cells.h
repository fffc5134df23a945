// The fixed cells of a slot area, by offset: where the front end, the interpreters, the processor and the
// hardware post requests and state for each other.
#pragma once

#include <cstdint>

// Offsets, within a slot area, of the fixed cells through which the front end,
// the interpreters, the processor and the hardware exchange requests and
// state. The cell of slot s is at global index s * 0x100000 + offset. Every
// module names these cells through this header.

namespace kestrodyn::memory::cell {

constexpr int VoxelDepth = 0xB9944;
constexpr int HGRRender = 0xB9B45;
constexpr int DHGRRender = 0xB9B46;
constexpr int VideoTint = 0xB9B47;
constexpr int HelpInterrupt = 0xB9B48;
constexpr int AltChars = 0xB9B49;
constexpr int SlotInterrupt = 0xB9B4A;
constexpr int SlotRestart = 0xB9B4B;
constexpr int CPUHalt = 0xB9B4C;
constexpr int CPUBreak = 0xB9B4D;
constexpr int LED0 = 0xB9B4E;
constexpr int LED1 = 0xB9B4F;
constexpr int InlineImageTable = 0xB9B50;  // up to and including 0xB9F42
constexpr int InlineImageTableEnd = 0xB9F42;
constexpr int ActiveState = 0xB9F43;
constexpr int LayerState = 0xB9F44;
constexpr int ProcessorState = 0xB9F45;
constexpr int ZeroPageState = 0xB9F46;
constexpr int PDState = 0xB9F47;
constexpr int ProfileState = 0xB9F48;
constexpr int LogMode = 0xB9F4A;
// The key buffer, a ring (memory_map_keys.cpp): the keys taken and the keys added so far, and 16 entries where
// key n waits in entry n % 16. A buffer of the older form (a count with nothing taken) reads the same.
constexpr int KeyHead = 0xB9F53;
constexpr int KeyTail = 0xB9F54;
constexpr int KeyEntries = 0xB9F55;
constexpr int KeyBufferLength = 16;
constexpr int Paddles = 0xB9F65;  // paddles 0-3
constexpr int HUDLayerState = 0xB9F69;
constexpr int GFXLayerState = 0xB9F6A;
constexpr int HUDLayerDescriptors = 0xB9F6B;  // 256 words each
constexpr int GFXLayerDescriptors = 0xBAF6B;  // 256 words each
constexpr int LayerDescriptorWords = 256;
constexpr int AudioTrigger = 0xBBF6B;
constexpr int SpeakerMode = 0xBBF6C;
constexpr int AudioFormat = 0xBBF6D;
constexpr int AudioSampleCount = 0xBBF6F;
constexpr int AudioSamples = 0xBBF70;     // up to and including 0xF1CC3
constexpr int AudioSamplesEnd = 0xF1CC3;
constexpr int AudioSampleLimit = 220500;
constexpr int SpeakerTone = 0xF1CC4;      // two cells
constexpr int FlipCase = 0xF1CC6;         // slot 0's: 1 while Caps Lock flips the letters typed
constexpr int CameraCommands = 0xF1CC9;
constexpr int CameraMailbox = 0xF1ECA;
constexpr int SoundMailbox = 0xF20CA;
constexpr int BGColor = 0xFA0CC;          // process-wide: slot 0's cell
constexpr int PixelSize = 0xFA0CD;        // process-wide: slot 0's cell
constexpr int MouseButtons = 0xFA0CE;
constexpr int MouseX = 0xFA0CF;
constexpr int MouseY = 0xFA0D0;
constexpr int TextCameraRecord = 0xFA0D1;  // 40 words
constexpr int GFXCameraRecords = 0xFA0F9;  // 8 records of 40 words
constexpr int CameraRecordWords = 40;
constexpr int CameraCount = 8;
constexpr int CameraView = 0xFA239;
constexpr int CameraConfigure = 0xFA23A;

// Writes above this offset are mirrored to a bound remote instance.
constexpr int MirrorAbove = LayerState;

// The cameras and the tint belong to whoever views the slot: a thaw or a
// peer's changes leave them as they are.
constexpr bool ViewerOwned(int64_t off) {
  return (off >= TextCameraRecord && off <= CameraConfigure) || off == VideoTint;
}

}  // namespace kestrodyn::memory::cell
