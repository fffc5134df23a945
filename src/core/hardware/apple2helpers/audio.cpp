// Audio clip playback: read, decode, fold to mono, hand on.
#include "core/hardware/apple2helpers/audio.h"

#include "core/interfaces/interpretable.h"
#include "decoding/audio_decoder.h"
#include "files/file_layer.h"

namespace kestrodyn::apple2helpers {

std::pair<int64_t, Error> PlayAudio(interfaces::Interpretable& ent, const std::string& p, const std::string& f,
                                    bool wait) {
  auto fl = files::Layer();
  if (!fl) return {0, Error("no file layer")};
  // One byte over the decoder's limit, so a larger file is refused rather than cut.
  auto rec = fl->ReadBytesViaProvider(p, f, decoding::kMaxInput + 1);
  if (!rec.Ok()) return {0, rec.Err()};
  auto clip = decoding::NewAudio(std::move(rec->Content));
  if (!clip.Ok()) return {0, clip.Err()};
  Error err;
  const std::vector<float> samples = (*clip)->Samples(err);
  if (err) return {0, err};
  if (samples.empty()) return {0, Error("Zero samples")};
  const int channels = (*clip)->Channels();
  if (channels < 1) return {0, Error("Invalid channel count")};
  std::vector<float> mono(samples.size() / static_cast<size_t>(channels));
  for (size_t i = 0; i < mono.size(); i++) mono[i] = samples[i * static_cast<size_t>(channels)];
  ent.PassWaveBufferNB(mono, false, (*clip)->SampleRate());
  if (wait) ent.WaitAdd((*clip)->Length());
  return {0, {}};
}

}  // namespace kestrodyn::apple2helpers
