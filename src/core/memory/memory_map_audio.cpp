// The memory map's audio: a slot's sample buffer handed to the wave callback on a task of its own, direct sends,
// and the decoding of sample words and packed bits into floats.
#include "core/memory/memory_map.h"

#include <bit>

#include "base/panic.h"

namespace kestrodyn::memory {

void MemoryMap::SetWaveCallback(int slot, WaveCallback callback) {
  AudioCallback[ReduceSlot(slot)].Set(std::move(callback));
}

void MemoryMap::HandleAudio(int slot) {
  slot = ReduceSlot(slot);
  const int64_t base = MEMBASE(slot);
  const uint64_t count = ReadGlobal(base + cell::AudioSampleCount);
  const uint64_t format = ReadGlobal(base + cell::AudioFormat);
  const int rate = static_cast<int>(format & 0xFFFF);
  const bool packed = (format >> 16) & 1;
  const bool suppressed = (format >> 17) & 1;
  if (count == 0) return;
  if (count > static_cast<uint64_t>(kMapWords - (base + cell::AudioSamples)))
    throw Panic("audio sample count runs past the memory map");
  auto callback = AudioCallback[slot].Get();
  if (callback && !suppressed) {
    // The task gets a copy: the writer may refill the buffer as soon as the
    // trigger reads 0.
    std::vector<uint64_t> samples(static_cast<size_t>(count));
    for (size_t i = 0; i < samples.size(); i++) samples[i] = Load(Data[base + cell::AudioSamples + i]);
    audioTasks_.Start([callback, slot, samples = std::move(samples), rate, packed] {
      (*callback)(slot, samples, rate, packed);
    });
  }
  WriteGlobal(base + cell::AudioSampleCount, 0);
  WriteGlobal(base + cell::AudioTrigger, 0);
}

void MemoryMap::DirectSendAudio(int slot, const std::vector<uint64_t>& words, int rate) {
  slot = ReduceSlot(slot);
  if (auto callback = AudioCallback[slot].Get()) (*callback)(slot, words, rate, false);
}

void MemoryMap::DirectSendAudioPacked(int slot, const std::vector<uint64_t>& words, int rate) {
  slot = ReduceSlot(slot);
  if (auto callback = AudioCallback[slot].Get()) (*callback)(slot, words, rate, true);
}

std::vector<float> DecodePackedAudio(int count, const std::vector<uint64_t>& words, float step) {
  std::vector<float> out;
  float current = 0;
  for (int i = 0; i < count; i++) {
    const size_t w = static_cast<size_t>(i / 32);
    if (w >= words.size()) break;
    const bool bit = (words[w] >> (31 - i % 32)) & 1;
    if (bit) {
      current += step;
    } else {
      out.push_back(current);
      current = 0;
    }
  }
  return out;
}

std::vector<float> UintSlice2Float(const std::vector<uint64_t>& words) {
  std::vector<float> out;
  out.reserve(words.size());
  for (uint64_t w : words) out.push_back(std::bit_cast<float>(static_cast<uint32_t>(w)));
  return out;
}

}  // namespace kestrodyn::memory
