// Camera construction, dolly queues, matrices, the JSON form and the lights.
#include "vantor/persp_camera.h"

#include <GL/gl.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <random>

#include "core/memory/memory_map.h"
#include "utils/bounded_json.h"

namespace kestrodyn::vantor {

namespace {

constexpr double kWide = 1.777777778;
constexpr double kResetAspect = 1.458;

bool Finite(const glm::dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Takes fov in degrees, the vertical angle, and converts it because glm wants radians. The RH_NO
// form is right-handed with depth from -1 to 1, as OpenGL expects by default.
glm::dmat4 Perspective(double fov, double aspect, double n, double f) {
  return glm::perspectiveRH_NO(fov * M_PI / 180, aspect, n, f);
}

}  // namespace

// The rectangle and the layer's shift are both fractions of master: with master from 0 to 1000, X0
// 0.1 and XPercent 0.05 give 150. Both edges take the same shift, so the size is unchanged. master
// must not be null.
PRect PRect::ApplyTo(const PRect* master, const types::LayerPosMod& pos) const {
  const double w = master->X1 - master->X0, h = master->Y1 - master->Y0;
  return {master->X0 + (X0 + pos.XPercent) * w, master->Y0 + (Y0 + pos.YPercent) * h,
          master->X0 + (X1 + pos.XPercent) * w, master->Y0 + (Y1 + pos.YPercent) * h};
}

glm::mat4 mat64to32(const glm::dmat4& m) { return glm::mat4(m); }

static memory::MemoryControlBlock CameraBlock(memory::MemoryMap& ram, int slotid, int baseaddr) {
  // Wraps any slot id into 0 to 9, negative ones too: 12 becomes 2 and -1 becomes 9.
  const int64_t g = memory::MemoryMap::MEMBASE(((slotid % 10) + 10) % 10) + baseaddr;
  memory::MemoryControlBlock mcb(&ram);
  mcb.Add(ram.BlockRead(g, types::PerspCameraData::kWords), g);
  return mcb;
}

PerspCamera::PerspCamera(memory::MemoryMap& ram, int slotid, int baseaddr, double fov, double aspect, double nearPlane,
                         double farPlane, const glm::dvec3& eye)
    : types::PerspCameraData(CameraBlock(ram, slotid, baseaddr)) {
  // The position is the origin, and the eye argument becomes the look-at point below.
  SetPosition({0, 0, 0});
  SetViewDir({0, 0, 1});
  SetUpDir({0, 1, 0});
  SetRightDir({1, 0, 0});
  SetLookAt(eye);
  SetFOV(fov);
  SetAspect(aspect);
  SetNear(nearPlane);
  SetFar(farPlane);
  SetZoom(1);
  SetLockView(false);
  ViewPort = CalcReferenceViewport(kWide, aspect);
  // The engine sits behind a shared_ptr so the lambda can advance it without being mutable; copies
  // of the lambda draw from the same sequence.
  Random = [gen = std::make_shared<std::mt19937_64>(std::random_device{}())] {
    return std::uniform_real_distribution<double>(0, 1)(*gen);
  };
}

// Gives the centred part of a wide screen that a narrower picture of the same height fills. For
// 1.7778 and 1.458 the widths are 1600 and 1312.2, so x0 is 143.9 / 1600, about 0.09, and x1 about
// 0.91. The 900 cancels out.
PRect PerspCamera::CalcReferenceViewport(double wide, double crt) {
  const double x0 = (wide * 900 - 900 * crt) / 2 / (wide * 900);
  return {x0, 0, 1 - x0, 1};
}

// Takes at most one point from each queue per call, so the calling rate sets the speed of a dolly
// move. View does the matrix work without touching the queues.
PerspCamera::Matrices PerspCamera::Step(const CRect& cr, double waspect, double fov, const types::LayerPosMod& pos,
                                        double mult) {
  ViewPort = CalcReferenceViewport(kWide, GetAspect());
  if (!DollyPos.empty()) {
    SetPosition(DollyPos.front());
    DollyPos.pop_front();
  }
  if (!DollyTarget.empty()) {
    // The queued targets are plain points between two directions, so each is brought to unit
    // length before it is stored.
    SetViewDir(glm::normalize(DollyTarget.front()));
    DollyTarget.pop_front();
  }
  return View(cr, waspect, fov, pos, mult);
}

PerspCamera::Matrices PerspCamera::View(const CRect& cr, double waspect, double fov, const types::LayerPosMod& pos,
                                        double mult) const {
  Matrices m;
  m.Projection = Perspective(fov, waspect, GetNear(), GetFar());
  if (pos.XPercent != 0 || pos.YPercent != 0) {
    // glTranslatef takes floats.
    const glm::dvec3 t{static_cast<float>((cr.R - cr.L) * mult * pos.XPercent),
                       static_cast<float>((cr.T - cr.B) * mult * pos.YPercent), 0};
    m.Projection = glm::translate(m.Projection, t);
  }
  const double zoom = GetZoom();
  // Each call multiplies on the right, so a vertex is scaled first, then shifted, then projected:
  // zoom does not enlarge the layer's shift. The z factor of 1 leaves depth alone.
  m.Projection = glm::scale(m.Projection, glm::dvec3(zoom, zoom, 1));
  m.Modelview = glm::lookAtRH(GetPosition(), GetLookAt(), GetUpDir());
  return m;
}

// Advances the queues through Step, then replaces both GL matrices. It ends in GL_MODELVIEW mode,
// so a glTranslatef that follows moves the model and not the projection.
void PerspCamera::Apply(const CRect& cr, double waspect, double fov, const types::LayerPosMod& pos, double mult) {
  const Matrices m = Step(cr, waspect, fov, pos, mult);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMultMatrixf(glm::value_ptr(mat64to32(m.Projection)));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMultMatrixf(glm::value_ptr(mat64to32(m.Modelview)));
}

PRect PerspCamera::WindowRect(const PRect* master, const types::LayerPosMod& pos) {
  ViewPort = CalcReferenceViewport(kWide, GetAspect());
  PRect rect = ViewPort.ApplyTo(master, pos);
  const int64_t frames = GetShakeFrames();
  if (frames > 0) {
    // One random amount is taken from all four edges, so the rectangle moves without changing
    // size. Each call uses up one shake frame, so calling twice in a frame halves the length of
    // the shake.
    const double r = Random() * GetShakeMax();
    rect = {rect.X0 - r, rect.Y0 - r, rect.X1 - r, rect.Y1 - r};
    SetShakeFrames(frames - 1);
  }
  return rect;
}

void PerspCamera::ApplyWindow(const PRect* master, const types::LayerPosMod& pos, const CRect& cr, double waspect,
                              double fov, double mult) {
  const PRect rect = WindowRect(master, pos);
  Apply(cr, waspect, fov, pos, mult);
  PixelViewPort = rect;
}

Result<glm::vec3> PerspCamera::ScreenPosToWorldPos(const glm::vec3& win, double waspect, double fov, int initialX,
                                                   int initialY, int width, int height) const {
  const glm::dmat4 model = glm::lookAtRH(GetPosition(), GetLookAt(), GetUpDir());
  const glm::dmat4 proj = Perspective(fov, waspect, GetNear(), GetFar());
  // A zero determinant of the product means that one of the matrices cannot be inverted. Zero
  // width or height is refused as well, because glm::unProject divides by them.
  const double det = glm::determinant(proj * model);
  if (det == 0 || !std::isfinite(det) || width == 0 || height == 0)
    return Error("unproject: projection times modelview has no inverse");
  const glm::dvec3 p = glm::unProject(glm::dvec3(win), model, proj, glm::dvec4(initialX, initialY, width, height));
  return glm::vec3(p);
}

void PerspCamera::Move(double dx, double dy, double dz) {
  const glm::dvec3 d{dx, dy, dz};
  if (!GetLockView()) {
    // Unless the view is locked, the view direction is sent the same distance as the position.
    const glm::dvec3 v = GetViewDir() + d;
    SetTargetPosition(v.x, v.y, v.z);
  }
  const glm::dvec3 target = GetPosition() + d;
  // The path starts where the queued one ends, so there is no jump, while the target is measured
  // from where the camera is now.
  const glm::dvec3 start = DollyPos.empty() ? GetPosition() : DollyPos.back();
  CalculateMotion(start, target);
}

void PerspCamera::SetTargetPosition(double x, double y, double z) {
  const glm::dvec3 start = DollyTarget.empty() ? GetViewDir() : DollyTarget.back();
  CalculateTargetMotion(start, {x, y, z});
}

// Appends the points from start to end, one for each Step, with the sum of the coordinate changes
// per point equal to the rate. From the origin to (3, 1, 0) at rate 3, n is 4 and the step (2.25,
// 0.75, 0); the second point is cut to (3, 1, 0).
void PerspCamera::Queue(std::deque<glm::dvec3>& q, const glm::dvec3& start, const glm::dvec3& end) {
  // A target that is not a finite point can never be reached.
  if (!Finite(end)) return;
  double rate = GetDollyRate();
  // No rate, a negative one or one that is not a number: jump.
  if (!(rate > 0) || !std::isfinite(rate) || !Finite(start)) {
    q.assign(1, end);
    return;
  }
  // Also keeps n above zero for the division below.
  if (start == end) return;
  const glm::dvec3 d = end - start;
  const double n = std::abs(d.x) + std::abs(d.y) + std::abs(d.z);
  // Two finite points can be so far apart that their difference overflows; dividing by it would
  // fill the queue with useless points, so jump instead.
  if (!std::isfinite(n)) {
    q.assign(1, end);
    return;
  }
  // Keep the queue bounded: a slow rate over a long way is sped up to fit the steps left.
  const double room = std::max<double>(1, kMaxDollySteps - static_cast<double>(q.size()));
  rate = std::max(rate, n / room);
  const glm::dvec3 step = d / n * rate;
  glm::dvec3 p = start;
  for (int i = 0; p != end && i <= kMaxDollySteps; ++i) {
    // An axis that would overshoot is set to the end coordinate itself, so the exact comparison in
    // the loop can succeed despite rounding.
    for (int a = 0; a < 3; ++a) p[a] = std::abs(step[a]) > std::abs(end[a] - p[a]) ? end[a] : p[a] + step[a];
    q.push_back(p);
  }
  // A step too small to change a coordinate would never arrive: land on the target.
  if (p != end) q.push_back(end);
}

void PerspCamera::ResetALL() {
  ResetPosition();
  ResetOrientation();
  ResetLookAt();
  ResetZoom();
  // Without this, the next Step would take an old queued point and undo the reset.
  DollyPos.clear();
  DollyTarget.clear();
  SetAspect(kResetAspect);
  ViewPort = CalcReferenceViewport(kWide, kResetAspect);
}

// An FNV-1a style hash taken word by word, whose products wrap at 64 bits by design. It covers
// only the record: queued moves and ZoomViewport do not change it.
uint64_t PerspCamera::ViewSignature() const {
  uint64_t h = 14695981039346656037ull;
  for (int i = 0; i < kWords && i < MCB.Size; ++i) h = (h ^ MCB.Read(i)) * 1099511628211ull;
  return h;
}

std::string PerspCamera::ToJSON() const {
  utils::JSONWriter w;
  w.StartObject();
  w.Key("MCB");
  w.StartObject();
  w.Key("Data");
  w.StartArray();
  for (size_t i = 0; i < MCB.Data.size(); ++i) {
    w.StartArray();
    for (const auto& word : MCB.Data[i]) w.Uint64(memory::Load(word));
    w.EndArray();
  }
  w.EndArray();
  w.Key("GStart");
  w.StartArray();
  for (int64_t g : MCB.GStart) w.Int64(g);
  w.EndArray();
  w.Key("Size");
  w.Int64(MCB.Size);
  w.Key("UseMM");
  w.Bool(MCB.UseMM);
  w.EndObject();
  for (auto [key, q] : {std::pair{"DP", &DollyPos}, std::pair{"DT", &DollyTarget}}) {
    // Empty queues are left out of the text, and FromJSON treats a missing queue as no change.
    if (q->empty()) continue;
    w.Key(key);
    w.StartArray();
    for (const glm::dvec3& v : *q) {
      w.StartArray();
      for (int a = 0; a < 3; ++a)
        if (!w.Double(v[a])) return "";
      w.EndArray();
    }
    w.EndArray();
  }
  w.Key("ZoomViewport");
  w.Bool(ZoomViewport);
  w.EndObject();
  return w.Text();
}

namespace {

// A queue of [x, y, z] arrays of finite numbers.
bool ReadQueue(const utils::JSONValue& v, std::deque<glm::dvec3>& out) {
  // Bounds what a text can load into a queue.
  if (!v.IsArray() || v.Size() > kMaxDollySteps + 1) return false;
  for (const utils::JSONValue& e : v.Items()) {
    if (!e.IsArray() || e.Size() != 3) return false;
    glm::dvec3 p;
    for (int a = 0; a < 3; ++a) {
      const std::optional<double> d = e[a].Double();
      if (!d) return false;
      p[a] = *d;
    }
    if (!Finite(p)) return false;
    out.push_back(p);
  }
  return true;
}

}  // namespace

// Everything is parsed and checked into locals before the first write, so a text that is refused
// leaves the camera as it was.
Error PerspCamera::FromJSON(const std::string& s) {
  const std::optional<utils::JSONValue> doc = utils::ParseBoundedJSON(s);
  if (!doc || !doc->IsObject()) return Error("camera text is not a JSON object");
  const utils::JSONValue* mcb = doc->Find("MCB");
  if (!mcb || !mcb->IsObject()) return Error("camera text has no MCB object");
  const utils::JSONValue* data = mcb->Find("Data");
  // Exactly one block of kWords is accepted, so the fixed array below is filled completely and
  // never overrun.
  if (!data || !data->IsArray() || data->Size() != 1 || !(*data)[0].IsArray() || (*data)[0].Size() != kWords)
    return Error("camera text does not hold one record of 40 words");
  uint64_t words[kWords];
  for (int i = 0; i < kWords; ++i) {
    const std::optional<uint64_t> w = (*data)[0][i].Uint64();
    if (!w) return Error("camera text holds a word that is not an unsigned integer");
    words[i] = *w;
  }
  std::deque<glm::dvec3> dp, dt;
  const utils::JSONValue *dpIt = doc->Find("DP"), *dtIt = doc->Find("DT"), *zIt = doc->Find("ZoomViewport");
  if ((dpIt && !ReadQueue(*dpIt, dp)) || (dtIt && !ReadQueue(*dtIt, dt)) || (zIt && !zIt->IsBool()))
    return Error("camera text has a malformed queue or flag");
  // Only this camera's own words are written: the text never retargets the record.
  for (int i = 0; i < kWords; ++i) MCB.Write(i, words[i]);
  // Each queue replaces the current one only if its key was present.
  if (dpIt) DollyPos = std::move(dp);
  if (dtIt) DollyTarget = std::move(dt);
  if (zIt) ZoomViewport = zIt->Bool();
  return Error();
}

void LightSource::Update() const {
  glLightfv(Id, GL_AMBIENT, Ambient);
  glLightfv(Id, GL_DIFFUSE, Diffuse);
  // GL transforms the position by the modelview matrix current at this call, so the camera has to
  // be applied first for a light fixed in the world.
  glLightfv(Id, GL_POSITION, Position);
}

void LightSource::On() const {
  // The values are sent before the light is enabled, so it never shines with earlier ones.
  Update();
  glEnable(Id);
}

void LightSource::Off() const { glDisable(Id); }

}  // namespace kestrodyn::vantor
