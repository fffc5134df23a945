// LayerSpecMapped: the live 256-word record of a layer in slot memory, where the interpreter, the helpers, the
// renderer and the front end meet; it keeps no copy of the words.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/types/layer_format.h"
#include "core/types/layer_rect.h"
#include "core/types/video_palette.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

class HGRControllable;
class TextBuffer;
class VectorBuffer;
struct LayerSpec;

// The live record of a layer: 256 words of slot memory that the interpreter,
// the machine helpers, the renderer and the front end all meet in. The object
// keeps no copy of the words.
class LayerSpecMapped {
 public:
  static constexpr int kWords = 256;
  static constexpr int kMaxBlocks = 4;
  // 26 + 2 * 115 = 256: the palette pairs that fit the record.
  static constexpr int kMaxPaletteColors = 115;

  LayerSpecMapped(memory::MemoryMap* mm, int slot, int base) : Index(slot), Base(base), Mm(mm) {}

  bool GetDirty() const { return Read(kDirty) != 0; }
  void SetDirty(bool dirty);
  uint8_t GetIndex() const { return Read(kIndex) & 0xFF; }
  void SetIndex(uint8_t index) { Write(kIndex, index); }
  std::string GetID() const;
  void SetID(const std::string& id);
  bool GetActive() const { return Read(kActive) != 0; }
  void SetActive(bool active);
  uint64_t GetKind() const { return Read(kKind); }
  void SetKind(uint64_t kind) { Write(kKind, kind); }
  LayerFormat GetFormat() const { return static_cast<LayerFormat>(Read(kFormat) & 0xFF); }
  void SetFormat(LayerFormat f) { Write(kFormat, static_cast<uint8_t>(f)); }
  LayerSubFormat GetSubFormat() const { return static_cast<LayerSubFormat>(Read(kSubFormat) & 0xFF); }
  void SetSubFormat(LayerSubFormat f) { Write(kSubFormat, static_cast<uint8_t>(f)); }
  uint64_t GetNumBlocks() const { return Read(kNumBlocks); }
  void SetNumBlocks(uint64_t n) { Write(kNumBlocks, n); }
  // (base, size) of block i, (0, 0) outside 0 to 3.
  std::pair<uint64_t, uint64_t> GetBlock(int i) const;
  void SetBlock(int i, uint64_t base, uint64_t size);
  uint64_t GetBase() const { return GetBlock(0).first; }
  uint16_t GetWidth() const { return Read(kWidth) & 0xFFFF; }
  void SetWidth(uint16_t w) { Write(kWidth, w); }
  uint16_t GetHeight() const { return Read(kHeight) & 0xFFFF; }
  void SetHeight(uint16_t h) { Write(kHeight, h); }
  void SetBounds(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);
  LayerRect GetBoundsRect() const;
  void SetPos(int16_t x, int16_t y, int16_t z);
  LayerPos GetPos() const;

  uint64_t GetPaletteSize() const { return Read(kPaletteSize); }
  // A size beyond what the record holds is refused.
  Error SetPaletteSize(uint64_t n);
  std::optional<VideoColor> GetPaletteColor(int k) const;
  void SetPaletteColor(int k, const VideoColor& c);
  VideoPalette GetPalette() const;
  void SetPalette(const VideoPalette& p);

  // Fills the record from spec; a palette longer than the record holds is
  // refused and nothing is written.
  Error PopulateFromSpec(const LayerSpec& spec);
  std::string String() const;

  int Index;  // the slot
  int Base;   // offset of the record within the slot area
  memory::MemoryMap* Mm;
  std::shared_ptr<HGRControllable> HControl;
  std::shared_ptr<VectorBuffer> VControl;
  std::shared_ptr<TextBuffer> Control;

 private:
  enum Word : int {
    kDirty = 0,
    kIndex = 1,
    kID = 2,
    kActive = 3,
    kKind = 4,
    kFormat = 5,
    kSubFormat = 6,
    kNumBlocks = 7,
    kBlocks = 8,
    kWidth = 16,
    kHeight = 17,
    kBounds = 18,
    kPos = 22,
    kPaletteSize = 25,
    kPalette = 26,
  };

  // The palette entries that may be touched: the stored size, within the record.
  int PaletteLimit() const;
  uint64_t Read(int word) const;
  void Write(int word, uint64_t v);
};

// A record at base (a slot offset or a global index) of slot, filled from spec.
Result<std::shared_ptr<LayerSpecMapped>> NewLayerSpecMapped(memory::MemoryMap* mm, const LayerSpec& spec, int slot,
                                                            int64_t base);

}  // namespace kestrodyn::types
