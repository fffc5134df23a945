// @audio.pause{}: pauses the synthesizer's song where it is. Gives 0.
#pragma once

#include "core/dialect/plus/song_control.h"
#include "core/dialect/plus/sound_mailbox.h"

namespace kestrodyn::plus {

class PlusAudioPause final : public SongControl {
 public:
  PlusAudioPause() : SongControl(SendSongPause) {}
};

}  // namespace kestrodyn::plus
