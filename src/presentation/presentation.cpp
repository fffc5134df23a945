// Reading settings by path, and applying the video settings to a slot.
#include "presentation/presentation.h"

#include <charconv>
#include <string_view>
#include <tuple>

#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"

namespace kestrodyn::presentation {

namespace {

// The whole word as a number of type T; a leading '+' is allowed.
template <class T>
bool ParseNumber(std::string_view w, T& out) {
  // from_chars takes a '-' but no '+', so the plus is removed first.
  if (!w.empty() && w[0] == '+') w.remove_prefix(1);
  if (w.empty()) return false;
  const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  // Both tests are needed: from_chars stops without an error at the 'x' of "12x", and reports a
  // number too large for T through ec.
  return ec == std::errc() && p == w.data() + w.size();
}

}  // namespace

std::shared_ptr<Presentation> NewPresentation() { return std::make_shared<Presentation>(); }

Error Presentation::LoadString(const std::string& text) { return g.Parse(text); }

// The bytes are viewed as characters without a copy, and a failed parse leaves g empty.
Error Presentation::LoadBytes(std::span<const uint8_t> data) {
  return g.Parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// The number is 0 whenever an error comes with it, so callers must check the error to tell it from
// a stored 0.
std::pair<int64_t, Error> Presentation::ReadInt(const std::string& path) const {
  const auto [word, found] = g.Value(path);
  if (!found) return {0, Error("no value at " + path)};
  int64_t v = 0;
  if (!ParseNumber(word, v)) return {0, Error("not an integer: " + word)};
  return {v, {}};
}

std::pair<double, Error> Presentation::ReadFloat(const std::string& path) const {
  const auto [word, found] = g.Value(path);
  if (!found) return {0, Error("no value at " + path)};
  double v = 0;
  if (!ParseNumber(word, v)) return {0, Error("not a number: " + word)};
  return {v, {}};
}

// The three numbers must be siblings: "pos (1, 2, 3)" gives 1, 2, 3 for the path "pos", while in
// "pos 1 2 3" each word is a child of the one before and only [0] is found.
std::pair<std::array<double, 3>, Error> Presentation::ReadVec3(const std::string& path) const {
  std::array<double, 3> v{};
  Error err;
  for (int i = 0; i < 3; ++i) std::tie(v[static_cast<size_t>(i)], err) = ReadFloat(path + "[" + std::to_string(i) + "]");
  return {v, err};
}

Error Presentation::Apply(const std::string& name, interfaces::Interpretable& ent) {
  kfmt::Println(g.String());
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = static_cast<int>(ent.GetMemIndex());
  // Prints successes and failures alike, with "<nil>" in place of a missing error.
  const auto show = [](int64_t v, const Error& err) {
    kfmt::Printf("mode=%d, err=%v\n", v, err ? err.Text() : std::string("<nil>"));
  };
  // The comma operator logs the result first and then lets !err alone decide. Each setting is read
  // on its own, so a failure here does not hold back the ones below.
  if (auto [v, err] = ReadInt(name + ".video.hgrmode"); show(v, err), !err)
    mm.IntSetHGRRender(slot, static_cast<settings::VideoMode>(v));
  if (auto [v, err] = ReadInt(name + ".video.dhgrmode"); show(v, err), !err)
    mm.IntSetDHGRRender(slot, static_cast<settings::VideoMode>(v));
  if (auto [v, err] = ReadInt(name + ".video.tintmode"); show(v, err), !err)
    mm.IntSetVideoTint(slot, static_cast<settings::VideoPaletteTint>(v));
  return {};
}

}  // namespace kestrodyn::presentation
