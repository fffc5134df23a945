// Reading machine profiles: the YAML document's memory areas, ROMs, components and layers into a MachineSpec,
// and ROM data taken from the built-in file set.
#include "core/hardware/machine_profile.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <map>
#include <mutex>

#include "assets/assets.h"
#include "base/str_printf.h"
#include "log/klog.h"

namespace kestrodyn::hardware {

namespace {

// Guards only the reader variable below. The parse cache in LoadSharedSpec has a mutex of its own,
// and the two are not held together.
std::mutex readerMutex;
AssetReader reader;

Result<std::span<const uint8_t>> ReadAsset(std::string_view name) {
  // The reader is copied under the lock and called after its release, so a slow read holds up
  // nobody and a reader that itself calls SetAssetReader does not deadlock. An empty reader means
  // the built-in assets.
  AssetReader r;
  {
    std::lock_guard lock(readerMutex);
    r = reader;
  }
  return r ? r(name) : assets::Get(name);
}

// A malformed field: the reader's own kind of error.
struct BadField {
  // Thrown by Number from deep inside the nested readers and turned into an Error by ParseSpec, so
  // the readers must run inside its try block.
  std::string text;
};

// Decimal, or hexadecimal after "0x".
template <class T>
T Number(const YAML::Node& n) {
  const std::string s = n.Scalar();
  std::string_view v = s;
  // The sign is taken off by hand because it may stand before "0x", and from_chars accepts neither
  // a prefix nor a plus sign.
  bool negative = false;
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
    negative = v[0] == '-';
    v.remove_prefix(1);
  }
  int base = 10;
  // Needs at least one character after the prefix: a bare "0x" stays decimal, stops at the "x" and
  // is rejected below.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  }
  uint64_t u = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), u, base);
  // The whole scalar must be consumed, so "12k" fails just as an empty or overflowing one does.
  // The mark counts lines from 0, hence the + 1.
  if (ec != std::errc() || end != v.data() + v.size() || v.empty())
    throw BadField{StrPrintf("line %d: bad integer \"%s\"", n.Mark().line + 1, s.c_str())};
  // Negation wraps in 64 bits and the cast brings it back: "-5" becomes 2^64 - 5, which is -5 in a
  // signed integer type. A narrower integer type keeps the low bits without an error, so 0x1FF
  // read into a uint8_t gives 0xFF.
  return static_cast<T>(negative ? 0 - u : u);
}

// A key that is absent, null or not a scalar leaves the field at the value it had, so the defaults
// of the spec types stand. Only a scalar that is no number is an error.
template <class T>
void Int(const YAML::Node& map, const char* key, T& out) {
  if (const YAML::Node n = map[key]; n && n.IsScalar()) out = Number<T>(n);
}

void Text(const YAML::Node& map, const char* key, std::string& out) {
  if (const YAML::Node n = map[key]; n && n.IsScalar()) out = n.Scalar();
}

// YAML's own words such as "true" or "off" are tried first, then a number, where nonzero is true.
// Any other scalar throws BadField.
void Bool(const YAML::Node& map, const char* key, bool& out) {
  const YAML::Node n = map[key];
  if (!n || !n.IsScalar()) return;
  bool b;
  if (YAML::convert<bool>::decode(n, b))
    out = b;
  else
    out = Number<int64_t>(n) != 0;
}

// Appends one item per sequence entry. An entry that is not a map still adds a default item, so
// later items keep their position.
template <class T, class F>
void List(const YAML::Node& map, const char* key, std::vector<T>& out, F read) {
  const YAML::Node n = map[key];
  if (!n || !n.IsSequence()) return;
  for (const YAML::Node& e : n) {
    T item{};
    if (e.IsMap()) read(e, item);
    out.push_back(std::move(item));
  }
}

// Entries that are not scalars become empty strings, which keeps the positions of the others.
void Texts(const YAML::Node& map, const char* key, std::vector<std::string>& out) {
  const YAML::Node n = map[key];
  if (!n || !n.IsSequence()) return;
  for (const YAML::Node& e : n) out.push_back(e.IsScalar() ? e.Scalar() : std::string());
}

void ReadRegion(const YAML::Node& n, RAMBlock& b) {
  Text(n, "name", b.Name);
  Int(n, "base", b.Base);
  Int(n, "end", b.End);
  Text(n, "src", b.Src);
  Int(n, "srcbegin", b.SrcBegin);
  Int(n, "srclength", b.SrcLength);
  Bool(n, "active", b.Active);
  Int(n, "mux", b.Mux);
  Text(n, "mode", b.Mode);
  Bool(n, "blank", b.Blank);
  Int(n, "fill", b.Fill);
}

void ReadArea(const YAML::Node& n, RAMArea& a) {
  Text(n, "name", a.Name);
  Int(n, "base", a.Base);
  Int(n, "size", a.Size);
  Int(n, "type", a.Type);
  List(n, "regions", a.Regions, ReadRegion);
}

// The node may be undefined when the component has no such key, hence the first test. A section
// that is not a map is still recorded, with no entries.
void ReadMisc(const YAML::Node& n, DeviceMisc& misc) {
  if (!n || !n.IsMap()) return;
  for (const auto& section : n) {
    auto& entries = misc[section.first.Scalar()];
    if (!section.second.IsMap()) continue;
    for (const auto& e : section.second)
      entries[e.first.Scalar()] = e.second.IsScalar() ? e.second.Scalar() : std::string();
  }
}

void ReadComponent(const YAML::Node& n, DeviceMapping& d) {
  Int(n, "base", d.Base);
  Int(n, "size", d.Size);
  Text(n, "type", d.Type);
  Text(n, "layerid", d.LayerID);
  ReadMisc(n["misc"], d.Misc);
  List(n, "switches", d.Switches, [](const YAML::Node& s, DeviceIOSwitch& w) {
    Text(s, "name", w.Name);
    Int(s, "status", w.Status);
    Int(s, "ison", w.IsOn);
    Int(s, "isoff", w.IsOff);
    Int(s, "enable", w.Enable);
    Int(s, "disable", w.Disable);
    Bool(s, "rw", w.RW);
    Texts(s, "triggers", w.Triggers);
  });
  List(n, "rules", d.Rules, [](const YAML::Node& r, DeviceIORule& rule) {
    Texts(r, "triggers", rule.Triggers);
    Texts(r, "conditions", rule.Conditions);
  });
}

void ReadLayer(const YAML::Node& n, types::LayerSpec& l) {
  Text(n, "id", l.ID);
  // Read through a plain byte because Int cannot parse into the enum; a layer without the key gets
  // format 0.
  uint8_t format = 0;
  Int(n, "format", format);
  l.Format = static_cast<types::LayerFormat>(format);
  Int(n, "index", l.Index);
  Int(n, "type", l.Type);
  Int(n, "base", l.Base);
  Int(n, "active", l.Active);
  Int(n, "width", l.Width);
  Int(n, "height", l.Height);
  Int(n, "virtualwidth", l.VirtualWidth);
  Int(n, "virtualheight", l.VirtualHeight);
  List(n, "blocks", l.Blocks, [](const YAML::Node& b, memory::MemoryRange& r) {
    Int(b, "base", r.Base);
    Int(b, "size", r.Size);
  });
  if (const YAML::Node b = n["bounds"]; b && b.IsMap()) {
    Int(b, "x0", l.Bounds.X0);
    Int(b, "y0", l.Bounds.Y0);
    Int(b, "x1", l.Bounds.X1);
    Int(b, "y1", l.Bounds.Y1);
  }
  if (const YAML::Node p = n["pos"]; p && p.IsMap()) {
    Int(p, "x", l.Pos.X);
    Int(p, "y", l.Pos.Y);
    Int(p, "z", l.Pos.Z);
  }
  if (const YAML::Node p = n["palette"]; p && p.IsMap()) {
    Int(p, "colorspace", l.Palette.ColorSpace);
    List(p, "items", l.Palette.Items, [](const YAML::Node& c, types::VideoColor& v) {
      Int(c, "red", v.Red);
      Int(c, "green", v.Green);
      Int(c, "blue", v.Blue);
      Int(c, "alpha", v.Alpha);
    });
  }
}

}  // namespace

// Installs the new reader and returns the previous one, so that a caller can put it back later.
AssetReader SetAssetReader(AssetReader r) {
  std::lock_guard lock(readerMutex);
  std::swap(reader, r);
  return r;
}

Result<MachineSpec> ParseSpec(std::string_view text) {
  MachineSpec ms;
  try {
    const YAML::Node doc = YAML::Load(std::string(text));
    // A document that is not a map, an empty one included, gives a default spec and no error.
    if (!doc.IsMap()) return ms;
    Text(doc, "name", ms.Name);
    Text(doc, "id", ms.ID);
    List(doc, "ram", ms.RAM, ReadArea);
    List(doc, "roms", ms.ROMS, [](const YAML::Node& n, RomSpec& r) {
      Text(n, "name", r.Name);
      Int(n, "addr", r.Addr);
    });
    List(doc, "components", ms.Components, ReadComponent);
    List(doc, "layers", ms.Layers, ReadLayer);
  } catch (const YAML::Exception& e) {
    return Error(e.what());
  } catch (const BadField& e) {
    return Error(e.text);
  }
  return ms;
}

Result<std::shared_ptr<const MachineSpec>> LoadSharedSpec(const std::string& filename) {
  // The asset is read on each call, even for a kept profile, since its text decides whether the
  // kept spec still holds.
  auto data = ReadAsset("profile/" + filename);
  if (!data.Ok()) return data.Err();
  const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
  // Every RUN, and each slot's machine at start-up, reloads its profile: a document read before is parsed again
  // only when its text has changed. A few names are kept.
  constexpr size_t kKeptProfiles = 16;
  struct Parsed {
    std::string text;
    std::shared_ptr<const MachineSpec> spec;
  };
  static std::mutex parsedMutex;
  static std::map<std::string, Parsed, std::less<>> parsed;
  {
    std::lock_guard lock(parsedMutex);
    if (auto it = parsed.find(filename); it != parsed.end() && it->second.text == text) return it->second.spec;
  }
  // Parsed without the lock, so two tasks may parse the same profile at once. Each gets a valid
  // spec and the later one is kept.
  auto spec = ParseSpec(text);
  if (!spec.Ok()) return spec.Err();
  auto shared = std::make_shared<const MachineSpec>(std::move(*spec));
  std::lock_guard lock(parsedMutex);
  // A 17th name empties the whole map first, while new text for a name already kept just replaces
  // its entry. Specs handed out earlier live on through their shared pointers.
  if (parsed.size() >= kKeptProfiles && !parsed.count(filename)) parsed.clear();
  parsed[filename] = Parsed{std::string(text), shared};
  return shared;
}

Result<MachineSpec> LoadSpec(const std::string& filename) {
  auto spec = LoadSharedSpec(filename);
  if (!spec.Ok()) return spec.Err();
  // Returns a copy, so the caller can change it without touching the shared spec.
  return **spec;
}

// Yields one byte per 64-bit word. A count of 0 means everything from start to the end: with 4096
// bytes and start 256, that is 3840 words.
Result<std::vector<uint64_t>> LoadData(const std::string& name, int start, int count) {
  auto data = ReadAsset(name);
  if (!data.Ok()) {
    klog::Printf("Error loading rom '%s': %s", name, data.Err().Text());
    return data.Err();
  }
  const int64_t size = static_cast<int64_t>(data->size());
  // The sum is taken in 64 bits so that a large start and count cannot overflow. A start equal to
  // the size passes with count 0 and gives an empty list.
  if (start < 0 || count < 0 || int64_t{start} + count > size)
    return Error(StrPrintf("ROM image %s holds %lld bytes, not %d from offset %d", name.c_str(),
                           static_cast<long long>(size), count, start));
  const int64_t n = count == 0 ? size - start : count;
  std::vector<uint64_t> words(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; i++) words[i] = (*data)[start + i];
  return words;
}

}  // namespace kestrodyn::hardware
