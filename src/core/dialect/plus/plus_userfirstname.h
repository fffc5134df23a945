// @user.firstname{}: the first word of the user's name.
#pragma once

#include "core/dialect/plus/profile_reporter.h"

namespace kestrodyn::plus {

class PlusUserFirstname final : public ProfileReporter {
 public:
  PlusUserFirstname() : ProfileReporter(&api::Client::GetUserFirstName, Part::First) {}
};

}  // namespace kestrodyn::plus
