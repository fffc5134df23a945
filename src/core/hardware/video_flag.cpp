// The names of a set of video switches, built once per value for the switch path.
#include "core/hardware/video_flag.h"

#include <array>

namespace kestrodyn::hardware {

std::string VideoFlagString(VideoFlag f) {
  struct Name {
    VideoFlag bit;
    const char* text;
  };
  static constexpr std::array<Name, 8> kNames{{
      {VF_80COL, "80COL"},
      {VF_TEXT, "TEXT"},
      {VF_MIXED, "MIXED"},
      {VF_80STORE, "80STORE"},
      {VF_DHIRES, "DHIRES"},
      {VF_ALTCHAR, "ALTCHAR"},
      {VF_HIRES, "HIRES"},
      {VF_PAGE2, "PAGE2"},
  }};
  std::string out;
  for (const Name& n : kNames) {
    if ((f & n.bit) == 0) continue;
    if (!out.empty()) out += '|';
    out += n.text;
  }
  return out;
}

const std::string& VideoFlagText(VideoFlag f) {
  static const auto table = [] {
    std::array<std::string, 256> t;
    for (VideoFlag v = 0; v < 256; v++) t[v] = VideoFlagString(v);
    return t;
  }();
  return table[f & 0xFF];
}

}  // namespace kestrodyn::hardware
