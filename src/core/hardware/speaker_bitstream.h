// SpeakerBitstream: a speaker's levels turned into raw float samples for the sound output and a packed bit
// stream for recordings.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/error.h"
#include "base/zero_pages.h"

namespace kestrodyn::hardware {

class SpeakerOutput;

// Turns the level of each speaker sample into two outputs: raw float samples
// for the sound output, and a packed bit stream (a level v is v one-bits and
// a closing zero-bit) for recordings.
class SpeakerBitstream {
 public:
  static constexpr int kRawBuffers = 8;
  // The largest packed buffer, in words; a raw buffer may hold as many
  // samples as that buffer holds bits.
  static constexpr int kMaxBufferWords = 65536;

  SpeakerBitstream(int buffersize, int rawsize, SpeakerOutput* e, int rate, const std::atomic<int>* div);
  SpeakerBitstream(const SpeakerBitstream&) = delete;
  SpeakerBitstream& operator=(const SpeakerBitstream&) = delete;

  void WriteSample(int amp);
  void WriteSampleRaw(int amp);
  void WriteSamplePacked(int amp);
  void Flush();
  void FlushRaw();
  void FlushPacked();

  void SetDivFactor(double f) { divfactor = f; }
  // How many more samples of levels up to maxLevel surely go in before one
  // hands a buffer over (the one after them may).
  int SamplesBeforeHandOver(int maxLevel) const;
  bool Empty() const { return bitcount == 0; }
  void DrainPacked();
  void DrainRaw();
  void Drain();

  int samplebyte = 0;
  int samplebit = 31;
  // Both outputs' buffers are pages first touched by a sample: the slots that never sound cost none.
  std::vector<uint64_t, ZeroPagesAllocator<uint64_t>> buffer;
  int rb = 0;
  int buffersizebytes;
  int bitcount = 0;
  int onecount = 0;
  int rawnzcount = 0;
  int rawcount = 0;
  int maxbits;
  SpeakerOutput* e;
  int rate;
  const std::atomic<int>* div;
  bool keepzeropackets = false;
  bool sendraw = true;
  bool sendpacked = true;
  double divfactor = 1.0;
  std::mutex flushMutex;
  float ramp = 1.0f;

 private:
  void ResetPacked();
  void NextRawBuffer();
  int rawsize_;
  // The raw buffers one after another, and rb's.
  std::vector<float, ZeroPagesAllocator<float>> rawstore_;
  float* raw_ = nullptr;
};

// Refuses buffer sizes the stream cannot hold (below one word or sample, or
// beyond the largest buffer).
Result<std::unique_ptr<SpeakerBitstream>> NewSpeakerBitstream(int buffersize, SpeakerOutput* e, int rate,
                                                               const std::atomic<int>* div);

// The samples closed by a zero-bit among the first bitcount bits of the data
// words, a one-bit adding ampscale to the current sample.
std::vector<float> DecodeBits(int bitcount, const std::vector<uint64_t>& buffer, float ampscale);

}  // namespace kestrodyn::hardware
