// The speaker's two outputs: raw float buffers in rotation and the packed bit stream, flushed and drained, and
// the decoding of packed bits back into samples.
#include "core/hardware/speaker_bitstream.h"

#include <algorithm>
#include <climits>

#include "base/str_printf.h"
#include "core/hardware/speaker_output.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"

namespace kestrodyn::hardware {

// Turns each speaker level into a float sample and a run of bits, and hands filled buffers to the
// receiver. WriteSample scales the level and feeds the two paths, each switched by its own flag.
// The raw path flushes once its buffer is full, the packed path before a sample that would not
// fit. A flush passes a buffer on only if something in it sounded, or for packed data if zero
// packets are kept, then starts afresh; a drain starts afresh without passing anything on. The
// receiver is called with flushMutex held, so it must not flush this stream again.
SpeakerBitstream::SpeakerBitstream(int buffersize, int rawsize, SpeakerOutput* e, int rate,
                                   const std::atomic<int>* div)
    : buffer(static_cast<size_t>(buffersize)),
      buffersizebytes(buffersize),
      maxbits(buffersize * 32),
      e(e),
      rate(rate),
      div(div),
      rawsize_(rawsize),
      rawstore_(static_cast<size_t>(rawsize) * kRawBuffers),
      raw_(rawstore_.data()) {}

void SpeakerBitstream::WriteSample(int amp) {
  const double d = static_cast<double>(div->load(std::memory_order_relaxed));
  // divfactor cancels out up to rounding and the cast cuts toward zero: amp 10 with a divisor of 4
  // gives level 2.
  int v = static_cast<int>(divfactor * (static_cast<double>(amp) / (d * divfactor)));
  // Muting writes level 0 instead of skipping the sample, so both streams keep their length.
  if (settings::MuteCPU.load(std::memory_order_relaxed)) v = 0;
  if (sendraw) WriteSampleRaw(v);
  if (sendpacked) WriteSamplePacked(v);
}

void SpeakerBitstream::WriteSampleRaw(int v) {
  if (v > 0) rawnzcount++;
  raw_[rawcount] = static_cast<float>(v) * 0.25f * ramp;
  if (++rawcount >= rawsize_) FlushRaw();
}

void SpeakerBitstream::WriteSamplePacked(int v) {
  // A level beyond what the whole buffer holds keeps the ones that fit.
  const int needed = v != 0 ? std::min(std::max(v, 0), maxbits - 1) + 1 : 1;
  // Flushing before the first bit keeps a sample from being split over two packets.
  if (maxbits - bitcount < needed) FlushPacked();
  // Counted after the flush, so the sample's own packet is not taken for silent.
  if (v != 0) onecount++;
  for (int i = 0; i < needed; i++) {
    uint64_t& word = buffer[samplebyte];
    // A word is cleared when its top bit is reached, so ResetPacked can leave old bits in the
    // buffer. Bits run from 31 down: level 3 is 1110, which makes a fresh word 0xE0000000.
    if (samplebit == 31) word = 0;
    if (v > 0 && i < needed - 1) word |= uint64_t{1} << samplebit;
    if (--samplebit < 0) {
      samplebit = 31;
      samplebyte++;
    }
    bitcount++;
  }
}

int SpeakerBitstream::SamplesBeforeHandOver(int maxLevel) const {
  int n = INT_MAX;
  // The sample that fills the raw buffer flushes it, hence the 1 taken off. With 10 raw places
  // left, 64 free bits and maxLevel 3, the raw path allows 9 and the packed path 64 / 4 = 16, so
  // the result is 9.
  if (sendraw) n = std::max(rawsize_ - rawcount - 1, 0);
  if (sendpacked) n = std::min(n, std::max(maxbits - bitcount, 0) / (std::min(std::max(maxLevel, 0), maxbits - 1) + 1));
  return n;
}

void SpeakerBitstream::Flush() {
  FlushRaw();
  FlushPacked();
}

void SpeakerBitstream::NextRawBuffer() {
  rawnzcount = 0;
  rawcount = 0;
  rb = (rb + 1) % kRawBuffers;
  raw_ = rawstore_.data() + static_cast<size_t>(rb) * static_cast<size_t>(rawsize_);
  // Receivers copy what they are handed, so clearing stands for a new buffer.
  std::fill(raw_, raw_ + rawsize_, 0.0f);
}

void SpeakerBitstream::FlushRaw() {
  if (!sendraw) return;
  std::lock_guard lock(flushMutex);
  if (rawnzcount > 0 && e != nullptr)
    e->PassWaveBufferNB(std::span<const float>(raw_, static_cast<size_t>(rawcount)), rate);
  NextRawBuffer();
}

void SpeakerBitstream::ResetPacked() {
  bitcount = 0;
  onecount = 0;
  samplebit = 31;
  samplebyte = 0;
}

void SpeakerBitstream::FlushPacked() {
  if (!sendpacked) return;
  std::lock_guard lock(flushMutex);
  if ((onecount > 0 || keepzeropackets) && e != nullptr) {
    // 40 bits take 2 words, and the packet is 3 long with the bit count in front; the cap matters
    // when the buffer is exactly full.
    const int n = std::min(bitcount / 32 + 1, buffersizebytes);
    std::vector<uint64_t> packet(static_cast<size_t>(n) + 1);
    packet[0] = static_cast<uint64_t>(bitcount);
    std::copy(buffer.begin(), buffer.begin() + n, packet.begin() + 1);
    e->PassWaveBufferCompressed(packet, rate, sendraw);
  }
  ResetPacked();
}

void SpeakerBitstream::DrainPacked() {
  if (sendpacked) ResetPacked();
}

void SpeakerBitstream::DrainRaw() {
  if (sendraw) NextRawBuffer();
}

void SpeakerBitstream::Drain() {
  DrainRaw();
  ResetPacked();
}

Result<std::unique_ptr<SpeakerBitstream>> NewSpeakerBitstream(int buffersize, SpeakerOutput* e, int rate,
                                                               const std::atomic<int>* div) {
  const int rawsize = settings::RAWBufferSize.load(std::memory_order_relaxed);
  if (buffersize < 1 || buffersize > SpeakerBitstream::kMaxBufferWords)
    return Error(StrPrintf("speaker buffer size %d is not between 1 and %d words", buffersize,
                           SpeakerBitstream::kMaxBufferWords));
  if (rawsize < 1 || rawsize > SpeakerBitstream::kMaxBufferWords * 32)
    return Error(StrPrintf("raw speaker buffer size %d is not between 1 and %d samples", rawsize,
                           SpeakerBitstream::kMaxBufferWords * 32));
  return std::make_unique<SpeakerBitstream>(buffersize, rawsize, e, rate, div);
}

std::vector<float> DecodeBits(int bitcount, const std::vector<uint64_t>& buffer, float ampscale) {
  return memory::DecodePackedAudio(bitcount, buffer, ampscale);
}

}  // namespace kestrodyn::hardware
