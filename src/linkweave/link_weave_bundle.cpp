// Marshalling of service frames.
#include "linkweave/link_weave_bundle.h"

#include "encoding/ffpak/ffpak.h"

namespace kestrodyn::linkweave {

// Channel and UUID stay local and are not written. ID "LGN" with the plain payload "AB" gives the
// 8 bytes "LGN AB" CR LF.
Result<std::vector<uint8_t>> LinkWeaveBundle::MarshalBinary() const {
  if (ID.size() != 3) return Error("LinkWeaveBundle: ID field must be a 3 character string got: " + ID);
  std::vector<uint8_t> out(ID.begin(), ID.end());
  if (Binary) {
    out.push_back('#');
    ffpak::FFPackInto(Payload, out);
  } else {
    out.push_back(' ');
    out.insert(out.end(), Payload.begin(), Payload.end());
  }
  out.push_back('\r');
  out.push_back('\n');
  return out;
}

// Expects the line end already removed, as ReadLine does, since everything after the fourth byte
// is payload. Four bytes give an empty payload; fewer leave the bundle unchanged. Any marker but
// '#' means plain.
Error LinkWeaveBundle::UnmarshalBinary(std::span<const uint8_t> data) {
  if (data.size() < 4) return Error("LinkWeaveBundle: not enough data to unpack");
  ID.assign(data.begin(), data.begin() + 3);
  Binary = data[3] == '#';
  auto rest = data.subspan(4);
  if (Binary)
    Payload = ffpak::FFUnpack(rest);
  else
    Payload.assign(rest.begin(), rest.end());
  return {};
}

}  // namespace kestrodyn::linkweave
