// DisplayBus: the front end's display synchronisation as a running processor drives it.
#pragma once

namespace kestrodyn::mos6502 {

// The front end's display bus: a running processor drives the display
// synchronisation itself and stops the bus clock while a real-time run lasts.
class DisplayBus {
 public:
  virtual ~DisplayBus() = default;
  virtual void Sync() = 0;
  virtual void StopClock() = 0;
  virtual void StartDefault() = 0;
};

// The process-wide bus; none until the front end sets it.
void SetDisplayBus(DisplayBus* bus);
DisplayBus* GetDisplayBus();

}  // namespace kestrodyn::mos6502
