// The live layer record's fields read and written in slot memory: flags, ID, blocks, bounds, position and the
// palette.
#include "core/types/layer_record_mapped.h"

#include "base/str_printf.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record.h"
#include "utils/utf8.h"

namespace kestrodyn::types {

namespace {
// Signed words of the record are stored plus this.
constexpr int kSignedBias = 0x8000;
}

// Word offsets count from the record's Base in slot Index. Every getter comes through here, so two
// calls in a row can return different values when something else writes the record between them.
uint64_t LayerSpecMapped::Read(int word) const { return Mm->ReadInterpreterMemorySilent(Index, Base + word); }

void LayerSpecMapped::Write(int word, uint64_t v) { Mm->WriteInterpreterMemory(Index, Base + word, v); }

void LayerSpecMapped::SetDirty(bool dirty) {
  // The flag is compared as a bool, so a stored 5 already counts as dirty and is left as it is.
  // Memory is written only when the state really changes.
  if (GetDirty() != dirty) Write(kDirty, dirty ? 1 : 0);
}

void LayerSpecMapped::SetActive(bool active) {
  if (GetActive() != active) Write(kActive, active ? 1 : 0);
}

std::string LayerSpecMapped::GetID() const {
  const uint64_t v = Read(kID);
  std::string id;
  // The first character sits in the highest of the four low bytes: 0x48475231 reads as "HGR1".
  // Bits above 31 are ignored.
  for (int shift = 24; shift >= 0; shift -= 8) utils::AppendUTF8(id, (v >> shift) & 0xFF);
  return id;
}

// Gives the same answer as comparing id with GetID(), but without building a string.
bool LayerSpecMapped::HasID(std::string_view id) const {
  const uint64_t v = Read(kID);
  // Four characters below 0x80 stand for their own bytes, and the bytes for nothing else: the word says it.
  if (id.size() == 4) {
    // Packed in the byte order SetID uses: "TEXT" becomes 0x54455854.
    uint32_t packed = 0;
    bool ascii = true;
    for (char c : id) {
      ascii = ascii && static_cast<unsigned char>(c) < 0x80;
      packed = packed << 8 | static_cast<unsigned char>(c);
    }
    // The cast drops the upper half of the word, as GetID does, so both ways of reading the ID
    // agree.
    if (ascii) return static_cast<uint32_t>(v) == packed;
  }
  // The four bytes as GetID writes them: each one character, two bytes of UTF-8 from 0x80.
  char text[8];
  // Four characters of at most two bytes each fill the eight bytes of text exactly, with no
  // terminator; n carries the length.
  size_t n = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto b = static_cast<unsigned char>((v >> shift) & 0xFF);
    if (b < 0x80) {
      text[n++] = static_cast<char>(b);
    } else {
      // For example, 0xE9 becomes 0xC3 0xA9.
      text[n++] = static_cast<char>(0xC0 | (b >> 6));
      text[n++] = static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return id == std::string_view(text, n);
}

void LayerSpecMapped::SetID(const std::string& id) {
  // The cut counts bytes, not characters. Shorter IDs are padded, so "HG" is stored as 0x48472020.
  std::string four = id.substr(0, 4);
  while (four.size() < 4) four += ' ';
  uint64_t v = 0;
  // Without the cast, a char from 0x80 could be sign-extended and set all the bits above it,
  // wiping out the characters packed before it.
  for (char c : four) v = v << 8 | static_cast<uint8_t>(c);
  Write(kID, v);
}

std::pair<uint64_t, uint64_t> LayerSpecMapped::GetBlock(int i) const {
  // Block 4 would begin at word 16, which is the width.
  if (i < 0 || i >= kMaxBlocks) return {0, 0};
  return {Read(kBlocks + 2 * i), Read(kBlocks + 2 * i + 1)};
}

void LayerSpecMapped::SetBlock(int i, uint64_t base, uint64_t size) {
  // An index outside the table is dropped silently; written, block 4 would overwrite width and
  // height.
  if (i < 0 || i >= kMaxBlocks) return;
  Write(kBlocks + 2 * i, base);
  Write(kBlocks + 2 * i + 1, size);
}

void LayerSpecMapped::SetBounds(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
  Write(kBounds, x0);
  Write(kBounds + 1, y0);
  Write(kBounds + 2, x1);
  Write(kBounds + 3, y1);
}

LayerRect LayerSpecMapped::GetBoundsRect() const {
  return {static_cast<uint16_t>(Read(kBounds)), static_cast<uint16_t>(Read(kBounds + 1)),
          static_cast<uint16_t>(Read(kBounds + 2)), static_cast<uint16_t>(Read(kBounds + 3))};
}

void LayerSpecMapped::SetPos(int16_t x, int16_t y, int16_t z) {
  // The sum is formed as int and lies between 0 and 65535, so no negative value reaches the word:
  // -5 is stored as 32763.
  Write(kPos, static_cast<uint64_t>(x + kSignedBias));
  Write(kPos + 1, static_cast<uint64_t>(y + kSignedBias));
  Write(kPos + 2, static_cast<uint64_t>(z + kSignedBias));
}

LayerPos LayerSpecMapped::GetPos() const {
  // The subtraction is unsigned and may wrap, but the cast keeps the low 16 bits, which restores
  // the sign: 32763 gives -5.
  auto get = [this](int w) { return static_cast<int16_t>(Read(w) - kSignedBias); };
  return {get(kPos), get(kPos + 1), get(kPos + 2)};
}

Error LayerSpecMapped::SetPaletteSize(uint64_t n) {
  if (n > kMaxPaletteColors) return Error("palette bigger than layer record");
  Write(kPaletteSize, n);
  return {};
}

int LayerSpecMapped::PaletteLimit() const {
  const uint64_t n = GetPaletteSize();
  // The count is whatever the word in memory holds, so it is limited before it is narrowed to int.
  // The last entry allowed, 114, uses words 254 and 255, the end of the record.
  return n < kMaxPaletteColors ? static_cast<int>(n) : kMaxPaletteColors;
}

std::optional<VideoColor> LayerSpecMapped::GetPaletteColor(int k) const {
  if (k < 0 || k >= PaletteLimit()) return std::nullopt;
  VideoColor c;
  c.FromUintRGBA(static_cast<uint32_t>(Read(kPalette + 2 * k)));
  c.Offset = static_cast<int8_t>(Read(kPalette + 2 * k + 1) - kSignedBias);
  return c;
}

void LayerSpecMapped::SetPaletteColor(int k, const VideoColor& c) {
  // Entries at or past the stored size are dropped, so SetPaletteSize must come before the colors.
  if (k < 0 || k >= PaletteLimit()) return;
  Write(kPalette + 2 * k, c.ToUintRGBA());
  Write(kPalette + 2 * k + 1, static_cast<uint64_t>(c.Offset + kSignedBias));
}

VideoPalette LayerSpecMapped::GetPalette() const {
  VideoPalette p;
  const int n = PaletteLimit();
  for (int k = 0; k < n; k++) p.Add(*GetPaletteColor(k));
  return p;
}

void LayerSpecMapped::SetPalette(const VideoPalette& p) {
  // The stored size is not changed here; colors beyond it are lost.
  for (int k = 0; k < p.Size(); k++) SetPaletteColor(k, p.Items[k]);
}

Error LayerSpecMapped::PopulateFromSpec(const LayerSpec& spec) {
  if (spec.Palette.Size() > kMaxPaletteColors) return Error("palette bigger than layer record");
  // A record that already carries this ID and format keeps its live position, bounds, size and
  // active flag. Only the palette, the buffers and the dirty flag are renewed in that case.
  if (GetID() != spec.ID || GetFormat() != spec.Format) {
    SetID(spec.ID);
    SetFormat(spec.Format);
    SetActive(spec.Active != 0);
    SetIndex(spec.Index);
    SetWidth(spec.Width);
    SetHeight(spec.Height);
    SetNumBlocks(spec.Blocks.size());
    SetBounds(spec.Bounds.X0, spec.Bounds.Y0, spec.Bounds.X1, spec.Bounds.Y1);
    // Fresh memory holds 0, which the bias turns into -32768: a layer that nobody moved must sit where its
    // profile puts it.
    SetPos(spec.Pos.X, spec.Pos.Y, spec.Pos.Z);
    for (size_t i = 0; i < spec.Blocks.size(); i++)
      SetBlock(static_cast<int>(i), static_cast<uint64_t>(spec.Blocks[i].Base),
               static_cast<uint64_t>(spec.Blocks[i].Size));
  }
  // The size goes first because SetPaletteColor checks against it: with 0 still stored, no color
  // would be written. The check at the top means this call cannot be refused.
  SetPaletteSize(static_cast<uint64_t>(spec.Palette.Size()));
  SetPalette(spec.Palette);
  // The buffers are held by this object and not by the record's words, so they are set even when
  // the words were kept.
  HControl = spec.HControl;
  VControl = spec.VControl;
  Control = spec.Control;
  SetDirty(true);
  return {};
}

std::string LayerSpecMapped::String() const {
  const LayerRect b = GetBoundsRect();
  return StrPrintf(
      "Index: %d, Id: %s, Format: %s (@ $%05llx), SubFormat: %s, Type: %llu, Active: %s, Width: %d, Height: %d, "
      "Palette: %llu colors, Bounds(Top-Left: %d, %d, Bot-Right: %d, %d)",
      GetIndex(), GetID().c_str(), types::String(GetFormat()).c_str(),
      static_cast<unsigned long long>(GetBase()), types::String(GetSubFormat()).c_str(),
      static_cast<unsigned long long>(GetKind()), GetActive() ? "true" : "false", GetWidth(), GetHeight(),
      static_cast<unsigned long long>(GetPaletteSize()), b.X0, b.Y0, b.X1, b.Y1);
}

Result<std::shared_ptr<LayerSpecMapped>> NewLayerSpecMapped(memory::MemoryMap* mm, const LayerSpec& spec, int slot,
                                                            int64_t base) {
  // The remainder turns a global index into an offset within the slot and leaves an offset below
  // kSlotWords unchanged.
  auto record = std::make_shared<LayerSpecMapped>(mm, slot, static_cast<int>(base % memory::kSlotWords));
  if (Error err = record->PopulateFromSpec(spec)) return err;
  return record;
}

}  // namespace kestrodyn::types
