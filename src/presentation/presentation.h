// A presentation: display settings that travel with a program container as OGDL text, applied
// to a slot once after it boots.
//
//   auto p = NewPresentation();
//   Error err = p->LoadBytes(record.Content);   // a bad document leaves p empty, with the reason
//   producer.SetPState(slot, p);                // the executor later calls p->Apply("init", ent)
//
// Apply writes <prefix>.video.hgrmode, .dhgrmode and .tintmode into the slot's render-mode and
// tint cells; a setting that is missing or not an integer leaves its cell alone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/interfaces/presentable.h"
#include "presentation/ogdl_graph.h"

namespace kestrodyn::presentation {

class Presentation final : public interfaces::Presentable {
 public:
  Error LoadString(const std::string& text);
  Error LoadBytes(std::span<const uint8_t> data);
  // The integer at path; an error when the path is missing or its value is not an integer.
  std::pair<int64_t, Error> ReadInt(const std::string& path) const;
  // The numbers at path[0], path[1], path[2]: a missing one reads as 0; the error is the third's.
  std::pair<std::array<double, 3>, Error> ReadVec3(const std::string& path) const;
  // Always returns no error.
  Error Apply(const std::string& name, interfaces::Interpretable& ent) override;

  std::string filename;
  OgdlGraph g;

 private:
  std::pair<double, Error> ReadFloat(const std::string& path) const;
};

std::shared_ptr<Presentation> NewPresentation();

}  // namespace kestrodyn::presentation
