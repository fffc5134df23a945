// The monitor panel, the on-screen banner and the deadlines that hide it.
#include "core/hardware/apple2helpers/osd.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <mutex>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/interfaces/interpretable.h"
#include "core/types/layer_record_mapped.h"
#include "base/panic.h"
#include "fmt/kfmt.h"

namespace kestrodyn::apple2helpers {

namespace {

constexpr int64_t kShowNanos = 3'000'000'000;

// One deadline per slot: each show replaces it. The panel is held weakly: an interpreter that a crash or a restart
// replaced takes its panel with it, and its deadline does nothing.
struct Deadline {
  int64_t at = 0;
  std::weak_ptr<types::LayerSpecMapped> panel;
};
std::mutex deadlinesMu;
std::array<Deadline, detail::kSlots> deadlines;

void Banner(interfaces::Interpretable& ent, const std::string& label, bool on, const double* percent) {
  kfmt::Println("osd");
  {
    // A banner shown without a deadline (the window's own, a playback's) is not hidden by an earlier one's.
    std::lock_guard lock(deadlinesMu);
    deadlines[static_cast<size_t>(detail::SlotIndex(ent.GetMemIndex()))] = Deadline{};
  }
  OSDPanel(ent, on);
  types::TextBuffer* t = GETHUD(ent, "OOSD")->Control.get();
  if (!t) throw Panic("layer has a nil control surface");
  t->Font = 5;
  t->SX = 0;
  t->SY = 0;
  t->EX = 79;
  t->EY = 47;
  t->FGColor = 13;
  t->BGColor = 0;
  t->ClearScreen();
  t->GotoXY(0, 0);
  t->BGColor = 2;
  t->PutStr(label);
  if (percent) {
    const int w = 40 - static_cast<int>(label.size());
    const float p = static_cast<float>(std::clamp(*percent, 0.0, 1.0));
    const int filled = std::clamp(static_cast<int>(static_cast<float>(w) * p), 0, std::max(w, 0));
    for (int i = 0; i < w; i++) t->Put(i < filled ? 1150 : 1027);
  }
  t->HideCursor();
  t->FullRefresh();
  kfmt::Println("Done percent");
}

}  // namespace

void MonitorPanel(interfaces::Interpretable& ent, bool on) {
  LayerPtr moni = GETHUD(ent, "MONI"), text = GETHUD(ent, "TEXT");
  moni->SetActive(on);
  text->SetActive(!on);
  SelectHUD(ent, on ? "MONI" : "TEXT");
}

void OSDPanel(interfaces::Interpretable& ent, bool on) {
  GETHUD(ent, "OOSD")->SetActive(on);
  // Printing returns to the text screen; the other panels keep their state.
  if (!on) detail::SetTextSelect(detail::SlotIndex(ent.GetMemIndex()), "TEXT");
}

void OSDShow(interfaces::Interpretable& ent, const std::string& label) {
  Banner(ent, label, true, nullptr);
  LayerPtr panel = GETHUD(ent, "OOSD");
  std::lock_guard lock(deadlinesMu);
  deadlines[static_cast<size_t>(detail::SlotIndex(ent.GetMemIndex()))] =
      Deadline{.at = GetClock().NowNanos() + kShowNanos, .panel = panel};
}

void OSDNotice(interfaces::Interpretable& ent, const std::string& text) {
  kfmt::RPrintf("Slot %d: %s\n", ent.GetMemIndex(), text);
  OSDShow(ent, text.substr(0, 80));
}

void OSDShowProgress(interfaces::Interpretable& ent, const std::string& label, double percent) {
  Banner(ent, label, true, &percent);
}

void OSDShowBlink(interfaces::Interpretable& ent, const std::string& label, int64_t interval) {
  const bool on = interval <= 0 || GetClock().NowNanos() % interval >= interval / 2;
  Banner(ent, label, on, nullptr);
}

void OSDCheckDeadlines() {
  const int64_t now = GetClock().NowNanos();
  std::array<LayerPtr, detail::kSlots> due{};
  {
    std::lock_guard lock(deadlinesMu);
    for (size_t i = 0; i < deadlines.size(); i++)
      if (deadlines[i].at != 0 && now >= deadlines[i].at) {
        due[i] = deadlines[i].panel.lock();
        deadlines[i] = Deadline{};
      }
  }
  // OSDPanel off, on the panel the show drew on.
  for (size_t i = 0; i < due.size(); i++)
    if (due[i]) {
      due[i]->SetActive(false);
      detail::SetTextSelect(static_cast<int>(i), "TEXT");
    }
}

}  // namespace kestrodyn::apple2helpers
