// The file layer's open-file buffers as the sink of character output's DOS-file hook: one table of open files for
// the BASICs' Ctrl-D commands and the @dos stream commands, and the transcript of every language.
#pragma once

namespace kestrodyn::apple2helpers {

// Puts the layer in front of the hook's sink, once for the process; a channel the layer holds no buffer for goes
// on to the sink that was there.
void UseLayerFiles();

}  // namespace kestrodyn::apple2helpers
