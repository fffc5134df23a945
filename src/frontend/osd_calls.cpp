// Banner calls over the machine helpers.
#include "frontend/osd_calls.h"

#include "core/hardware/apple2helpers/osd.h"

namespace kestrodyn::frontend {

// An interval of 0 never blinks: the banner is shown and no deadline is left behind.
void ShowBanner(interfaces::Interpretable& ent, const std::string& text) { apple2helpers::OSDShowBlink(ent, text, 0); }

void ShowBannerProgress(interfaces::Interpretable& ent, const std::string& text, double fraction) {
  apple2helpers::OSDShowProgress(ent, text, fraction);
}

void HideBanner(interfaces::Interpretable& ent) { apple2helpers::OSDPanel(ent, false); }

}  // namespace kestrodyn::frontend
