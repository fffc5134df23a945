// @user.gender{}: the user's gender as the service gives it.
#pragma once

#include "core/dialect/plus/profile_reporter.h"

namespace kestrodyn::plus {

class PlusUserGender final : public ProfileReporter {
 public:
  PlusUserGender() : ProfileReporter(&api::Client::GetUserGender, Part::Whole) {}
};

}  // namespace kestrodyn::plus
