// The camera commands of a slot's command cells, and the reply of command 18.
#include <bit>
#include <cmath>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "vantor/persp_camera.h"

namespace kestrodyn::vantor {

namespace {

// Words, code included, that each command reads; 0 for codes that do nothing.
constexpr int kMinimum[21] = {0, 4, 4, 2, 2, 2, 5, 3, 1, 1, 1, 1, 1, 1, 4, 2, 2, 2, 1, 1, 3};

// The reply text runs from the mailbox's third word up to the sound mailbox, never onto it.
constexpr int kReplyRoom = memory::cell::SoundMailbox - (memory::cell::CameraMailbox + 2);

}  // namespace

void PerspCamera::Command(memory::WordView data, int index, memory::MemoryMap& ram) {
  if (data.empty()) return;
  const int64_t code = static_cast<int64_t>(memory::Load(data[0]));
  if (code <= 0 || code > 20 || static_cast<int64_t>(data.size()) < kMinimum[code]) return;
  auto f = [&](int i) { return std::bit_cast<double>(memory::Load(data[i])); };
  auto n = [&](int i) { return static_cast<int64_t>(memory::Load(data[i])); };
  switch (code) {
    case 1: SetPos(f(1), f(2), f(3)); break;
    case 2: Move(f(1), f(2), f(3)); break;
    case 3: Rotate3DX(f(1)); break;
    case 4: Rotate3DY(f(1)); break;
    case 5: Rotate3DZ(f(1)); break;
    case 6: RotateAxis(f(1), {f(2), f(3), f(4)}); break;
    case 7: Orbit(f(2), f(1)); break;
    case 8:
      SetUpDir({0, 1, 0});
      SetRightDir({1, 0, 0});
      break;
    case 9: ResetPosition(); break;
    case 10: ResetLookAt(); break;
    case 11: ResetALL(); break;
    case 12: SetPivotLock(true); break;
    case 13: SetPivotLock(false); break;
    case 14: SetLookAt({f(1), f(2), f(3)}); break;
    case 15: SetZoom(f(1)); break;
    case 16: SetDollyRate(f(1)); break;
    case 17: {
      // A length that does not fit the cells after it is refused.
      const int64_t len = n(1);
      if (len < 0 || len > static_cast<int64_t>(data.size()) - 2) return;
      std::string text(static_cast<size_t>(len), '\0');
      for (int64_t i = 0; i < len; ++i) text[i] = static_cast<char>(memory::Load(data[2 + i]) & 0xFF);
      FromJSON(text);
      break;
    }
    case 18: Reply(index, ram); break;
    case 20:
      SetShakeFrames(n(1));
      SetShakeMax(static_cast<double>(memory::Load(data[2])));
      break;
    default: break;
  }
}

void PerspCamera::Reply(int index, memory::MemoryMap& ram) const {
  const std::string text = ToJSON();
  using memory::cell::CameraMailbox;
  // A text longer than the mailbox holds answers with no text rather than run into the
  // sound mailbox.
  if (static_cast<int64_t>(text.size()) > kReplyRoom) {
    ram.WriteInterpreterMemorySilent(index, CameraMailbox + 1, 0);
  } else {
    ram.WriteInterpreterMemorySilent(index, CameraMailbox + 1, text.size());
    for (size_t i = 0; i < text.size(); ++i)
      ram.WriteInterpreterMemorySilent(index, CameraMailbox + 2 + static_cast<int>(i), static_cast<uint8_t>(text[i]));
  }
  ram.WriteInterpreterMemorySilent(index, CameraMailbox, 19);
}

}  // namespace kestrodyn::vantor
