// The on-screen display as a FrontEndHost shows it: the machine helpers' banner without their own
// hide timer, since the front end's timer service hides it.
#pragma once

#include <string>

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::frontend {

void ShowBanner(interfaces::Interpretable& ent, const std::string& text);
void ShowBannerProgress(interfaces::Interpretable& ent, const std::string& text, double fraction);
void HideBanner(interfaces::Interpretable& ent);

}  // namespace kestrodyn::frontend
