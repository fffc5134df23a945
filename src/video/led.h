// An indicator light: a textured square drawn lit or unlit from two built-in images by a state asked at
// every draw.
//
//   auto led = NewLED("images/ledon.png", "", 0, 7, 0, 24, 24, true, [&] { return driveOn; });  // GL thread
//   led->Draw(x, y);
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "base/error.h"
#include "vantor/mesh.h"

namespace kestrodyn::vantor {
class Texture;
}

namespace kestrodyn::video {

class LED {
 public:
  // Textures of the named images and the square; a missing or undecodable image is an error.
  Error Init();
  void Draw(float x, float y);

  std::function<bool()> State;
  bool StateBool = false;
  std::string OnImage, OffImage;
  std::shared_ptr<vantor::Texture> OnTex, OffTex;
  float X = 0, Y = 0, Z = 0, W = 0, H = 0;
  vantor::Mesh m;
};

// The bytes of a built-in file, or the file set's error.
Result<std::span<const uint8_t>> assetBytes(const std::string& path);

// A light whose image cannot be made is a Panic carrying the error.
std::unique_ptr<LED> NewLED(const std::string& onimage, const std::string& offimage, float x, float y, float z, float w,
                            float h, bool statebool, std::function<bool()> statefunc);

}  // namespace kestrodyn::video
