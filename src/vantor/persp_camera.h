// The perspective camera through which a slot's layers are drawn. Its lasting state is the
// 40-word camera record in slot memory; the object adds the dolly queues (one step per applied
// frame), the viewports and the GL matrices.
//
//   PerspCamera cam(*ram, slot, memory::cell::TextCameraRecord, 60, 1.458, 12750, 15000, eye);
//   cam.Move(10, 0, 0);                         // queued, one step per Apply
//   cam.ApplyWindow(&master, pos, cr, waspect, fov, 16);   // GL thread, each frame
//   cam.Command(cells, slot, *ram);             // a camera command of the slot's cells
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "base/error.h"
#include "core/memory/words.h"
#include "core/types/layer_rect.h"
#include "core/types/persp_camera_data.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::vantor {

struct PRect {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  PRect ApplyTo(const PRect* master, const types::LayerPosMod& pos) const;
  friend bool operator==(const PRect&, const PRect&) = default;
};

struct CRect {
  double L = 0, R = 0, T = 0, B = 0;
};

// A queued move never takes more steps than this; a slower rate is sped up to fit.
constexpr int kMaxDollySteps = 4096;

class PerspCamera : public types::PerspCameraData {
 public:
  PerspCamera(memory::MemoryMap& ram, int slotid, int baseaddr, double fov, double aspect, double nearPlane,
              double farPlane, const glm::dvec3& eye);

  struct Matrices {
    glm::dmat4 Projection;
    glm::dmat4 Modelview;
  };

  // Advances the queues one step and loads the GL matrices.
  void Apply(const CRect& cr, double waspect, double fov, const types::LayerPosMod& pos, double mult);
  // The pixel viewport, shake included, then Apply.
  void ApplyWindow(const PRect* master, const types::LayerPosMod& pos, const CRect& cr, double waspect, double fov,
                   double mult);
  // Apply without GL: the queue step and the matrices it would load.
  Matrices Step(const CRect& cr, double waspect, double fov, const types::LayerPosMod& pos, double mult);
  // The matrices Apply would load, with the queues as they stand.
  Matrices View(const CRect& cr, double waspect, double fov, const types::LayerPosMod& pos, double mult) const;
  PRect WindowRect(const PRect* master, const types::LayerPosMod& pos);
  Result<glm::vec3> ScreenPosToWorldPos(const glm::vec3& win, double waspect, double fov, int initialX, int initialY,
                                        int width, int height) const;

  // Queued dolly in world axes.
  void Move(double dx, double dy, double dz);
  void SetTargetPosition(double x, double y, double z);
  void CalculateMotion(const glm::dvec3& start, const glm::dvec3& end) { Queue(DollyPos, start, end); }
  void CalculateTargetMotion(const glm::dvec3& start, const glm::dvec3& end) { Queue(DollyTarget, start, end); }
  void ResetALL();
  // A digest of the camera's record words: equal digests draw through equal matrices.
  uint64_t ViewSignature() const;
  // Queued dolly steps or shake frames still to come: each frame looks different.
  bool Moving() const { return !DollyPos.empty() || !DollyTarget.empty() || GetShakeFrames() > 0; }
  static PRect CalcReferenceViewport(double wide, double crt);

  // The JSON form; empty when a queued value is not finite.
  std::string ToJSON() const;
  // Restores this camera's 40 record words, the queues and the flag from a text ToJSON wrote;
  // any other text (not JSON, another shape, a data array of another length) changes nothing
  // and says why.
  Error FromJSON(const std::string& s);

  // Executes at most one command of the cells that start with the code (the slot's 512).
  void Command(memory::WordView data, int index, memory::MemoryMap& ram);

  std::deque<glm::dvec3> DollyPos;
  std::deque<glm::dvec3> DollyTarget;
  PRect ViewPort;
  PRect PixelViewPort;
  bool ZoomViewport = false;
  // Uniform in [0, 1): the shake's random source.
  std::function<double()> Random;

 private:
  void Queue(std::deque<glm::dvec3>& q, const glm::dvec3& start, const glm::dvec3& end);
  void Reply(int index, memory::MemoryMap& ram) const;
};

// GL light: Update loads ambient, diffuse and position; On also enables it.
struct LightSource {
  uint32_t Id = 0x4000;
  float Ambient[4] = {0, 0, 0, 1};
  float Diffuse[4] = {1, 1, 1, 1};
  float Position[4] = {0, 0, 1, 0};
  void Update() const;
  void On() const;
  void Off() const;
};

glm::mat4 mat64to32(const glm::dmat4& m);

}  // namespace kestrodyn::vantor
