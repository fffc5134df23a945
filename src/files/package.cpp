// Package files and their byte form.
#include "files/package.h"

#include <algorithm>
#include <limits>
#include <map>

namespace kestrodyn::files {

namespace {

constexpr char kMagic[] = "Q7CT";

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

template <class Bytes>
bool PutField(std::vector<uint8_t>& out, const Bytes& b) {
  if (b.size() > std::numeric_limits<uint32_t>::max()) return false;
  PutU32(out, static_cast<uint32_t>(b.size()));
  out.insert(out.end(), b.begin(), b.end());
  return true;
}

// Reads from data, never past its end.
struct Cursor {
  std::span<const uint8_t> data;
  size_t at = 0;

  bool U32(uint32_t& v) {
    if (data.size() - at < 4) return false;
    v = static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
        static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
    at += 4;
    return true;
  }
  template <class Out>
  bool Field(Out& out) {
    uint32_t n = 0;
    if (!U32(n) || data.size() - at < n) return false;
    out.assign(data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
    return true;
  }
};

}  // namespace

void Package::Add(const std::string& name, const std::string& meta, std::vector<uint8_t> data) {
  for (PackageDirEntry& e : Content) {
    if (e.Name == name) {
      e.Meta = meta;
      e.Data = std::move(data);
      return;
    }
  }
  Content.push_back({name, meta, std::move(data)});
}

void Package::Remove(const std::string& name) {
  std::erase_if(Content, [&](const PackageDirEntry& e) { return e.Name == name; });
}

std::string SetMetaPair(const std::string& meta, const std::string& key, const std::string& value) {
  std::map<std::string, std::string> pairs;
  size_t start = 0;
  while (start <= meta.size()) {
    size_t comma = meta.find(',', start);
    if (comma == std::string::npos) comma = meta.size();
    const std::string pair = meta.substr(start, comma - start);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos && pair.find('=', eq + 1) == std::string::npos)
      pairs[pair.substr(0, eq)] = pair.substr(eq + 1);
    start = comma + 1;
  }
  pairs[key] = value;
  std::string out;
  for (const auto& [k, v] : pairs) {
    if (v.empty()) continue;
    if (!out.empty()) out += ',';
    out += k + "=" + v;
  }
  return out;
}

void Package::SetMetadata(const std::string& key, const std::string& value) { Meta = SetMetaPair(Meta, key, value); }

Error Package::SetFileMetadata(const std::string& name, const std::string& key, const std::string& value) {
  for (PackageDirEntry& e : Content) {
    if (e.Name == name) {
      e.Meta = SetMetaPair(e.Meta, key, value);
      return {};
    }
  }
  return Error("No such file: " + name);
}

Result<std::vector<uint8_t>> Package::MarshalBinary() const {
  const Error kTooLarge("package too large");
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  if (!PutField(out, Name) || !PutField(out, Meta) || Content.size() > std::numeric_limits<uint32_t>::max())
    return kTooLarge;
  PutU32(out, static_cast<uint32_t>(Content.size()));
  for (const PackageDirEntry& e : Content)
    if (!PutField(out, e.Name) || !PutField(out, e.Meta) || !PutField(out, e.Data)) return kTooLarge;
  return out;
}

Error Package::UnmarshalBinary(std::span<const uint8_t> data) {
  if (data.size() < 4) return Error("insufficient length");
  if (!std::equal(data.begin(), data.begin() + 4, kMagic)) return Error("Not Q7 Package file");
  const Error kTruncated("truncated package");
  Cursor c{data, 4};
  Package p;
  uint32_t count = 0;
  if (!c.Field(p.Name) || !c.Field(p.Meta) || !c.U32(count)) return kTruncated;
  // Each entry takes at least its three length words.
  if (count > (data.size() - c.at) / 12) return kTruncated;
  p.Content.resize(count);
  for (PackageDirEntry& e : p.Content)
    if (!c.Field(e.Name) || !c.Field(e.Meta) || !c.Field(e.Data)) return kTruncated;
  *this = std::move(p);
  return {};
}

}  // namespace kestrodyn::files
