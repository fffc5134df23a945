// The Ogg pages of a Vorbis clip read ahead of the decoder: where each chained link lies, the layout its headers
// state, and a refusal of any header count or length that the decoder would take on trust.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace kestrodyn::ogg {

// One logical stream of a chained clip: its pages run from begin up to the next stream's first page.
struct VorbisLink {
  size_t begin = 0;
  size_t end = 0;
  int channels = 0;
  uint32_t rate = 0;
  uint64_t frames = 0;  // the last granule position its pages state
};

// Walks the pages from the first byte while they follow one another, as the decoder reads them, and checks each
// link's three headers: every length in the comment header within its packet, every codebook's value table at
// most maxTable bytes. Anything else is kUnreadable.
Result<std::vector<VorbisLink>> ReadVorbisLinks(std::span<const uint8_t> bytes, uint64_t maxTable);

}  // namespace kestrodyn::ogg
