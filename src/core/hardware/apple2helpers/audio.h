// Sound files played through a slot's audio output, the path the speaker's sample buffers take.
//
//   auto [count, err] = PlayAudio(ent, "local/sounds", "ding.wav", true);  // plays; the next statement waits for it
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/error.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::apple2helpers {

// Reads the Ogg Vorbis or WAV file f in folder p through the file layer and hands its first channel to the slot's
// audio output; with wait, the interpreter's wait grows by the clip's length. The count is always 0.
std::pair<int64_t, Error> PlayAudio(interfaces::Interpretable& ent, const std::string& p, const std::string& f,
                                    bool wait);

}  // namespace kestrodyn::apple2helpers
