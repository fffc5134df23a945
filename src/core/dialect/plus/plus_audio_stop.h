// @audio.stop{}: stops and unloads the synthesizer's song. Gives 0.
#pragma once

#include "core/dialect/plus/song_control.h"
#include "core/dialect/plus/sound_mailbox.h"

namespace kestrodyn::plus {

class PlusAudioStop final : public SongControl {
 public:
  PlusAudioStop() : SongControl(SendSongStop) {}
};

}  // namespace kestrodyn::plus
