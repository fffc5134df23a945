// VideoFlag: the video switches of a slot's I/O chip as one bit set, with their names.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::hardware {

// The video switches of a slot's I/O chip as one bit set.
using VideoFlag = uint64_t;

constexpr VideoFlag VF_TEXT = 0x01;
constexpr VideoFlag VF_MIXED = 0x02;
constexpr VideoFlag VF_HIRES = 0x04;
constexpr VideoFlag VF_PAGE2 = 0x08;
constexpr VideoFlag VF_80COL = 0x10;
constexpr VideoFlag VF_80STORE = 0x20;
constexpr VideoFlag VF_DHIRES = 0x40;
constexpr VideoFlag VF_ALTCHAR = 0x80;

// The set names joined by "|", in the order 80COL, TEXT, MIXED, 80STORE,
// DHIRES, ALTCHAR, HIRES, PAGE2.
std::string VideoFlagString(VideoFlag f);
// The same text, built once per value for the switch path.
const std::string& VideoFlagText(VideoFlag f);

}  // namespace kestrodyn::hardware
