// One frame of the network service protocol: a 3-character code, a marker (" " for a plain payload, "#" for a
// byte-stuffed one), the payload and CR LF.
//
//   LinkWeaveBundle b{.ID = "LGN", .Payload = bytes, .Binary = true};
//   Result<std::vector<uint8_t>> wire = b.MarshalBinary();
//   LinkWeaveBundle in; Error err = in.UnmarshalBinary(line);  // line as read, CR LF included
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrodyn::linkweave {

struct LinkWeaveBundle {
  std::string ID{};
  std::vector<uint8_t> Payload{};
  bool Binary = false;
  std::string Channel{};
  int64_t UUID = 0;

  Result<std::vector<uint8_t>> MarshalBinary() const;
  Error UnmarshalBinary(std::span<const uint8_t> data);

  std::string PayloadText() const { return std::string(Payload.begin(), Payload.end()); }
};

}  // namespace kestrodyn::linkweave
