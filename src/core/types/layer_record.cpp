// A layer spec's description, its byte form, and its copy to and from slot memory.
#include "core/types/layer_record.h"

#include "base/str_printf.h"
#include "core/memory/memory_map.h"
#include "core/types/le16.h"

namespace kestrodyn::types {

namespace {

// Turns a LayerSpec into a flat little-endian byte record and back, and keeps that record in
// memory one byte per word. A mark byte and fixed fields fill the header, and the palette takes
// the rest. Writing checks the size first; reading does not know the length beforehand, so it
// fetches the full limit and leaves the decoding to UnmarshalBinary.
constexpr uint8_t kMark = 23;
constexpr size_t kHeaderBytes = 34;
constexpr size_t kMemoryLimit = 256;

std::string Describe(const LayerSpec& s, bool withActive) {
  // The fragment carries its own comma and space, so leaving it out leaves no gap in the text.
  const std::string active = withActive ? StrPrintf("Active: %d, ", s.Active) : "";
  return StrPrintf(
      "Index: %d, Id: %s, Format: %s (@ $%05llx), Type: %d, %sWidth: %d, Height: %d, Palette: %d colors [%s], "
      "Bounds(Top-Left: %d, %d, Bot-Right: %d, %d)",
      s.Index, s.ID.c_str(), types::String(s.Format).c_str(), static_cast<unsigned long long>(s.Base), s.Type,
      active.c_str(), s.Width, s.Height, s.Palette.Size(), s.Palette.String().c_str(), s.Bounds.X0, s.Bounds.Y0,
      s.Bounds.X1, s.Bounds.Y1);
}

}  // namespace

std::string LayerSpec::String() const { return Describe(*this, true); }

std::string LayerSpec::StringWithoutActive() const { return Describe(*this, false); }

// Not const, because an ID shorter than four characters is padded with spaces in the spec itself.
// A longer one stays whole there, but only its first four characters enter the record.
std::vector<uint8_t> LayerSpec::MarshalBinary() {
  while (ID.size() < 4) ID += ' ';
  std::vector<uint8_t> out{kMark, static_cast<uint8_t>(Format), Index, Type, Active};
  for (uint16_t v : {Width, Height, VirtualWidth, VirtualHeight}) PutLE16(out, v);
  // Three bytes keep the low 24 bits of Base: 0x12345 is stored as 45 23 01.
  out.push_back(Base & 0xFF);
  out.push_back((Base >> 8) & 0xFF);
  out.push_back((Base >> 16) & 0xFF);
  // UnmarshalBinary expects the position at byte 16 in 6 bytes and the bounds at byte 22 in 8, so
  // this order must match it.
  for (const std::vector<uint8_t>& part : {Pos.MarshalBinary(), Bounds.MarshalBinary()})
    out.insert(out.end(), part.begin(), part.end());
  out.insert(out.end(), ID.begin(), ID.begin() + 4);
  const std::vector<uint8_t> palette = Palette.MarshalBinary();
  out.insert(out.end(), palette.begin(), palette.end());
  return out;
}

Error LayerSpec::UnmarshalBinary(std::span<const uint8_t> d) {
  // Looked at before the length, so a short input with a wrong mark is reported as foreign, while
  // an empty one fails the size check.
  if (!d.empty() && d[0] != kMark) return Error("not a LayerSpec");
  if (d.size() < kHeaderBytes) return Error("not enough data");
  Format = static_cast<LayerFormat>(d[1]);
  Index = d[2];
  Type = d[3];
  Active = d[4];
  Width = GetLE16(d, 5);
  Height = GetLE16(d, 7);
  VirtualWidth = GetLE16(d, 9);
  VirtualHeight = GetLE16(d, 11);
  Base = d[13] + 256 * uint64_t{d[14]} + 65536 * uint64_t{d[15]};
  Pos.UnmarshalBinary(d.subspan(16, 6));
  Bounds.UnmarshalBinary(d.subspan(22, 8));
  ID.assign(d.begin() + 30, d.begin() + kHeaderBytes);
  // A palette that does not decode leaves the old one; the header still holds.
  Palette.UnmarshalBinary(d.subspan(kHeaderBytes));
  return {};
}

Error LayerSpec::WriteToMemory(memory::MemoryMap& mm, int64_t g) {
  const std::vector<uint8_t> bytes = MarshalBinary();
  // Checked before anything is written; the 34 header bytes leave 222 for the palette.
  if (bytes.size() > kMemoryLimit) return Error("LayerSpec seems bigger than limit");
  mm.BlockWrite(g, std::vector<uint64_t>(bytes.begin(), bytes.end()));
  return {};
}

Error LayerSpec::ReadFromMemory(memory::MemoryMap& mm, int64_t g) {
  std::vector<uint8_t> bytes(kMemoryLimit);
  for (size_t i = 0; i < kMemoryLimit; i++) bytes[i] = mm.R(g + static_cast<int64_t>(i)) & 0xFF;
  return UnmarshalBinary(bytes);
}

}  // namespace kestrodyn::types
