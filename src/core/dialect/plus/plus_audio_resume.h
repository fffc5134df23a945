// @audio.resume{}: lets the synthesizer's song play on. Gives 0.
#pragma once

#include "core/dialect/plus/song_control.h"
#include "core/dialect/plus/sound_mailbox.h"

namespace kestrodyn::plus {

class PlusAudioResume final : public SongControl {
 public:
  PlusAudioResume() : SongControl(SendSongResume) {}
};

}  // namespace kestrodyn::plus
