// @user.lastname{}: the last word of the user's name (of the same field as the first name).
#pragma once

#include "core/dialect/plus/profile_reporter.h"

namespace kestrodyn::plus {

class PlusUserLastname final : public ProfileReporter {
 public:
  PlusUserLastname() : ProfileReporter(&api::Client::GetUserFirstName, Part::Last) {}
};

}  // namespace kestrodyn::plus
